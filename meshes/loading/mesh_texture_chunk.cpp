#include "meshes/loading/mesh_texture_chunk.h"

#include "device/textures/texture.h"
#include "device/textures/texture_chunks.h"
#include "engine/assets/asset_manager.h"

TextureClass* Load_Texture_From_Chunk(ChunkReaderClass& reader) {
    TextureChunkStruct chunk;
    if (!Read_Texture_Chunk(reader, chunk)) {
        return nullptr;
    }
    OV3DAssetManager* manager = OV3DAssetManager::Get_Instance();
    TextureClass* texture =
        manager != nullptr ? manager->Get_Texture(chunk.Name, chunk.MipCount, chunk.Format, true)
                           : nullptr;
    if (texture != nullptr) {
        Apply_Texture_Chunk_Attributes(chunk, *texture);
    }
    return texture;
}
