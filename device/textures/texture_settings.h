#pragma once
// The engine settings the textures read: the texturing switch, the sync time (the clock of idle
// use) and the reduction options. The engine writes them down whenever it changes one; until
// then the defaults below hold. The bit depth is the device layer's own
// (DX8Wrapper::Get_Texture_Bit_Depth).

#include <cstdint>

struct TextureSettingsStruct {
    bool TexturingEnabled = true;
    uint32_t SyncTime = 0;
    int Reduction = 0;
    bool LargeTextureExtraReduction = false;
};

namespace TextureSettings {

const TextureSettingsStruct& Get();
void Set(const TextureSettingsStruct& settings);

bool Is_Texturing_Enabled();
// The engine's sync time, the clock of idle release.
uint32_t Now();
int Get_Texture_Reduction();
bool Get_Large_Texture_Extra_Reduction();

} // namespace TextureSettings
