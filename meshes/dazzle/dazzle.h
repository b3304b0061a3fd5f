#pragma once
// A dazzle: a glare placed in the world (a star, a lamp, an engine glow) drawn in screen space.
// How each kind looks is a named type read once from "DAZZLE.INI"; the type tables and the two
// shared render-state words are statics of this class.

#include "engine/render_object_base.h"
#include "math/vector/float3.h"
#include "meshes/dazzle/dazzle_types.h"

#include <cstdint>

class INIClass;

class Dazzle : public RenderObjectClass {
public:
    static constexpr int CLASSID_DAZZLE = 32;
    // Section names read from the two list sections are cut to this many characters.
    static constexpr int MAX_SECTION_NAME = 79;
    // The flare count of a lens-flare type is kept within what one dynamic vertex reservation
    // of 16-bit size can hold (8 + 4 x count vertices).
    static constexpr int MAX_FLARE_COUNT = (65535 - 8) / 4;

    explicit Dazzle(uint32_t type_index);
    // The type whose name equals the name exactly; index -1 (no type) when none does.
    explicit Dazzle(const char* type_name);
    Dazzle(const Dazzle& other);
    Dazzle& operator=(const Dazzle& other);
    ~Dazzle() override = default;

    int Get_Class_Id() const override { return CLASSID_DAZZLE; }
    uint32_t Get_Dazzle_Type() const { return TypeIndex; }
    float Get_Radius() const { return Radius; }
    float Get_Scale() const { return Scale; }
    void Scale_By(float factor) { Scale *= factor; }
    uint32_t Get_Creation_Time() const { return CreationTime; }

    // ---- Type tables ----
    // Builds both tables; nothing for a null INI object or one without sections.
    static void Init_From_INI(const INIClass* ini);
    // Deletes every dazzle type and lens-flare type and empties both tables.
    static void Deinit();

    static int Get_Type_Count();
    static int Get_Type_Index(const char* name);
    // "DEFAULT" for an index that names no type.
    static const char* Get_Type_Name(uint32_t index);
    static DazzleSettingsClass* Get_Type(uint32_t index);

    static int Get_Lens_Flare_Count();
    static int Get_Lens_Flare_Index(const char* name);
    static LensFlareSettingsClass* Get_Lens_Flare(uint32_t index);

    // Puts a record at its index, growing the table; a record already there is deleted.
    static bool Add_Type(uint32_t index, DazzleSettingsClass* type);
    static bool Add_Lens_Flare(uint32_t index, LensFlareSettingsClass* flare);

    // The render-state words of the dazzle quads and lens flares, and of the halos.
    static uint32_t Get_Dazzle_Shader();
    static uint32_t Get_Halo_Shader();

private:
    uint32_t TypeIndex;
    float Intensity = 0.0f;
    float Size = 0.0f;
    Float3Class World_Direction = Float3Class(0.0f, 0.0f, 0.0f);
    Float3Class Dazzle_Color_Factor = Float3Class(1.0f, 1.0f, 1.0f);
    Float3Class Halo_Color_Factor = Float3Class(1.0f, 1.0f, 1.0f);
    float Lensflare_Factor = 1.0f;
    float Scale = 1.0f;
    float Visible_Fraction = 0.0f;
    float Radius = 0.0f;
    uint32_t CreationTime = 0;
};
