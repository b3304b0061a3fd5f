#include "device/textures/texture_settings.h"

#include "device/wrapper/dx8_wrapper.h"

namespace {

const DeviceResourceHooksStruct& Hooks() {
    return DX8Wrapper::Get_Resource_Hooks();
}

} // namespace

namespace TextureSettings {

bool Is_Texturing_Enabled() {
    return Hooks().Is_Texturing_Enabled == nullptr || Hooks().Is_Texturing_Enabled();
}

uint32_t Now() {
    return Hooks().Get_Sync_Time != nullptr ? Hooks().Get_Sync_Time() : 0;
}

int Get_Texture_Reduction() {
    return Hooks().Get_Texture_Reduction != nullptr ? Hooks().Get_Texture_Reduction() : 0;
}

bool Get_Large_Texture_Extra_Reduction() {
    return Hooks().Get_Large_Texture_Extra_Reduction != nullptr &&
           Hooks().Get_Large_Texture_Extra_Reduction();
}

int Get_Texture_Bit_Depth() {
    return Hooks().Get_Texture_Bit_Depth != nullptr ? Hooks().Get_Texture_Bit_Depth()
                                                    : DX8Wrapper::Get_Texture_Bit_Depth();
}

void For_Each_Texture(void (*visit)(TextureClass* texture, void* context), void* context) {
    if (Hooks().For_Each_Texture != nullptr) {
        Hooks().For_Each_Texture(visit, context);
    }
}

TextureClass* Get_Texture(const char* name, int mip_count, int format, bool allow_compression) {
    return Hooks().Get_Texture != nullptr
               ? Hooks().Get_Texture(name, mip_count, format, allow_compression)
               : nullptr;
}

} // namespace TextureSettings
