#pragma once
// A prototype loader: an object for one model-file chunk id that builds a named prototype from
// that chunk. The asset manager consults its loaders in registration order.

#include "engine/base/asset_prototype.h"

#include <cstdint>

class ChunkReaderClass;

class AssetLoaderClass {
public:
    virtual ~AssetLoaderClass() = default;
    virtual uint32_t Chunk_Id() const { return 0; }
    // A new prototype from the chunk the reader is in, or null.
    virtual AssetPrototypeClass* Load(ChunkReaderClass& /*reader*/) { return nullptr; }
};
