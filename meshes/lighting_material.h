#pragma once
// The per-vertex lighting description of a mesh pass: the Direct3D material colours, where the
// ambient, diffuse and emissive colours come from, the lighting switch and, per texture stage,
// the coordinate set it reads and the mapper that drives it. Materials are told apart by a key:
// a CRC of every setting plus the identity of the mapper objects (the full pointer is hashed,
// so keys of materials with mappers differ from run to run; nothing stores them).
// Load bounds what a file may say: a name keeps at most 255 bytes, and argument text ends at
// its chunk's end when it holds no NUL.

#include "d3d8/d3d8_types.h"
#include "device/state/vertex_material.h"
#include "foundation/refcount/joint_allocation.h"
#include "foundation/strings/pooled_string.h"
#include "math/vector/float3.h"

#include <cstddef>
#include <cstdint>

class ChunkContentClass;
class ChunkReaderClass;
class UVMapperClass;

enum ColorSourceType : int32_t {
    COLOR_SOURCE_MATERIAL = 0,
    COLOR_SOURCE_COLOR1 = 1,
    COLOR_SOURCE_COLOR2 = 2
};

// A loaded mesh's first material may share one allocation with the mesh and its model.
class LightingMaterialClass : public VertexMaterialClass, public JointAllocatedClass {
public:
    static constexpr int PRESET_COUNT = 2;
    static constexpr uint32_t LEGACY_RECORD_SIZE = 44;
    static constexpr uint32_t INFO_SIZE = 32;
    static constexpr uint32_t NAME_CAPACITY = 256;
    enum : uint32_t {
        CHUNK_NAME = 0x2C,
        CHUNK_INFO = 0x2D,
        CHUNK_STAGE0_ARGS = 0x2E,
        CHUNK_STAGE1_ARGS = 0x2F,
    };
    enum : int32_t { LOAD_OK = 0, LOAD_ERROR = 2 };

    LightingMaterialClass();
    // The given colours, lighting off, every colour from the material.
    explicit LightingMaterialClass(const D3DMATERIAL8& colors);
    // Mappers are cloned, never shared.
    LightingMaterialClass(const LightingMaterialClass& other);
    LightingMaterialClass& operator=(const LightingMaterialClass& other);
    ~LightingMaterialClass() override;

    Float3Class Get_Ambient_Color() const;
    Float3Class Get_Diffuse_Color() const;
    Float3Class Get_Specular_Color() const;
    Float3Class Get_Emissive_Color() const;
    void Set_Ambient_Color(float red, float green, float blue) {
        Set_Rgb(Material.Ambient, red, green, blue);
    }
    void Set_Diffuse_Color(float red, float green, float blue) {
        Set_Rgb(Material.Diffuse, red, green, blue);
    }
    void Set_Specular_Color(float red, float green, float blue) {
        Set_Rgb(Material.Specular, red, green, blue);
    }
    void Set_Emissive_Color(float red, float green, float blue) {
        Set_Rgb(Material.Emissive, red, green, blue);
    }
    void Set_Ambient_Color(const Float3Class& c) { Set_Ambient_Color(c.x, c.y, c.z); }
    void Set_Diffuse_Color(const Float3Class& c) { Set_Diffuse_Color(c.x, c.y, c.z); }
    void Set_Specular_Color(const Float3Class& c) { Set_Specular_Color(c.x, c.y, c.z); }
    void Set_Emissive_Color(const Float3Class& c) { Set_Emissive_Color(c.x, c.y, c.z); }
    float Get_Diffuse_Alpha() const { return Material.Diffuse.a; }
    void Set_Diffuse_Alpha(float opacity) {
        Material.Diffuse.a = opacity;
        Key_Stale = true;
    }
    float Get_Power() const { return Material.Power; }
    void Set_Power(float power) {
        Material.Power = power;
        Key_Stale = true;
    }
    void Set_Lighting(bool lighting) {
        Lighting = lighting;
        Key_Stale = true;
    }
    // 1 and 2 are kept; any other value is stored as 0.
    void Set_Diffuse_Color_Source(ColorSourceType source) {
        Diffuse_Source = Valid_Source(source);
        Key_Stale = true;
    }
    void Set_Ambient_Color_Source(ColorSourceType source) {
        Ambient_Source = Valid_Source(source);
        Key_Stale = true;
    }
    void Set_Emissive_Color_Source(ColorSourceType source) {
        Emissive_Source = Valid_Source(source);
        Key_Stale = true;
    }
    void Set_UV_Source(int stage, int32_t set) {
        UV_Source[stage] = set;
        Key_Stale = true;
    }
    int32_t Get_UV_Source(int stage) const { return UV_Source[stage]; }
    // Stores mapper (adding a reference) in the stage's slot, releasing the old one.
    void Set_Mapper(int stage, UVMapperClass* mapper);
    UVMapperClass* Peek_Mapper(int stage) const { return Mappers[stage]; }
    const char* Get_Name() const {
        return Long_Name.Is_Empty() ? Short_Name : Long_Name.Peek_Buffer();
    }
    // A null name leaves the name as it is.
    void Set_Name(const char* name);
    // The name of the length characters at name.
    void Set_Name(const char* name, size_t length);
    uint32_t Get_Flags() const { return Flags; }

