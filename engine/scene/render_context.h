#pragma once
// What one render pass carries down the render-object tree: the camera, the lights, a stack of
// extra material passes and a stack of override flag words. A visibility pass also carries its
// mode and rasterizers. Lives on the caller's stack for one render call.

#include "engine/occlusion/occlusion_raster.h"

#include <cstdint>

class CameraObjClass;
class Mat44Class;
class RefCountedClass;
class RenderLightSetClass;
class VisibilityMaskClass;
struct LightEnvironmentStruct;

class RenderContextClass {
public:
    static constexpr int MAX_MATERIAL_PASSES = 31;
    // The base entry (0) and 31 pushes.
    static constexpr int MAX_OVERRIDE_FLAGS = 32;

    // Visibility modes of a visibility pass.
    static constexpr int VISIBILITY_OCCLUSION_RASTER = 0;
    static constexpr int VISIBILITY_MASK_RASTERIZER = 1;

    explicit RenderContextClass(CameraObjClass& camera);
    // A visibility pass (Render_Visibility).
    RenderContextClass(CameraObjClass& camera, int visibility_mode);
    // Passes still on the stack are released.
    ~RenderContextClass();
    RenderContextClass(const RenderContextClass&) = delete;
    RenderContextClass& operator=(const RenderContextClass&) = delete;

    // ---- Material passes (each a MaterialPassClass of the mesh library, referenced) ----
    // A pass past the 31st is not stored: only counted, and the matching pop only uncounts it.
    void Push_Material_Pass(RefCountedClass* pass);
    void Pop_Material_Pass();
    int Get_Material_Pass_Count() const { return MaterialPassCount; }
    // No reference added.
    RefCountedClass* Get_Material_Pass(int index) const;

    // ---- Override flag words ----
    // A push past the 31st is counted and not stored; the matching pop uncounts it.
    void Push_Override_Flags(uint32_t flags);
    void Pop_Override_Flags();
    // The current entry; the base entry holds 0.
    uint32_t* Peek_Override_Flags() { return &OverrideFlags[OverrideIndex]; }

    bool Is_Visibility_Pass() const { return VisibilityPass; }

    // Not referenced.
    CameraObjClass& Camera;
    // Applied by OV3D::Render of one object when set (DX8Wrapper::Set_Lighting).
    const LightEnvironmentStruct* Light_Environment = nullptr;
    // The shader library's light set; null unless the engine's user sets it.
    RenderLightSetClass* Light_Set = nullptr;
    // While override flag 8 is set: the projector's 4x4 projection matrix, which shader meshes
    // keep for their projected-texture pass. Not owned.
    const Mat44Class* Override_Projection = nullptr;
    // Of a visibility pass: 0 draws into the occlusion raster, 1 into the mask rasterizer.
    int Visibility_Mode = VISIBILITY_OCCLUSION_RASTER;
    OcclusionRasterClass* Occlusion_Raster = nullptr;
    VisibilityMaskClass* Mask_Rasterizer = nullptr;

private:
    RefCountedClass* MaterialPasses[MAX_MATERIAL_PASSES] = {};
    int MaterialPassCount = 0;
    int MaterialPassOverflow = 0;
    uint32_t OverrideFlags[MAX_OVERRIDE_FLAGS] = {};
    int OverrideIndex = 0;
    int OverrideOverflow = 0;
    bool VisibilityPass = false;
};
