#pragma once
// The budgets and the texture filter the Video page keeps under the Render key. The render
// device's own values are the device layer's (device/device_registry_values.h).

#include "app/video/performance_test.h"

class RegistryKeyClass;

namespace vnconfig {

struct VideoSettingsStruct : BudgetStruct {
    int TextureFilter = 0; // 0 bilinear, 1 trilinear, 2 anisotropic
};

// Each value the key holds replaces its field; a missing one leaves the field as it is.
void Read_Video_Settings(const RegistryKeyClass& key, VideoSettingsStruct& settings);
// Writes every value, in the order the game's tools expect.
void Write_Video_Settings(RegistryKeyClass& key, const VideoSettingsStruct& settings);

} // namespace vnconfig
