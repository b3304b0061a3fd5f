/*
 * Maps each stored value name to an int field of VideoSettingsStruct through a table of pointers
 * to members. Reading and writing walk that same table, so adding a value is one new row.
 */
#include "app/video/video_settings.h"

#include "foundation/registry/registry_key.h"

namespace vnconfig {

namespace {

struct VideoValueStruct {
    const char* Name;
    int VideoSettingsStruct::*Field;
};

// Row order is write order; the pointers reach BudgetStruct's fields through the derived struct.
constexpr VideoValueStruct VIDEO_VALUES[] = {
    {"PolyBudget", &VideoSettingsStruct::PolyBudget},
    {"LandPolyBudget", &VideoSettingsStruct::LandPolyBudget},
    {"LandLOD", &VideoSettingsStruct::LandLOD},
    {"StarBudget", &VideoSettingsStruct::StarBudget},
    {"TextureReduction", &VideoSettingsStruct::TextureReduction},
    {"TextureFilter", &VideoSettingsStruct::TextureFilter},
};

} // namespace

void Read_Video_Settings(const RegistryKeyClass& key, VideoSettingsStruct& settings) {
    for (const VideoValueStruct& value : VIDEO_VALUES) {
        int& field = settings.*value.Field;
        // The field's current value is the default, so a missing value keeps it.
        field = static_cast<int>(key.Read_Dword(value.Name, static_cast<DWORD>(field)));
    }
}

void Write_Video_Settings(RegistryKeyClass& key, const VideoSettingsStruct& settings) {
    for (const VideoValueStruct& value : VIDEO_VALUES) {
        key.Write_Dword(value.Name, static_cast<DWORD>(settings.*value.Field));
    }
}

} // namespace vnconfig