    const D3DMATERIAL8& Peek_Material() const { return Material; }
    bool Get_Lighting() const { return Lighting; }
    ColorSourceType Get_Diffuse_Color_Source() const { return Diffuse_Source; }
    ColorSourceType Get_Ambient_Color_Source() const { return Ambient_Source; }
    ColorSourceType Get_Emissive_Color_Source() const { return Emissive_Source; }
    bool Is_Key_Stale() const { return Key_Stale; }

    // A new serial number, so the key differs from every other material's.
    void Make_Unique();
    uint32_t Get_CRC();
    uint32_t Compute_CRC() const;

    // The 44-byte record of the old material format.
    void Init_From_Legacy_Material(const uint8_t* record);
    // Reads the sub-chunks of one lighting-material chunk: the one the reader is in, or whose
    // content chunk gives.
    int32_t Load(ChunkReaderClass& reader);
    int32_t Load(ChunkContentClass& chunk);

    // Sends the record and the states its fields ask for (the device's Apply_Null sends the
    // no-material states).
    void Apply() override;

    // The presets exist while a render device exists: built at device creation, released with
    // the device's resources.
    static void Init_Presets();
    static void Shutdown_Presets();
    // Adds a reference for the caller; null for an index other than 0 or 1.
    static LightingMaterialClass* Get_Preset(int index);
    static LightingMaterialClass* Peek_Preset(int index);

private:
    void Copy_From(const LightingMaterialClass& other);
    void Release_Mappers();
    static ColorSourceType Valid_Source(ColorSourceType source) {
        return source == COLOR_SOURCE_COLOR1 || source == COLOR_SOURCE_COLOR2
                   ? source
                   : COLOR_SOURCE_MATERIAL;
    }
    // Stores the colour's red, green and blue and marks the key stale.
    void Set_Rgb(D3DCOLORVALUE& color, float red, float green, float blue) {
        color.r = red;
        color.g = green;
        color.b = blue;
        Key_Stale = true;
    }

    D3DMATERIAL8 Material;
    uint32_t Flags = 0;
    ColorSourceType Ambient_Source = COLOR_SOURCE_MATERIAL;
    ColorSourceType Emissive_Source = COLOR_SOURCE_MATERIAL;
    ColorSourceType Diffuse_Source = COLOR_SOURCE_MATERIAL;
    // A short name lives in place, a longer one in Long_Name (the other is then empty).
    static constexpr size_t SHORT_NAME_SIZE = 24;
    char Short_Name[SHORT_NAME_SIZE] = {};
    PooledStringClass Long_Name;
    UVMapperClass* Mappers[STAGE_COUNT] = {};
    int32_t UV_Source[STAGE_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7};
    bool Lighting = false;
    uint32_t Serial_Number = 0;
    uint32_t Key = 0;
    bool Key_Stale = true;

    static LightingMaterialClass* Presets[PRESET_COUNT];
    static uint32_t Serial_Counter;
};
