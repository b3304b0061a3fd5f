#pragma once
// A saveable object, and the static per-class factory that writes and re-creates it. Every
// saveable class has exactly one factory, constructed at start-up and linked into the factory
// list by its chunk id.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/saveload/post_load_hook.h"

#include <cstdint>

class PersistObjectFactoryClass;

class PersistObjectClass : public PostLoadHookClass {
public:
    ~PersistObjectClass() override = default;
    virtual PersistObjectFactoryClass* Get_Factory() const = 0;
    virtual bool Save(ChunkWriterClass&) { return true; }
    virtual bool Load(ChunkReaderClass&) { return true; }
};

class PersistObjectFactoryClass {
public:
    // Chunks of the factory layout, inside the factory's own chunk.
    static constexpr uint32_t CHUNK_OBJECT_ID = 0x100100;   // the object's save id, 4 bytes
    static constexpr uint32_t CHUNK_OBJECT_DATA = 0x100101; // the object's own chunks

    // Links the factory at the head of the factory list.
    PersistObjectFactoryClass();
    // Unlinks it.
    virtual ~PersistObjectFactoryClass();
    PersistObjectFactoryClass(const PersistObjectFactoryClass&) = delete;
    PersistObjectFactoryClass& operator=(const PersistObjectFactoryClass&) = delete;

    virtual uint32_t Get_Chunk_Id() const = 0;
    // A new object read from the reader's next chunks, or null when they are damaged.
    virtual PersistObjectClass* Load(ChunkReaderClass& reader) = 0;
    virtual void Save(ChunkWriterClass& writer, PersistObjectClass* object) = 0;

    PersistObjectFactoryClass* Get_Next_Factory() const { return Next; }

private:
    friend class SaveLoadMgrClass;
    PersistObjectFactoryClass* Next = nullptr;
};
