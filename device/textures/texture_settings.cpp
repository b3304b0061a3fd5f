#include "device/textures/texture_settings.h"

#include "device/wrapper/dx8_wrapper.h"

namespace {

TextureSettingsStruct& Current() {
    static TextureSettingsStruct settings;
    return settings;
}

} // namespace

namespace TextureSettings {

const TextureSettingsStruct& Get() {
    return Current();
}

void Set(const TextureSettingsStruct& settings) {
    Current() = settings;
}

bool Is_Texturing_Enabled() {
    return Current().TexturingEnabled;
}

uint32_t Now() {
    return Current().SyncTime;
}

int Get_Texture_Reduction() {
    return Current().Reduction;
}

bool Get_Large_Texture_Extra_Reduction() {
    return Current().LargeTextureExtraReduction;
}

int Get_Texture_Bit_Depth() {
    return Current().BitDepth != 0 ? Current().BitDepth : DX8Wrapper::Get_Texture_Bit_Depth();
}

} // namespace TextureSettings
