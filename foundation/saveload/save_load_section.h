#pragma once
// One top-level section of a save file. Sections link themselves into the section list at
// construction and are found by their chunk id when a save is loaded.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/saveload/post_load_hook.h"

#include <cstdint>

class SaveLoadSectionClass : public PostLoadHookClass {
public:
    SaveLoadSectionClass();
    ~SaveLoadSectionClass() override;
    SaveLoadSectionClass(const SaveLoadSectionClass&) = delete;
    SaveLoadSectionClass& operator=(const SaveLoadSectionClass&) = delete;

    virtual uint32_t Get_Chunk_Id() const = 0;
    virtual bool Has_Data() { return true; }
    virtual bool Save(ChunkWriterClass& writer) = 0;
    virtual bool Load(ChunkReaderClass& reader) = 0;
    virtual const char* Get_Name() const = 0;

    SaveLoadSectionClass* Get_Next_Section() const { return Next; }

private:
    friend class SaveLoadMgrClass;
    SaveLoadSectionClass* Next = nullptr;
};
