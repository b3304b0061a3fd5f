// The frame calls of the engine's top level: begin, render scenes or single objects through a
// camera, the closing flushes with the static sort list, and end.
#include "device/buffers/dynamic_buffers.h"
#include "device/stats/counted_allocation.h"
#include "device/stats/frame_statistics.h"
#include "device/textures/texture_loader.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/camera.h"
#include "engine/ov3d.h"
#include "engine/scene/render_context.h"
#include "engine/scene/scene.h"
#include "engine/scene/sorting_renderer.h"
#include "engine/scene/static_sort_list.h"
#include "foundation/profiler/profiler.h"

namespace {

// A hook that a library has not installed is null and is skipped.
void Run_Hook(void (*hook)()) {
    if (hook != nullptr) {
        hook();
    }
}

void Give_Mesh_Renderer_Camera(CameraObjClass& camera) {
    // Only a mesh renderer that installed this hook is given the camera.
    if (void (*set_camera)(CameraObjClass*) = OV3D::Get_Hooks().Mesh_Renderer_Set_Camera) {
        set_camera(&camera);
    }
}

void Clear_Target(bool clear_color, bool clear_depth, const Float3Class& color) {
    if (clear_color || clear_depth) {
        // Depth is cleared to 1.0, the far end of the 0..1 depth range set in Begin_Render, and
        // stencil to 0. With neither flag set the wrapper is not called.
        DX8Wrapper::Clear(clear_color, clear_depth, color, 1.0f, 0);
    }
}

} // namespace

int OV3D::Begin_Render(bool clear_color, bool clear_depth, const Float3Class& color,
                       void (*wait_callback)()) {
    // Before Init, the frame is skipped and reported as RESULT_OK.
    if (!Initted) {
        return RESULT_OK;
    }
    ProfileScopeClass scope("OV3D::Begin_Render");
    // The allocation counts and dynamic buffer offsets are reset before any drawing for the new
    // frame.
    Reset_Counted_Allocations();
    // The loader calls back while its pending work takes long.
    TextureLoader::Update(wait_callback);
    Reset_Dynamic_Vertex_Offsets(true);
    Reset_Dynamic_Index_Offsets(true);
    FrameStatistics::Begin_Statistics();
    // A due movie frame is copied from the front buffer before this frame's scene begins.
    Capture_Movie_Frame_If_Due();
    if (clear_color || clear_depth) {
        int width = 0;
        int height = 0;
        int bits = 0;
        bool windowed = false;
        Query_Target_Resolution(width, height, bits, windowed);
        // The viewport is set to the whole target before clearing, so the clear reaches every
        // pixel whatever viewport the last frame left.
        DX8Wrapper::Set_Viewport(0, 0, DWORD(width), DWORD(height), 0.0f, 1.0f);
        Clear_Target(clear_color, clear_depth, color);
    }
    DX8Wrapper::Begin_Scene();
    return RESULT_OK;
}

int OV3D::Render(SceneBaseClass* scene, CameraObjClass* camera, bool clear_color,
                 bool clear_depth) {
    // Without a colour argument, the clear uses black.
    return Render(scene, camera, clear_color, clear_depth, Float3Class(0.0f, 0.0f, 0.0f));
}

