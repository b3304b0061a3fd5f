#pragma once
// The registry of all definitions, sorted by unsigned ID, with a name cache; saved and loaded
// as the save section 0x101. Registered definitions belong to the manager.

#include "foundation/definitions/definition.h"
#include "foundation/saveload/save_load_section.h"

#include <cstdint>

class DefinitionMgrClass : public SaveLoadSectionClass {
public:
    static constexpr uint32_t CHUNK_ID = 0x101;
    static constexpr uint32_t CHUNK_HEADER = 0x100;
    static constexpr uint32_t CHUNK_DEFINITIONS = 0x101;
    static constexpr uint32_t TWIDDLER_CLASS_ID = 0xE000;
    static constexpr int GROWTH_STEP = 1000;
    static constexpr uint32_t IDS_PER_CLASS = 10000;
    // How many twiddlers a lookup follows before it gives up (a list may lead back to itself).
    static constexpr int MAX_TWIDDLER_DEPTH = 16;
    // Match kinds of Get_First and Get_Next.
    static constexpr int MATCH_CLASS = 1;
    static constexpr int MATCH_SUPER_CLASS = 2;

    ~DefinitionMgrClass() override;

    static DefinitionClass* Find_By_Id(uint32_t id, bool follow_twiddlers = true);
    static DefinitionClass* Find_By_Name(const char* name, bool follow_twiddlers = true);
    static DefinitionClass* Find_By_Name_And_Class(const char* name, uint32_t class_id,
                                                   bool follow_twiddlers = true);
    static DefinitionClass* Get_First(uint32_t class_id, int match_kind);
    static DefinitionClass* Get_Next(DefinitionClass* current, uint32_t class_id, int match_kind);
    static DefinitionClass* Get_Next(DefinitionClass* current);

    static void Register(DefinitionClass* definition);
    static void Unregister(DefinitionClass* definition);
    static void Free_All();
    static uint32_t Get_Free_Id(uint32_t class_id);

    static int Get_Count() { return Count; }
    static DefinitionClass* Get_At(int index) {
        return index >= 0 && index < Count ? Array[index] : nullptr;
    }
    // The one manager instance, the section found by SaveLoadMgrClass::Load.
    static DefinitionMgrClass& Instance();

    uint32_t Get_Chunk_Id() const override { return CHUNK_ID; }
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;
    const char* Get_Name() const override { return "DefinitionMgrClass"; }

    // The follow-twiddlers rule: a twiddler's pick in its place, to a bounded depth.
    static DefinitionClass* Follow(DefinitionClass* definition, int depth = 0);

private:
    DefinitionMgrClass() = default;
    static bool Grow();
    static void Ensure_Cache();
    static void Drop_From_Cache(DefinitionClass* definition);
    static bool Matches(DefinitionClass* definition, uint32_t class_id, int match_kind);
    static void Reindex(int from);

    static constinit inline DefinitionClass** Array = nullptr;
    static constinit inline int Count = 0;
    static constinit inline int Capacity = 0;
};
