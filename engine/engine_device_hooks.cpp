/*
 * Puts the engine's entries into the device layer's resource hooks, registers the sorting renderer
 * as the triangle sorter and writes the texture settings.
 */
#include "engine/engine_device_hooks.h"

#include "device/wrapper/dx8_wrapper.h"
#include "engine/base/engine_settings.h"
#include "engine/objects/box_render_obj.h"
#include "engine/ov3d.h"
#include "engine/scene/sorting_renderer.h"

void Install_Engine_Device_Hooks() {
    // The current hooks are copied, changed and set back, so entries installed elsewhere, such as
    // the texture hooks, are kept.
    DeviceResourceHooksStruct hooks = DX8Wrapper::Get_Resource_Hooks();
    hooks.Box_Material_Init = Init_Box_Material;
    hooks.Sorting_Renderer_Deinit = SortingRenderer::Deinit;
    hooks.Box_Material_Shutdown = Shutdown_Box_Material;
    hooks.Invalidate_Textures = OV3D::Invalidate_Textures;
    hooks.Invalidate_Mesh_Cache = OV3D::Invalidate_Mesh_Cache;
    DX8Wrapper::Set_Resource_Hooks(hooks);
    SortingRenderer::Register_Triangle_Sorter();
    EngineSettings::Write_Texture_Settings();
}
