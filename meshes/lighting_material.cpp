/*
 * Builds, copies, names and keys lighting materials, and keeps the two shared presets. Setters of
 * keyed fields set Key_Stale, and Get_CRC recomputes the key only then, so a change between two
 * calls is seen. Mappers are reference counted: Set_Mapper takes a reference, Release_Mappers
 * drops them all, and copying clones each one. Init_Presets must run before Get_Preset or
 * Peek_Preset return anything but null.
 */
#include "meshes/lighting_material.h"

#include "device/resource_hook_log.h"
#include "foundation/streams/crc32.h"
#include "meshes/mappers/uv_mapper.h"

#include <cstring>
#include <string>

static_assert(sizeof(D3DMATERIAL8) == 68, "the key covers the 17 floats of the record");

LightingMaterialClass* LightingMaterialClass::Presets[PRESET_COUNT] = {nullptr, nullptr};
// Starts at 1, so the first serial Make_Unique hands out differs from the default serial 0.
uint32_t LightingMaterialClass::Serial_Counter = 1;

LightingMaterialClass::LightingMaterialClass() : Material{} {
    // Opaque white diffuse and white ambient with alpha 0; specular, emissive and power stay zero
    // from Material{}.
    Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    Material.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
}

LightingMaterialClass::LightingMaterialClass(const D3DMATERIAL8& colors) : Material(colors) {}

LightingMaterialClass::LightingMaterialClass(const LightingMaterialClass& other)
    : VertexMaterialClass(), Material(other.Material) {
    // Mappers are still null here, so Copy_From's release frees nothing and only the clones are
    // stored.
    Copy_From(other);
}

LightingMaterialClass& LightingMaterialClass::operator=(const LightingMaterialClass& other) {
    // Without this check Copy_From would release this material's mappers and then clone from the
    // now-null slots, losing them.
    if (&other != this) {
        Copy_From(other);
    }
    return *this;
}

LightingMaterialClass::~LightingMaterialClass() {
    Release_Mappers();
}

void LightingMaterialClass::Copy_From(const LightingMaterialClass& other) {
    Set_Name(other.Get_Name());
    Flags = other.Flags;
    Ambient_Source = other.Ambient_Source;
    Emissive_Source = other.Emissive_Source;
    Diffuse_Source = other.Diffuse_Source;
    Lighting = other.Lighting;
    // The serial is copied, so a copy keys like its source until Make_Unique, unless mapper
    // addresses differ.
    Serial_Number = other.Serial_Number;
    Release_Mappers();
    for (int i = 0; i < STAGE_COUNT; ++i) {
        // Cloning gives the copy its own mapper objects, so while any stage has a mapper its key
        // differs from the source's.
        Mappers[i] = other.Mappers[i] != nullptr ? other.Mappers[i]->Clone() : nullptr;
        UV_Source[i] = other.UV_Source[i];
    }
    Material = other.Material;
    Key_Stale = true;
}

void LightingMaterialClass::Set_Name(const char* name) {
    if (name != nullptr) {
        Set_Name(name, std::strlen(name));
    }
}

void LightingMaterialClass::Set_Name(const char* name, size_t length) {
    // A name of up to 23 characters fits Short_Name with its NUL; 24 or more goes to Long_Name.
    if (length < SHORT_NAME_SIZE) {
        std::memmove(Short_Name, name, length); // name may be this material's own
        Short_Name[length] = '\0';
        Long_Name.Free_Text();
    } else {
        // The temporary string ends the text at length, for names with no NUL there, and is built
        // before Long_Name is assigned.
        Long_Name = std::string(name, length).c_str();
        Short_Name[0] = '\0';
    }
}

void LightingMaterialClass::Release_Mappers() {
    for (UVMapperClass*& mapper : Mappers) {
        if (mapper != nullptr) {
            mapper->Release_Ref();
            mapper = nullptr;
        }
    }
}

void LightingMaterialClass::Set_Mapper(int stage, UVMapperClass* mapper) {
    // The new reference is taken before the old one is released, so passing the mapper already in
    // the slot keeps it alive.
    if (mapper != nullptr) {
        mapper->Add_Ref();
    }
    if (Mappers[stage] != nullptr) {
        Mappers[stage]->Release_Ref();
    }
    Mappers[stage] = mapper;
    Key_Stale = true;
}

