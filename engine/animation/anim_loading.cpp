#include "engine/animation/anim_loading.h"

#include "engine/assets/asset_manager.h"
#include "engine/base/model_records.h"
#include "foundation/chunks/chunk_reader.h"

namespace AnimLoading {

bool Read_Header(ChunkReaderClass& reader, uint32_t chunk_id, uint8_t* header, uint32_t size) {
    if (!reader.Enter_Chunk()) {
        return false;
    }
    const bool read =
        reader.Get_Chunk_Id() == chunk_id && ModelRecords::Read_Record(reader, header, size);
    reader.Leave_Chunk();
    return read;
}

const HTree* Find_Tree(const char* name) {
    OV3DAssetManager* manager = OV3DAssetManager::Get_Instance();
    return manager != nullptr ? manager->Get_HTree(name) : nullptr;
}

} // namespace AnimLoading
