/*
 * Keeps one settings struct in a function-local static; Set copies a whole struct over it and each
 * getter reads one field, so the defaults hold until the first Set.
 */
#include "device/textures/texture_settings.h"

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

} // namespace TextureSettings
