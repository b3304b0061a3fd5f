#pragma once
// A dazzle: a glare placed in the world (a star, a lamp, an engine glow) drawn in screen space.
// How each kind looks is a named type read once from "DAZZLE.INI"; the type tables and the two
// shared render-state words are statics of this class.

#include "engine/objects/render_object_base.h"
#include "math/vector/float3.h"
#include "math/vector/float4.h"
#include "meshes/dazzle/dazzle_types.h"

#include <cstdint>

class CameraObjClass;
class Mat44Class;
class DazzleOcclusionHandlerClass;
class DazzleVisibleListClass;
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

    RenderObjectClass* Clone() const override;
    int Get_Class_Id() const override { return CLASSID_DAZZLE; }
    // Blink, intensity, size and occlusion for this frame; links the dazzle into the current
    // visible list when anything of it shows.
    void Render(RenderContextClass& context) override;
    // A camera-facing quad into the occlusion raster of a mode-0 visibility pass.
    void Render_Visibility(RenderContextClass& context) override;
    // Also turns the type's direction into the world.
    void Set_Transform(const Mat34Class& transform) override;
    void Get_Local_Bounding_Sphere(BallClass& out) const override;
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override;
    void Scale(float factor) override { ScaleFactor *= factor; }
    PersistObjectFactoryClass* Get_Factory() const override;

    // The dazzle, halo and lens-flare quads in screen space (called by the visible list).
    void Draw_Quads(CameraObjClass& camera);
    // At the head of the list's chain for its type, with a reference held by the list; false
    // when already listed or the list has no chain for the type.
    bool Add_To_Visible_List(DazzleVisibleListClass& list);

    uint32_t Get_Dazzle_Type() const { return TypeIndex; }
    float Get_Radius() const { return Radius; }
    float Get_Scale() const { return ScaleFactor; }
    uint32_t Get_Creation_Time() const { return CreationTime; }
    float Get_Intensity() const { return Intensity; }
    float Get_Size() const { return Size; }
    float Get_Halo_Intensity() const { return HaloIntensity; }
    float Get_Visible_Fraction() const { return Visible_Fraction; }
    const Float4Class& Get_Projected_Position() const { return Projected_Position; }
    const Float3Class& Get_World_Direction() const { return World_Direction; }
    bool Is_In_Visible_List() const { return InVisibleList; }
    void Set_Dazzle_Color_Factor(const Float3Class& factor) { Dazzle_Color_Factor = factor; }
    void Set_Halo_Color_Factor(const Float3Class& factor) { Halo_Color_Factor = factor; }
    void Set_Lensflare_Factor(float factor) { Lensflare_Factor = factor; }

    // The list Render links visible dazzles into (null: none).
    static void Set_Current_Visible_List(DazzleVisibleListClass* list);
    static DazzleVisibleListClass* Get_Current_Visible_List();
    // Null reinstalls the default handler (the scene's point visibility).
    static void Install_Visibility_Handler(DazzleOcclusionHandlerClass* handler);
    static DazzleOcclusionHandlerClass* Get_Visibility_Handler();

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
    friend class DazzleVisibleListClass;

    // This frame's position after projection and the divide by w; false when the dazzle is at or
    // behind the camera's plane.
    bool Project_Position(const Mat44Class& view);

    Dazzle* Next_Visible = nullptr;
    uint32_t TypeIndex;
    float Intensity = 0.0f;
    float Size = 0.0f;
    float HaloIntensity = 0.0f;
    float Distance_Sqr = 0.0f;
    Float4Class Projected_Position = Float4Class(0.0f, 0.0f, 0.0f, 1.0f);
    Float3Class Screen_Position = Float3Class(0.0f, 0.0f, 0.0f);
    Float3Class World_Direction = Float3Class(0.0f, 0.0f, 0.0f);
    Float3Class Dazzle_Color_Factor = Float3Class(1.0f, 1.0f, 1.0f);
    Float3Class Halo_Color_Factor = Float3Class(1.0f, 1.0f, 1.0f);
    float Lensflare_Factor = 1.0f;
    float ScaleFactor = 1.0f;
    float Visible_Fraction = 0.0f;
    bool InVisibleList = false;
    float Radius = 0.0f;
    uint32_t CreationTime = 0;
};
