/*
 * Loading helpers shared by the animation kinds. Read_Header enters one sub-chunk and reads a
 * fixed-size record only when the id matches. Find_Tree asks the asset lookup for a named tree.
 */
#include "engine/animation/anim_loading.h"

#include "engine/base/asset_lookup.h"
#include "engine/base/model_records.h"
#include "foundation/chunks/chunk_reader.h"

namespace AnimLoading {

bool Read_Header(ChunkReaderClass& reader, uint32_t chunk_id, uint8_t* header, uint32_t size) {
    if (!reader.Enter_Chunk()) {
        return false;
    }
    const bool read =
        reader.Get_Chunk_Id() == chunk_id && ModelRecords::Read_Record(reader, header, size);
    // Leaving on both outcomes keeps Enter_Chunk and Leave_Chunk paired.
    reader.Leave_Chunk();
    return read;
}

const HTree* Find_Tree(const char* name) {
    AssetLookupClass* assets = AssetLookupClass::Get();
    return assets != nullptr ? assets->Get_HTree(name) : nullptr;
}

} // namespace AnimLoading
