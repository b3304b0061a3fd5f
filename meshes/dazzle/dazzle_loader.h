#pragma once
// Model-file chunk 0x900: a dazzle prototype named by sub-chunk 0x901 whose type is named by
// sub-chunk 0x902.

#include "engine/base/asset_prototype.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>

class ChunkReaderClass;

class DazzleAssetPrototypeClass : public AssetPrototypeClass {
public:
    DazzleAssetPrototypeClass() = default;
    const char* Get_Name() const override { return Name; }
    int Get_Class_Id() const override;
    RenderObjectClass* Create() override;

    // Reads 0x901 and 0x902 in any order (others are skipped); always succeeds (0). A type name
    // that names no dazzle type gives type 0.
    int Load(ChunkReaderClass& reader);

    uint32_t Get_Type_Index() const { return TypeIndex; }

private:
    PooledStringClass Name;
    uint32_t TypeIndex = 0;
};

// The loader of the chunk, a row of the prototype loader list that the meshes append.
class DazzleAssetLoaderClass {
public:
    static constexpr uint32_t CHUNK_ID = 0x900;
    // A new prototype of the chunk the reader is in; null only when out of memory.
    static AssetPrototypeClass* Load(ChunkReaderClass& reader);
};
