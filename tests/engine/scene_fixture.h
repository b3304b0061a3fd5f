#pragma once
// Fixture for frames through the engine: OV3D started on the stand-in's software card at one
// display mode with the program's hooks, a camera, a list scene, and a test quad object whose
// triangles sit in system-memory buffers, drawn at once or handed to the sorting renderer. The
// presented screen is read back. Pixel tests skip where no GL context can be made, except under
// CI.

#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8_test_control.h"
#include "device/buffers/index_buffers.h"
#include "device/buffers/vertex_buffers.h"
#include "device/state/shader_bits.h"
#include "device/wrapper/d3d8_library.h"
#include "device/wrapper/dx8_window.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/animation/hanim.h"
#include "engine/assets/asset_manager.h"
#include "engine/library_entries.h"
#include "engine/objects/animated_render_obj.h"
#include "engine/objects/box_render_obj.h"
#include "engine/objects/camera.h"
#include "engine/ov3d.h"
#include "engine/scene/list_scene.h"
#include "engine/scene/sorting_renderer.h"
#include "foundation/files/memory_file.h"
#include "math/matrix/mat44.h"
#include "model_file_builder.h"
#include "support/pixel_requirement.h"
#include "support/render_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace scenetest {

constexpr int VIEW_WIDTH = 320;
constexpr int VIEW_HEIGHT = 240;

// A square of side 2 x half size in its local XY plane, facing +Z, of one ARGB colour. Opaque
// quads write depth; translucent ones blend by their alpha, write no depth and go through the
// sorting renderer.
class QuadObjClass : public RenderObjectClass {
public:
    QuadObjClass(uint32_t argb, float half_size, bool translucent, bool fogged = false)
        : HalfSize(half_size), Vertices(new SystemVertexBufferClass(4)),
          Indices(new SystemIndexBufferClass(6)) {
        Set_Translucent(translucent);
        ShaderBitsClass shader;
        shader.Set_Texturing(0);
        shader.Set_Primary_Gradient(ShaderBitsClass::GRADIENT_MODULATE);
        shader.Set_Fog_Func(fogged ? ShaderBitsClass::FOG_SCENE : ShaderBitsClass::FOG_OFF);
        shader.Set_Cull_Mode(1);
        if (translucent) {
            shader.Set_Src_Blend_Func(ShaderBitsClass::SRC_SRC_ALPHA);
            shader.Set_Dst_Blend_Func(ShaderBitsClass::DST_INV_SRC_ALPHA);
            shader.Set_Depth_Mask(0);
        } else {
            shader.Set_Src_Blend_Func(ShaderBitsClass::SRC_ONE);
            shader.Set_Dst_Blend_Func(ShaderBitsClass::DST_ZERO);
            shader.Set_Depth_Mask(1);
        }
        Shader = shader;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        {
            VertexBufferWriteLockClass lock(Vertices);
            auto* out = reinterpret_cast<DynamicVertexStruct*>(lock.Get_Vertex_Array());
            for (int i = 0; i < 4; ++i) {
                out[i] = DynamicVertexStruct{corners[i][0] * half_size,
                                             corners[i][1] * half_size,
                                             0.0f,
                                             0.0f,
                                             0.0f,
                                             1.0f,
                                             argb,
                                             0.0f,
                                             0.0f,
                                             0.0f,
                                             0.0f};
            }
        }
        {
            IndexBufferWriteLockClass lock(Indices);
            const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
            std::memcpy(lock.Get_Index_Array(), triangles, sizeof triangles);
        }
    }
    ~QuadObjClass() override {
        Vertices->Release_Ref();
        Indices->Release_Ref();
    }
    RenderObjectClass* Clone() const override { return nullptr; }
    void Get_Local_Bounding_Sphere(BallClass& out) const override {
        out = BallClass(Float3Class(0, 0, 0), HalfSize * 1.4142136f);
    }
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override {
        out = CenterBoxClass(Float3Class(0, 0, 0), Float3Class(HalfSize, HalfSize, 0.0f));
    }
    void Render(RenderContextClass& /*context*/) override {
        DX8Wrapper::Set_Transform(D3DTS_WORLD, Mat44Class(Get_Transform()));
        DX8Wrapper::Set_Shader(Shader);
        // The boxes' material: lighting off, the vertex colours shown.
        DX8Wrapper::Set_Material(Peek_Box_Material());
        DX8Wrapper::Set_Texture(0, nullptr);
        DX8Wrapper::Set_Vertex_Buffer(Vertices);
        DX8Wrapper::Set_Index_Buffer(Indices, 0);
        if (Is_Translucent() != 0) {
            SortingRenderer::Insert_Triangles(Get_World_Bounding_Sphere(), 0, 2, 0, 4);
        } else {
            DX8Wrapper::Draw_Triangles(0, 2, 0, 4);
        }
        ++Renders;
    }

    int Renders = 0;

private:
    float HalfSize;
    ShaderBitsClass Shader;
    VertexBufferBaseClass* Vertices;
    IndexBufferBaseClass* Indices;
};

// A transform at a position, rotation identity (facing +Z).
inline Mat34Class At(float x, float y, float z) {
    Mat34Class m = Mat34Class::IDENTITY;
    m.Set_Translation(Float3Class(x, y, z));
    return m;
}

