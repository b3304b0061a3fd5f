/*
 * Holds the one settings struct in a function-local static. Each setter that touches a texture
 * field changes it and then copies the texture fields down to the device layer's texture settings.
 * The sorting switch is read only inside the engine.
 */
#include "engine/base/engine_settings.h"

#include "device/textures/texture_settings.h"

namespace {

EngineSettingsStruct& Current() {
    static EngineSettingsStruct settings;
    return settings;
}

} // namespace

namespace EngineSettings {

const EngineSettingsStruct& Get() {
    return Current();
}

void Set_Texturing_Enabled(bool on) {
    Current().TexturingEnabled = on;
    Write_Texture_Settings();
}

void Set_Sorting_Enabled(bool on) {
    // Sorting is not part of the texture settings, so nothing is written down.
    Current().SortingEnabled = on;
}

void Set_Sync_Time(uint32_t milliseconds) {
    // Saved before the overwrite, so setting 100 and then 140 leaves PreviousSyncTime 100 and
    // SyncTime 140.
    Current().PreviousSyncTime = Current().SyncTime;
    Current().SyncTime = milliseconds;
    Write_Texture_Settings();
}

void Set_Texture_Reduction(int level) {
    Current().TextureReduction = level;
    Write_Texture_Settings();
}

void Set_Large_Texture_Extra_Reduction(bool on) {
    Current().LargeTextureExtraReduction = on;
    Write_Texture_Settings();
}

void Write_Texture_Settings() {
    const EngineSettingsStruct& settings = Current();
    TextureSettings::Set({.TexturingEnabled = settings.TexturingEnabled,
                          .SyncTime = settings.SyncTime,
                          .Reduction = settings.TextureReduction,
                          .LargeTextureExtraReduction = settings.LargeTextureExtraReduction});
}

} // namespace EngineSettings