namespace {

Float3Class Rgb_Of(const D3DCOLORVALUE& color) {
    return Float3Class(color.r, color.g, color.b);
}

} // namespace

Float3Class LightingMaterialClass::Get_Ambient_Color() const {
    return Rgb_Of(Material.Ambient);
}
Float3Class LightingMaterialClass::Get_Diffuse_Color() const {
    return Rgb_Of(Material.Diffuse);
}
Float3Class LightingMaterialClass::Get_Specular_Color() const {
    return Rgb_Of(Material.Specular);
}
Float3Class LightingMaterialClass::Get_Emissive_Color() const {
    return Rgb_Of(Material.Emissive);
}

void LightingMaterialClass::Make_Unique() {
    // Hands out the current value, then advances it: counter 1 gives serial 1 and leaves 2.
    Serial_Number = Serial_Counter++;
    Key_Stale = true;
}

uint32_t LightingMaterialClass::Get_CRC() {
    // Recomputed only after a keyed field changed; repeated calls return the cached key.
    if (Key_Stale) {
        Key = Compute_CRC();
        Key_Stale = false;
    }
    return Key;
}

uint32_t LightingMaterialClass::Compute_CRC() const {
    // Field by field, so padding never enters the key.
    uint32_t crc = Compute_CRC32(&Material, static_cast<int32_t>(sizeof(Material)), 0);
    crc = Compute_CRC32(&Flags, 4, crc);
    crc = Compute_CRC32(&Diffuse_Source, 4, crc);
    crc = Compute_CRC32(&Ambient_Source, 4, crc);
    crc = Compute_CRC32(&Emissive_Source, 4, crc);
    crc = Compute_CRC32(UV_Source, static_cast<int32_t>(sizeof(UV_Source)), crc);
    // Hashed as one byte of 0 or 1, so the key does not depend on how bool is stored.
    const uint8_t lighting = Lighting ? 1 : 0;
    crc = Compute_CRC32(&lighting, 1, crc);
    crc = Compute_CRC32(&Serial_Number, 4, crc);
    for (UVMapperClass* mapper : Mappers) {
        if (mapper != nullptr) {
            const uintptr_t address = reinterpret_cast<uintptr_t>(mapper);
            crc = Compute_CRC32(&address, static_cast<int32_t>(sizeof(address)), crc);
        }
    }
    return crc;
}

void LightingMaterialClass::Init_Presets() {
    ResourceHookLog::Note("LightingMaterialClass::Init_Presets");
    // An earlier preset is released first, so calling this twice does not leak the first pair.
    for (LightingMaterialClass*& preset : Presets) {
        if (preset != nullptr) {
            preset->Release_Ref();
        }
        preset = new LightingMaterialClass();
        preset->Set_Lighting(false);
    }
    // Both presets are unlit; preset 0 also takes its diffuse colour from vertex colour 1.
    Presets[0]->Set_Diffuse_Color_Source(COLOR_SOURCE_COLOR1);
}

void LightingMaterialClass::Shutdown_Presets() {
    ResourceHookLog::Note("LightingMaterialClass::Shutdown_Presets");
    for (LightingMaterialClass*& preset : Presets) {
        if (preset != nullptr) {
            preset->Release_Ref();
            // Nulled so later lookups return null and a second shutdown does nothing.
            preset = nullptr;
        }
    }
}

LightingMaterialClass* LightingMaterialClass::Get_Preset(int index) {
    LightingMaterialClass* preset = Peek_Preset(index);
    if (preset != nullptr) {
        // Unlike Peek_Preset, the caller owns this reference and must release it.
        preset->Add_Ref();
    }
    return preset;
}

LightingMaterialClass* LightingMaterialClass::Peek_Preset(int index) {
    // Any index outside 0 to PRESET_COUNT-1 gives null instead of reading past the array.
    return index >= 0 && index < PRESET_COUNT ? Presets[index] : nullptr;
}
