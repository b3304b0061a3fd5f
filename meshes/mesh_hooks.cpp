/*
 * Plugs the mesh code into the device layer and the engine by filling their hook tables with mesh
 * functions. It first declares the names of all fifteen entries. It then reads each hook struct,
 * sets its fields and writes it back. Finally it appends the mesh and lens-flare loaders to the
 * prototype loader list.
 */
#include "meshes/mesh_hooks.h"

#include "device/wrapper/dx8_wrapper.h"
#include "engine/assets/prototype_loader_list.h"
#include "engine/library_entries.h"
#include "engine/ov3d.h"
#include "meshes/dazzle/dazzle.h"
#include "meshes/dazzle/dazzle_loader.h"
#include "meshes/lighting_material.h"
#include "meshes/loading/mesh_prototype.h"
#include "meshes/point_sprite_group.h"
#include "meshes/renderer/mesh_renderer.h"
#include "meshes/renderer_2d/renderer_2d.h"
#include "meshes/shatter/mesh_shatter.h"

namespace {

// Adapts four edge coordinates to the RectClass that Renderer2DClass takes, so it can fill the
// device's Set_Screen_Rect hook.
void Set_Screen_Rect(float left, float top, float right, float bottom) {
    Renderer2DClass::Set_Screen_Rect(RectClass(left, top, right, bottom));
}

} // namespace

void Install_Mesh_Hooks() {
    Declare_Library_Entries(
        "the meshes", "Install_Mesh_Hooks",
        {DEVICE_HOOK_ENTRY(Mesh_Renderer_Init), DEVICE_HOOK_ENTRY(Lighting_Presets_Init),
         DEVICE_HOOK_ENTRY(Point_Sprites_Init), DEVICE_HOOK_ENTRY(Shatter_Init),
         DEVICE_HOOK_ENTRY(Shatter_Shutdown), DEVICE_HOOK_ENTRY(Point_Sprites_Shutdown),
         DEVICE_HOOK_ENTRY(Lighting_Presets_Shutdown), DEVICE_HOOK_ENTRY(Mesh_Renderer_Shutdown),
         DEVICE_HOOK_ENTRY(Set_Screen_Rect), ENGINE_HOOK_ENTRY(Init_Dazzle_Types),
         ENGINE_HOOK_ENTRY(Deinit_Dazzle_Types), ENGINE_HOOK_ENTRY(Invalidate_Mesh_Renderer),
         ENGINE_HOOK_ENTRY(Mesh_Renderer_Set_Camera), ENGINE_HOOK_ENTRY(Mesh_Renderer_Flush),
         ENGINE_HOOK_ENTRY(Mesh_Renderer_Free_Empty_Batches)});
    // Reading the current hooks first keeps every field not set here as it was.
    DeviceResourceHooksStruct device = DX8Wrapper::Get_Resource_Hooks();
    device.Mesh_Renderer_Init = DX8MeshRenderer::Init;
    device.Lighting_Presets_Init = LightingMaterialClass::Init_Presets;
    device.Point_Sprites_Init = PointSpriteGroupClass::Init;
    device.Shatter_Init = MeshShatterClass::Init;
    device.Shatter_Shutdown = MeshShatterClass::Shutdown;
    device.Point_Sprites_Shutdown = PointSpriteGroupClass::Shutdown;
    device.Lighting_Presets_Shutdown = LightingMaterialClass::Shutdown_Presets;
    device.Mesh_Renderer_Shutdown = DX8MeshRenderer::Shutdown;
    device.Set_Screen_Rect = Set_Screen_Rect;
    DX8Wrapper::Set_Resource_Hooks(device);

    // The engine hooks follow the same read, modify and write order.
    EngineHooksStruct engine = OV3D::Get_Hooks();
    engine.Init_Dazzle_Types = Dazzle::Init_From_INI;
    engine.Deinit_Dazzle_Types = Dazzle::Deinit;
    engine.Invalidate_Mesh_Renderer = DX8MeshRenderer::Invalidate;
    engine.Mesh_Renderer_Set_Camera = DX8MeshRenderer::Set_Camera;
    engine.Mesh_Renderer_Flush = DX8MeshRenderer::Flush;
    engine.Mesh_Renderer_Free_Empty_Batches = DX8MeshRenderer::Free_Empty_Batches;
    OV3D::Set_Hooks(engine);

    // Both rows are appended after any rows already in the list.
    PrototypeLoaderListClass::Append({0x000, "mesh", Load_Mesh_Prototype});
    PrototypeLoaderListClass::Append(
        {DazzleAssetLoaderClass::CHUNK_ID, "lens flare", DazzleAssetLoaderClass::Load});
}
