/*
 * Parses a texture chunk, read from a reader or from a span in memory, and asks the asset manager
 * for the texture of its name, mip count and format; both entry points share Make_Texture.
 */
#include "meshes/loading/mesh_texture_chunk.h"

#include "device/textures/texture.h"
#include "device/textures/texture_chunks.h"
#include "engine/assets/asset_manager.h"

namespace {

TextureClass* Make_Texture(const TextureChunkStruct& chunk) {
    OV3DAssetManager* manager = OV3DAssetManager::Get_Instance();
    TextureClass* texture =
        manager != nullptr ? manager->Get_Texture(chunk.Name, chunk.MipCount, chunk.Format, true)
                           : nullptr;
    // No manager or no texture gives null, with no attributes applied.
    if (texture != nullptr) {
        Apply_Texture_Chunk_Attributes(chunk, *texture);
    }
    return texture;
}

} // namespace

TextureClass* Load_Texture_From_Chunk(ChunkReaderClass& reader) {
    TextureChunkStruct chunk;
    return Read_Texture_Chunk(reader, chunk) ? Make_Texture(chunk) : nullptr;
}

TextureClass* Load_Texture_From_Chunk(const ChunkSpanClass& span) {
    TextureChunkStruct chunk;
    return Read_Texture_Chunk(span, chunk) ? Make_Texture(chunk) : nullptr;
}
