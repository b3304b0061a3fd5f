#pragma once
// The save/load manager: writes sections, reads a save file section by section, repairs the
// pointers between loaded objects and runs the post-load pass.
//
// Objects are named in save files by a 32-bit save id rather than their address: Get_Save_Id
// hands out ids unique within one save (0 stays null). A load records {old id, new object} with
// Record_Address and asks for pointer fields to be repaired with Request_Fixup; the old ids of
// files written by 32-bit builds are their addresses, which serve as keys just as well.
// A saveable object is recorded as one: a field of a class type receives the object cast to its
// own type, or null when the save names an object of another type.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/saveload/persist_object.h"
#include "foundation/saveload/save_load_section.h"

#include <cstdint>
#include <type_traits>

class SaveLoadMgrClass {
public:
    using AddRefFunction = void (*)(void* object);
    using CastFunction = void* (*)(PersistObjectClass* object);
    using ProgressCallback = void (*)();

    // Nothing is written (and true returned) when the section has no data; otherwise the
    // section's Save inside a chunk of its id.
    static bool Save_Section(ChunkWriterClass& writer, SaveLoadSectionClass& section);
    // Loads every top-level chunk through its section, repairs the pointers and, when asked,
    // runs the post-load pass. False when a section failed (the others still load).
    static bool Load(ChunkReaderClass& reader, bool run_post_load = true);
    // Runs the post-load queue to its end; the callback is called at most every 20 ms.
    static bool Run_Post_Load(ProgressCallback callback = nullptr);

    static SaveLoadSectionClass* Find_Section(uint32_t chunk_id);
    static PersistObjectFactoryClass* Find_Factory(uint32_t chunk_id);
    static SaveLoadSectionClass* Get_First_Section() { return SectionList; }
    static PersistObjectFactoryClass* Get_First_Factory() { return FactoryList; }

    static void Queue_For_Post_Load(PostLoadHookClass* object);
    static bool Is_Queued(const PostLoadHookClass* object);

    // Save ids. Begin_Save starts a new numbering; an object keeps its id until the next one.
    static void Begin_Save();
    static void End_Save();
    // The object's id in the current save (a new one on first sight); 0 for null. An object of a
    // class with virtual functions is one object through whichever of its bases it is named.
    static uint32_t Get_Save_Id(const void* object);
    template <typename T> static uint32_t Get_Save_Id(const T* object) {
        if constexpr (std::is_polymorphic_v<T>) {
            return Get_Save_Id(dynamic_cast<const void*>(object));
        } else {
            return Get_Save_Id(static_cast<const void*>(object));
        }
    }

    // Load side of the pointer repair.
    static void Record_Address(uint32_t old_id, void* new_object);
    static void Record_Address(uint32_t old_id, PersistObjectClass* new_object);
    // The field at slot receives the object recorded under old_id, or null, after the load.
    static void Request_Fixup(void** slot, uint32_t old_id, CastFunction cast = nullptr);
    template <typename T> static void Request_Fixup(T** slot, uint32_t old_id) {
        Request_Fixup(reinterpret_cast<void**>(slot), old_id, Cast_To<T>());
    }
    // As Request_Fixup, and the repaired object gains a reference through add_ref.
    static void Request_Counted_Fixup(void** slot, uint32_t old_id, CastFunction cast,
                                      AddRefFunction add_ref);
    template <typename T> static void Request_Counted_Fixup(T** slot, uint32_t old_id) {
        Request_Counted_Fixup(reinterpret_cast<void**>(slot), old_id, Cast_To<T>(),
                              [](void* object) { static_cast<T*>(object)->Add_Ref(); });
    }
    // The checked cast of a saveable object to T; none for plain types.
    template <typename T> static constexpr CastFunction Cast_To() {
        if constexpr (std::is_polymorphic_v<T>) {
            return [](PersistObjectClass* object) -> void* { return dynamic_cast<T*>(object); };
        } else {
            return nullptr;
        }
    }

    // Writes an object as the chunk of its factory's id around the factory's Save. False when
    // the object has no factory or a chunk could not be written.
    static bool Save_Object(ChunkWriterClass& writer, PersistObjectClass* object);
    // Inside an entered chunk: the object its factory re-creates, or null when no factory has the
    // chunk's id or the factory refused the data.
    static PersistObjectClass* Load_Object(ChunkReaderClass& reader);

    // Inspection for tests and tools.
    static int Get_Fixup_Pair_Count();
    static int Get_Fixup_Slot_Count();

private:
    friend class PersistObjectFactoryClass;
    friend class SaveLoadSectionClass;

    static void Apply_Fixups();
    static void Reset_Fixups();

    static constinit inline SaveLoadSectionClass* SectionList = nullptr;
    static constinit inline PersistObjectFactoryClass* FactoryList = nullptr;
};

// The factory of a class that follows the standard layout: chunk 0x100100 with the object's save
// id, chunk 0x100101 with the object's own chunks. T needs a default constructor.
template <typename T, uint32_t CHUNK_ID>
class SimplePersistFactoryClass : public PersistObjectFactoryClass {
public:
    uint32_t Get_Chunk_Id() const override { return CHUNK_ID; }

    PersistObjectClass* Load(ChunkReaderClass& reader) override {
        uint32_t old_id = 0;
        if (!reader.Enter_Chunk()) {
            return nullptr;
        }
        bool ok = reader.Get_Chunk_Id() == CHUNK_OBJECT_ID && reader.Read(old_id) == 4;
        reader.Leave_Chunk();
        if (!ok || !reader.Enter_Chunk()) {
            return nullptr;
        }
        T* object = new T();
        ok = reader.Get_Chunk_Id() == CHUNK_OBJECT_DATA && object->Load(reader);
        reader.Leave_Chunk();
        if (!ok) {
            delete object;
            return nullptr;
        }
        SaveLoadMgrClass::Record_Address(old_id, static_cast<PersistObjectClass*>(object));
        return object;
    }

    void Save(ChunkWriterClass& writer, PersistObjectClass* object) override {
        Write_Object(writer, object);
    }

    // The save with its result.
    static bool Write_Object(ChunkWriterClass& writer, PersistObjectClass* object) {
        uint32_t id = SaveLoadMgrClass::Get_Save_Id(object);
        if (!writer.Start_Chunk(CHUNK_OBJECT_ID)) {
            return false;
        }
        bool ok = writer.Write(id) == 4;
        ok = writer.Finish_Chunk() && ok;
        if (!ok || !writer.Start_Chunk(CHUNK_OBJECT_DATA)) {
            return false;
        }
        ok = object->Save(writer);
        return writer.Finish_Chunk() && ok;
    }
};
