// Reads arbitrary bytes as model-file texture chunks: a texture comes back only with a name that
// fits, and its name is what the chunk held.
#include "device/textures/texture.h"
#include "device/textures/texture_chunks.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/memory_file.h"
#include "fuzz_quiet.h"

#include <cstdlib>
#include <cstring>

namespace {

TextureClass* Make_Texture(const char* name, int mip_count, int format, bool allow_compression) {
    if (std::strlen(name) >= TEXTURE_NAME_CAPACITY || mip_count < 0 || mip_count > 4 ||
        format < 0 || format >= TF_COUNT) {
        abort();
    }
    return new TextureClass(name, "", mip_count, TextureFormatType(format), allow_compression);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    DeviceResourceHooksStruct hooks = DX8Wrapper::Get_Resource_Hooks();
    hooks.Get_Texture = Make_Texture;
    DX8Wrapper::Set_Resource_Hooks(hooks);
    MemoryFileClass file(data, size);
    ChunkReaderClass reader(&file);
    // Chunk after chunk until the reader stops moving.
    for (;;) {
        const int32_t before = file.Tell();
        TextureClass* texture = Load_Texture_From_Chunk(reader);
        if (texture != nullptr) {
            texture->Release_Ref();
        } else if (file.Tell() == before) {
            break;
        }
    }
    return 0;
}
