#pragma once
// The engine-wide settings the engine's rooms read: the texturing and sorting switches, the sync
// time and the texture reduction options. OV3D's setters write them (and the scene's wire-frame
// pass turns texturing off for a while); the texture ones are written down into the device
// layer's texture settings whenever one changes. Until then the defaults below hold.

#include <cstdint>

struct EngineSettingsStruct {
    bool TexturingEnabled = true;
    bool SortingEnabled = true;
    // The animation and frame clock, in milliseconds, and its value before the last change.
    uint32_t SyncTime = 0;
    uint32_t PreviousSyncTime = 0;
    int TextureReduction = 0;
    bool LargeTextureExtraReduction = false;
};

namespace EngineSettings {

const EngineSettingsStruct& Get();

void Set_Texturing_Enabled(bool on);
void Set_Sorting_Enabled(bool on);
// The previous sync time becomes the current one's value.
void Set_Sync_Time(uint32_t milliseconds);
void Set_Texture_Reduction(int level);
void Set_Large_Texture_Extra_Reduction(bool on);
// Writes the texturing switch, sync time and reduction options down into the device layer's
// texture settings; each setter of one does.
void Write_Texture_Settings();

} // namespace EngineSettings
