// Reads arbitrary bytes as model-file texture chunks: a chunk is taken only with a name that
// fits and load arguments in range, and the texture made from it has the chunk's name. Walked in
// place, every chunk that lies whole in the bytes asks for what the reader's walk asked for.
#include "device/textures/texture.h"
#include "device/textures/texture_chunks.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_span.h"
#include "foundation/files/memory_file.h"
#include "fuzz_quiet.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the mesh loader does with a chunk, the asset manager left out.
void Make_Texture(const TextureChunkStruct& chunk) {
    if (std::strlen(chunk.Name) >= TEXTURE_NAME_CAPACITY || chunk.MipCount < 0 ||
        chunk.MipCount > 4 || chunk.Format < 0 || chunk.Format >= TF_COUNT) {
        abort();
    }
    auto* texture = new TextureClass(chunk.Name, "", chunk.MipCount, chunk.Format, true);
    Apply_Texture_Chunk_Attributes(chunk, *texture);
    if (std::strcmp(texture->Get_Texture_Name(), chunk.Name) != 0) {
        abort();
    }
    texture->Release_Ref();
}

// What one chunk asked for; empty when it was refused.
std::string Asked(bool taken, const TextureChunkStruct& chunk) {
    if (!taken) {
        return {};
    }
    return std::string(chunk.Name) + '|' + std::to_string(chunk.HasInfo) + '|' +
           std::to_string(chunk.Attributes) + '|' + std::to_string(chunk.MipCount) + '|' +
           std::to_string(chunk.Format);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    MemoryFileClass file(data, size);
    ChunkReaderClass reader(&file);
    std::vector<std::string> asked;
    // Chunk after chunk until the reader stops moving.
    for (;;) {
        const int32_t before = file.Tell();
        TextureChunkStruct chunk;
        const bool taken = Read_Texture_Chunk(reader, chunk);
        if (taken) {
            Make_Texture(chunk);
        } else if (file.Tell() == before) {
            break;
        }
        asked.push_back(Asked(taken, chunk));
    }
    ChunkSpanClass span(data, static_cast<uint32_t>(size));
    for (size_t i = 0; span.Next(); ++i) {
        TextureChunkStruct chunk;
        const bool taken = Read_Texture_Chunk(span, chunk);
        if (i >= asked.size() || Asked(taken, chunk) != asked[i]) {
            abort();
        }
    }
    return 0;
}