class SceneTest : public ::testing::Test {
protected:
    // With pixels the test needs a GL context: skipped without one, failed under CI. The display
    // has 32 or 16 bits per pixel.
    void Start(bool need_pixels, int bits = 32) {
        if (need_pixels) {
            REQUIRE_PIXELS();
        }
        d3d8core::Reset_Stand_In();
        // Without pixels the device only validates and records, which is quicker.
        d3d8core::Set_Pixels_Off(!need_pixels);
        test_support::Install_Render_Hooks();
        // The engine starts whole: nothing for OV3D::Init to report.
        EXPECT_EQ(Missing_Library_Entries(), "");
        D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
        const D3DDISPLAYMODE mode{UINT(VIEW_WIDTH), UINT(VIEW_HEIGHT), 60,
                                  bits == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8};
        adapter.modes = {mode};
        adapter.desktop = mode;
        D3D8Library::Restore_Defaults();
        DX8Window::Forget(Window());
        D3D8_Set_Adapters({adapter});
        ASSERT_EQ(OV3D::Init(Window()), OV3D::RESULT_OK);
        started_ = true;
        ASSERT_EQ(OV3D::Select_Device_By_Name(adapter.identifier.Description, VIEW_WIDTH,
                                              VIEW_HEIGHT, bits, 1, false),
                  OV3D::RESULT_OK);
        DX8Window::Set_Position(Window(), false, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, 0);
        OV3D::Set_Collision_Box_Display_Mask(0xFF);
        Camera = new CameraObjClass;
        Camera->Set_Transform(At(0.0f, 0.0f, 10.0f));
        Scene = new ListSceneClass;
        Scene->Set_Ambient_Light(Float3Class(1.0f, 1.0f, 1.0f));
    }

    void TearDown() override {
        if (Scene != nullptr) {
            Scene->Release_Ref();
        }
        if (Camera != nullptr) {
            Camera->Release_Ref();
        }
        if (started_) {
            OV3D::Stop_Movie_Capture();
            OV3D::Shutdown();
        }
        OV3D::Set_Collision_Box_Display_Mask(0);
        OV3D::Set_Sync_Time(0);
        d3d8core::Set_Pixels_Off(false);
        d3d8core::Reset_Stand_In();
        D3D8_Reload_Adapters();
    }

    static HWND Window() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5CE4E)); }

    // Adds the object to the scene and drops the caller's reference.
    template <typename T> T* Add(T* object, const Mat34Class& transform) {
        object->Set_Transform(transform);
        Scene->Add_Render_Object(object);
        object->Release_Ref();
        return object;
    }

    // Loads the file (the arm of anim_fixtures, its "Arm.Long" and an HModel "Robot" on the arm)
    // and adds the robot at (-1, -4, 0), looping "Arm.Long" from sync time 1000: the hand rests at
    // (0, -2) of the world and frame f moves it f along world Y. Null when the file gives neither.
    RenderObjectClass* Add_Looping_Robot(OV3DAssetManager& manager,
                                         const model_file::Builder& file) {
        MemoryFileClass bytes(file.Bytes());
        EXPECT_TRUE(manager.Load_3D_Assets(bytes));
        RenderObjectClass* robot = manager.Create_Render_Obj("Robot");
        HAnimClass* anim = manager.Get_HAnim("Arm.Long");
        EXPECT_NE(robot, nullptr);
        EXPECT_NE(anim, nullptr);
        if (robot == nullptr || anim == nullptr) {
            if (robot != nullptr) {
                robot->Release_Ref();
            }
            if (anim != nullptr) {
                anim->Release_Ref();
            }
            return nullptr;
        }
        Add(robot, At(-1.0f, -4.0f, 0.0f));
        OV3D::Set_Sync_Time(1000);
        robot->Set_Animation(anim, 0.0f, AnimatedRenderObjClass::PLAY_LOOP);
        anim->Release_Ref();
        return robot;
    }

    // One frame cleared to the colour and presented.
    void Frame(const Float3Class& clear = Float3Class(0, 0, 0)) {
        OV3D::Begin_Render(true, true, clear);
        OV3D::Render(Scene, Camera);
        OV3D::End_Render(true);
    }

    // The presented pixel (RGB) at a view position.
    static uint32_t Pixel(int x, int y) {
        const d3d8core::ScreenImage* screen = d3d8core::Screen(DX8Wrapper::Peek_D3D_Device());
        if (screen == nullptr || screen->width < UINT(VIEW_WIDTH) ||
            screen->height < UINT(VIEW_HEIGHT)) {
            ADD_FAILURE() << "no screen";
            return 0;
        }
        return screen->At(UINT(x), UINT(y)) & 0xFFFFFFu;
    }

    // Where the camera projects a world point, in view pixels.
    void Pixel_Of(const Float3Class& world, int& x, int& y) const {
        Float3Class device;
        Camera->Project(device, world);
        x = int((device.x + 1.0f) * 0.5f * VIEW_WIDTH);
        y = int((1.0f - device.y) * 0.5f * VIEW_HEIGHT);
    }

    CameraObjClass* Camera = nullptr;
    ListSceneClass* Scene = nullptr;
    bool started_ = false;
};

inline int Red(uint32_t rgb) {
    return int((rgb >> 16) & 0xFF);
}
inline int Green(uint32_t rgb) {
    return int((rgb >> 8) & 0xFF);
}
inline int Blue(uint32_t rgb) {
    return int(rgb & 0xFF);
}

} // namespace scenetest