int OV3D::Render(SceneBaseClass* scene, CameraObjClass* camera, bool clear_color, bool clear_depth,
                 const Float3Class& color) {
    // A missing scene or camera draws nothing and still returns RESULT_OK.
    if (!Initted || scene == nullptr || camera == nullptr) {
        return RESULT_OK;
    }
    ProfileScopeClass scope("OV3D::Render");
    // The camera is updated before the context is built from it, and it is applied before the
    // clear.
    camera->On_Frame_Update();
    RenderContextClass context(*camera);
    camera->Apply();
    Clear_Target(clear_color, clear_depth, color);

    const int mode = scene->Get_Polygon_Mode();
    // A mode in POINT..FILL is written as the fill mode plus one. Any other mode leaves the
    // current fill mode in place.
    if (mode >= SceneBaseClass::POINT && mode <= SceneBaseClass::FILL) {
        DX8Wrapper::Set_DX8_Render_State(D3DRS_FILLMODE, DWORD(mode + 1));
    }
    // The ambient light goes to the wrapper and also, packed as colour bytes, to the D3D ambient
    // state.
    DX8Wrapper::Set_Scene_Ambient(scene->Get_Ambient_Light());
    DX8Wrapper::Set_DX8_Render_State(D3DRS_AMBIENT,
                                     SceneBaseClass::Color_Bytes(scene->Get_Ambient_Light()));
    Give_Mesh_Renderer_Camera(*camera);
    scene->Render(context);
    return Flush_Render(context);
}

int OV3D::Render(RenderObjectClass* object, RenderContextClass& context) {
    if (!Initted || object == nullptr) {
        return RESULT_OK;
    }
    ProfileScopeClass scope("OV3D::Render");
    {
        ProfileScopeClass update("On_Frame_Update");
        context.Camera.On_Frame_Update();
    }
    context.Camera.Apply();
    // A single object always draws solid, and lighting changes only when the context carries a
    // light environment.
    DX8Wrapper::Set_DX8_Render_State(D3DRS_FILLMODE, D3DFILL_SOLID);
    if (context.Light_Environment != nullptr) {
        DX8Wrapper::Set_Lighting(context.Light_Environment, true);
    }
    Give_Mesh_Renderer_Camera(context.Camera);
    object->Render(context);
    return Flush_Render(context);
}

int OV3D::Render_Node(const RenderNodeStruct& node) {
    return Render(node.Scene, node.Camera, node.Clear_Color, node.Clear_Depth,
                  Float3Class(node.Clear_Red, node.Clear_Green, node.Clear_Blue));
}

int OV3D::Render_Nodes(const RenderNodeStruct* nodes, int count) {
    // A count of zero or less renders nothing and returns RESULT_OK.
    for (int i = 0; i < count; ++i) {
        const int result = Render_Node(nodes[i]);
        if (result != RESULT_OK) {
            return result;
        }
    }
    return RESULT_OK;
}

int OV3D::Flush_Render(RenderContextClass& context) {
    // The order is the mesh renderer flush, the shader library flush, the static sort list, the
    // sorting renderer, and then release of the mesh renderer's empty batches. Always returns
    // RESULT_OK.
    Run_Hook(Get_Hooks().Mesh_Renderer_Flush);
    Run_Hook(Get_Hooks().Shader_Library_Flush);
    Render_Static_Sort_List(context);
    SortingRenderer::Flush();
    Run_Hook(Get_Hooks().Mesh_Renderer_Free_Empty_Batches);
    return RESULT_OK;
}

void OV3D::Render_Static_Sort_List(RenderContextClass& context) {
    if (Current_Sort_List == nullptr) {
        return;
    }
    const bool enabled = Static_Sort_Lists_Enabled;
    // The switch is saved, kept off while the list renders and clears, and then set back to the
    // caller's value.
    Static_Sort_Lists_Enabled = false;
    Current_Sort_List->Render_And_Clear(context);
    Static_Sort_Lists_Enabled = enabled;
}

int OV3D::End_Render(bool present) {
    if (!Initted) {
        return RESULT_OK;
    }
    ProfileScopeClass scope("OV3D::End_Render");
    // Sorted objects still in the queue are drawn before the scene ends.
    SortingRenderer::Flush();
    {
        ProfileScopeClass end_scene("DX8Wrapper::End_Scene");
        DX8Wrapper::End_Scene(present);
    }
    // The frame count grows only for frames ended while the engine is started.
    ++Frame_Count;
    {
        ProfileScopeClass statistics("End_Statistics");
        FrameStatistics::End_Statistics();
    }
    return RESULT_OK;
}
