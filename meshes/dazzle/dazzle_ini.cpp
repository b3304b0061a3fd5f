// Reading the lens-flare and dazzle types from "DAZZLE.INI".
#include "device/state/shader_bits.h"
#include "foundation/diagnostics/debug_hooks.h"
#include "foundation/files/finite_numbers.h"
#include "foundation/ini/ini.h"
#include "foundation/ini/ini_scan.h"
#include "foundation/streams/text_utils.h"
#include "meshes/dazzle/dazzle.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Each entry's value in these list sections names the section that holds one lens flare or dazzle
// type.
constexpr const char* LENSFLARES_LIST = "Lensflares_List";
constexpr const char* DAZZLES_LIST = "Dazzles_List";

// Handed to each type and to the draw; both stay at the defaults until Init_From_INI finds a file
// with sections.
uint32_t Dazzle_Shader_Word = ShaderBitsClass::DEFAULT_BITS;
uint32_t Halo_Shader_Word = ShaderBitsClass::DEFAULT_BITS;

// The section named by a list entry's value, cut to 79 characters and trimmed.
void Section_Name_Of(const INIEntryClass* entry, char (&name)[Dazzle::MAX_SECTION_NAME + 1]) {
    const char* value = entry->Get_Value() != nullptr ? entry->Get_Value() : "";
    // strncpy leaves the buffer unterminated when the value fills it, so the last byte is set
    // here.
    std::strncpy(name, value, Dazzle::MAX_SECTION_NAME);
    name[Dazzle::MAX_SECTION_NAME] = '\0';
    Trim_Text(name);
}

void Numbered_Key(char (&key)[64], const char* prefix, int n) {
    // Builds keys such as "FlareSize3"; snprintf cuts anything past 63 characters.
    std::snprintf(key, sizeof key, "%s%d", prefix, n);
}

// A number of the section; the default when it is absent or not finite.
float Number(const INIClass& ini, const char* section, const char* key, float fallback) {
    return FiniteNumbers::Or_Fallback(ini.Get_Float(section, key, fallback), fallback);
}

LensFlareSettingsClass::UVRect Read_UV(const INIClass& ini, const char* section, const char* key) {
    const LensFlareSettingsClass::UVRect fallback = {0.0f, 0.0f, 1.0f, 1.0f};
    char text[64];
    // An absent or empty key gives the whole texture, 0,0 to 1,1.
    if (ini.Get_String(section, key, "", text, sizeof text) == 0) {
        return fallback;
    }
    float values[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Exactly four finite numbers are required; three numbers or an infinity fall back to the
    // whole texture rather than a partial rectangle.
    if (ini_scan::Scan_Float_List(text, values, 4) != 4 || !FiniteNumbers::All_Finite(values, 4)) {
        return fallback;
    }
    return {values[0], values[1], values[2], values[3]};
}

// The index is the entry's position in the list section. Keys are numbered from 1 while the arrays
// count from 0, so FlareLocation1 fills Locations[0].
LensFlareSettingsClass* Read_Lens_Flare(const INIClass& ini, const char* section, int index) {
    LensFlareSettingsClass* flare = new (std::nothrow) LensFlareSettingsClass;
    if (flare == nullptr) {
        return nullptr;
    }
    flare->Type_Index = index;
    flare->Name = section;
    flare->Texture_Name = ini.Get_String(section, "TextureName", "");
    int count = ini.Get_Int(section, "FlareCount", 0);
    if (count < 0 || count > Dazzle::MAX_FLARE_COUNT) {
        Debug_Warning("DAZZLE.INI: [%s] FlareCount %d is out of range 0..%d.\n", section, count,
                      Dazzle::MAX_FLARE_COUNT);
        // Out-of-range counts are clamped rather than refused: -3 reads as 0 flares, and too large
        // a count reads as the maximum.
        count = count < 0 ? 0 : Dazzle::MAX_FLARE_COUNT;
    }
    flare->Set_Flare_Count(count);
    char key[64];
    for (int i = 0; i < flare->Flare_Count; ++i) {
        const int n = i + 1;
        Numbered_Key(key, "FlareLocation", n);
        // Defaults: location 0 puts the flare at the screen centre, with size 1, white, and the
        // whole texture.
        flare->Locations[i] = Number(ini, section, key, 0.0f);
        Numbered_Key(key, "FlareSize", n);
        flare->Sizes[i] = Number(ini, section, key, 1.0f);
        Numbered_Key(key, "FlareColor", n);
        flare->Colors[i] = ini.Get_Vector3(section, key, Float3Class(1.0f, 1.0f, 1.0f));
        Numbered_Key(key, "FlareUV", n);
        flare->UVs[i] = Read_UV(ini, section, key);
    }
    return flare;
}

DazzleSettingsClass* Read_Dazzle_Type(const INIClass& ini, const char* section, int index) {
    DazzleSettingsClass* type = new (std::nothrow) DazzleSettingsClass;
    if (type == nullptr) {
        return nullptr;
    }
    DazzleSettingsClass& t = *type;
    t.Type_Index = index;
    t.Dazzle_Texture_Name = ini.Get_String(section, "DazzleTextureName", "");
    t.Halo_Texture_Name = ini.Get_String(section, "HaloTextureName", "");
    t.Halo_Intensity = Number(ini, section, "HaloIntensity", 0.95f);
    t.Halo_Intensity_Pow = Number(ini, section, "HaloIntensityPow", 0.0f);
    t.Halo_Scale_X = Number(ini, section, "HaloScaleX", 2.0f);
    t.Halo_Scale_Y = Number(ini, section, "HaloScaleY", 2.0f);
    t.Dazzle_Area = Number(ini, section, "DazzleArea", 0.05f);
    t.Dazzle_Direction_Area = Number(ini, section, "DazzleDirectionArea", 0.5f);
    t.Dazzle_Intensity = Number(ini, section, "DazzleIntensity", 0.9f);
    t.Dazzle_Intensity_Pow = Number(ini, section, "DazzleIntensityPow", 0.9f);
    t.Dazzle_Size_Pow = Number(ini, section, "DazzleSizePow", 0.9f);
    t.Dazzle_Scale_X = Number(ini, section, "DazzleScaleX", 100.0f);
    t.Dazzle_Scale_Y = Number(ini, section, "DazzleScaleY", 25.0f);
    t.Fadeout_Start = Number(ini, section, "FadeoutStart", 25.0f);
    t.Fadeout_End = Number(ini, section, "FadeoutEnd", 50.0f);
    t.Size_Optimization_Limit = Number(ini, section, "SizeOptimizationLimit", 0.05f);
    t.History_Weight = Number(ini, section, "HistoryWeight", 0.5f);
    t.Use_Camera_Translation = ini.Get_Int(section, "UseCameraTranslation", 1) != 0;
    t.Lensflare_Name = ini.Get_String(section, "LensflareName", "");
    t.Dazzle_Direction = ini.Get_Vector3(section, "DazzleDirection", Float3Class(0.0f, 0.0f, 0.0f));
    t.Dazzle_Test_Color =
        ini.Get_Vector3(section, "DazzleTestColor", Float3Class(1.0f, 1.0f, 1.0f));
    t.Dazzle_Color = ini.Get_Vector3(section, "DazzleColor", Float3Class(1.0f, 1.0f, 1.0f));
    t.Halo_Color = ini.Get_Vector3(section, "HaloColor", Float3Class(1.0f, 1.0f, 1.0f));
    t.Radius = Number(ini, section, "Radius", 1.0f);
    t.Blink_Period = Number(ini, section, "BlinkPeriod", 0.0f);
    t.Blink_On_Time = Number(ini, section, "BlinkOnTime", 0.0f);

    t.Name = section;
    // Squared fade distances are kept alongside the plain ones: FadeoutEnd 50 gives 2500.
    t.Fadeout_End_Sqr = t.Fadeout_End * t.Fadeout_End;
    t.Fadeout_Start_Sqr = t.Fadeout_Start * t.Fadeout_Start;
    // Resolved by name while reading, so only lens flares already added can be found;
    // Init_From_INI reads the lens-flare list first.
    t.Lensflare_Index = Dazzle::Get_Lens_Flare_Index(t.Lensflare_Name);
    // Each type copies the shader words that are current when it is read.
    t.Dazzle_Shader = Dazzle_Shader_Word;
    t.Halo_Shader = Halo_Shader_Word;
    return type;
}

} // namespace

uint32_t Dazzle::Get_Dazzle_Shader() {
    return Dazzle_Shader_Word;
}

uint32_t Dazzle::Get_Halo_Shader() {
    return Halo_Shader_Word;
}

void Dazzle::Init_From_INI(const INIClass* ini) {
    // Without a file, or with an empty one, no types are added and the shader words keep their
    // defaults.
    if (ini == nullptr || !ini->Has_Sections()) {
        return;
    }
    // Additive, no depth writes, no culling, textured; the dazzle word ignores depth.
    Dazzle_Shader_Word = (ShaderBitsClass::DEFAULT_BITS & ~0x89BC8u) | 0x14427u;
    Halo_Shader_Word = (ShaderBitsClass::DEFAULT_BITS & ~0x89BCCu) | 0x14423u;

    // One buffer serves every entry, and each entry is read in full before the next one overwrites
    // it.
    char section[MAX_SECTION_NAME + 1];
    if (const INISectionClass* list = ini->Find_Section(LENSFLARES_LIST)) {
        int index = 0;
        for (const INIEntryClass* entry = list->First_Entry(); entry != nullptr;
             entry = entry->Next_Entry(), ++index) {
            Section_Name_Of(entry, section);
            // A failed allocation still uses up its index, so later entries keep their positions
            // in the list.
            Add_Lens_Flare(static_cast<uint32_t>(index), Read_Lens_Flare(*ini, section, index));
        }
    }
    if (const INISectionClass* list = ini->Find_Section(DAZZLES_LIST)) {
        int index = 0;
        for (const INIEntryClass* entry = list->First_Entry(); entry != nullptr;
             entry = entry->Next_Entry(), ++index) {
            Section_Name_Of(entry, section);
            Add_Type(static_cast<uint32_t>(index), Read_Dazzle_Type(*ini, section, index));
        }
    }
}
