// The smallest program a game would write, start to end, as the README gives it: the
// libraries' entries, the asset manager, the engine on a window, a device, a textured model file
// loaded by name from the working folder, frames rendered and read back (the texture sent to GL
// once), and a clean shut-down.

#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8_test_control.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/assets/asset_manager.h"
#include "engine/objects/camera.h"
#include "engine/ov3d.h"
#include "engine/scene/list_scene.h"
#include "math/mathlib/math_lib.h"
#include "meshes/mesh_hooks.h"
#include "shaderlib/shader_lib_hooks.h"
#include "support/pixel_requirement.h"
#include "tests/device/targa_file_builder.h"
#include "tests/meshes/renderer/renderer_models.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;

// Writes bytes to a file of the working folder (the test program's own).
void Write_File(const char* name, const std::string& bytes) {
    FILE* file = std::fopen(name, "wb");
    ASSERT_NE(file, nullptr) << name;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A 2 x 2 32-bit Targa, top row first: red on the left, green on the right.
std::string Red_Green_Targa() {
    std::string bytes = targatest::Header(targatest::Image(2, 2, 2, 32, 0x28));
    for (uint32_t pixel : {0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FF00u}) {
        test_bytes::Put32(bytes, pixel);
    }
    return bytes;
}

// "Crate.Box": a square of side 2 at the origin facing +Z, showing "crate.tga" unlit.
std::string Crate_Model() {
    renderertest::ModelDesc model_desc;
    model_desc.Container = "Crate";
    model_desc.Name = "Box";
    model_desc.Textures = {"crate.tga"};
    model_desc.Materials = {renderertest::Glowing()};
    renderertest::Square(model_desc, Float3Class(0, 0, 0), 1.0f);
    renderertest::ModelWriter writer;
    renderertest::Write_Mesh(writer, model_desc);
    const std::vector<uint8_t>& bytes = writer.Bytes_Written();
    return std::string(bytes.begin(), bytes.end());
}

// Each channel within 12 of the other's: the texels are filtered where they meet.
bool Near(uint32_t rgb, uint32_t expected) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = int((rgb >> shift) & 0xFF);
        const int b = int((expected >> shift) & 0xFF);
        if (a - b > 12 || b - a > 12) {
            return false;
        }
    }
    return true;
}

uint32_t Screen_Pixel(const Float3Class& world, const CameraObjClass& camera) {
    Float3Class device;
    camera.Project(device, world);
    const int x = int((device.x + 1.0f) * 0.5f * WIDTH);
    const int y = int((1.0f - device.y) * 0.5f * HEIGHT);
    const d3d8core::ScreenImage* screen = d3d8core::Screen(DX8Wrapper::Peek_D3D_Device());
    if (screen == nullptr || screen->width < UINT(WIDTH) || screen->height < UINT(HEIGHT)) {
        ADD_FAILURE() << "no screen";
        return 0;
    }
    return screen->At(UINT(x), UINT(y)) & 0xFFFFFFu;
}

class FirstProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PIXELS();
        // The machine this program runs on: one software card with one mode.
        d3d8core::Reset_Stand_In();
        D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
        adapter.modes = {D3DDISPLAYMODE{UINT(WIDTH), UINT(HEIGHT), 60, D3DFMT_X8R8G8B8}};
        adapter.desktop = adapter.modes[0];
        D3D8_Set_Adapters({adapter});
        Write_File("crate.tga", Red_Green_Targa());
        Write_File("crate.ovm", Crate_Model());
        previous_sink_ = win32::Set_Debug_Output_Sink(
            [this](const std::string& text) { debug_output_ += text; });
    }
    void TearDown() override {
        win32::Set_Debug_Output_Sink(previous_sink_);
        std::remove("crate.tga");
        std::remove("crate.ovm");
        d3d8core::Reset_Stand_In();
        D3D8_Reload_Adapters();
    }

    std::string debug_output_;
    win32::DebugOutputSink previous_sink_;
};

TEST_F(FirstProgramTest, StartsLoadsATexturedModelDrawsItAndShutsDown) {
    // ---- The program ----
    MathLibClass::Init();
    Install_Mesh_Hooks();
    Install_Shader_Library_Hooks();
    auto* assets = new OV3DAssetManager;
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x6A3E));
    ASSERT_EQ(OV3D::Init(window), OV3D::RESULT_OK);
    EXPECT_EQ(debug_output_.find("OV3D::Init"), std::string::npos) << debug_output_;
    ASSERT_EQ(OV3D::Select_Device(0, WIDTH, HEIGHT, 32, 1, false), OV3D::RESULT_OK);
    ASSERT_TRUE(assets->Load_3D_Assets("crate.ovm"));
    RenderObjectClass* crate = assets->Create_Render_Obj("Crate.Box");
    ASSERT_NE(crate, nullptr);
    auto* scene = new ListSceneClass;
    scene->Add_Render_Object(crate);
    auto* camera = new CameraObjClass;
    Mat34Class eye = Mat34Class::IDENTITY;
    eye.Set_Translation(Float3Class(0, 0, 10));
    camera->Set_Transform(eye);

    // Frames until the texture has come in from the loader thread (the placeholder till then).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    uint32_t left = 0;
    uint32_t right = 0;
    do {
        OV3D::Begin_Render(true, true, Float3Class(0, 0, 1));
        OV3D::Render(scene, camera);
        OV3D::End_Render();
        left = Screen_Pixel(Float3Class(-0.5f, 0, 0), *camera);
        right = Screen_Pixel(Float3Class(0.5f, 0, 0), *camera);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while ((!Near(left, 0xFF0000u) || !Near(right, 0x00FF00u)) &&
             std::chrono::steady_clock::now() < give_up);
    EXPECT_TRUE(Near(left, 0xFF0000u)) << std::hex << left << ", the left half of the crate";
    EXPECT_TRUE(Near(right, 0x00FF00u)) << std::hex << right << ", the right half of the crate";
    const uint32_t above = Screen_Pixel(Float3Class(0, 1.5f, 0), *camera);
    EXPECT_TRUE(Near(above, 0x0000FFu)) << std::hex << above << ", above the crate";
    // Once the texture is in, the same frames send nothing more to GL.
    const uint64_t uploads = d3d8core::Pixel_Stats(DX8Wrapper::Peek_D3D_Device()).uploads;
    for (int frame = 0; frame < 3; ++frame) {
        OV3D::Begin_Render(true, true, Float3Class(0, 0, 1));
        OV3D::Render(scene, camera);
        OV3D::End_Render();
    }
    EXPECT_EQ(d3d8core::Pixel_Stats(DX8Wrapper::Peek_D3D_Device()).uploads, uploads);
    EXPECT_TRUE(Near(Screen_Pixel(Float3Class(-0.5f, 0, 0), *camera), 0xFF0000u));

    crate->Release_Ref();
    scene->Release_Ref();
    camera->Release_Ref();
    EXPECT_EQ(OV3D::Shutdown(), OV3D::RESULT_OK);
    delete assets;
    MathLibClass::Shutdown();

    // ---- Nothing is left behind ----
    EXPECT_EQ(OV3DAssetManager::Get_Instance(), nullptr);
    EXPECT_FALSE(DX8Wrapper::Is_Initialized());
    EXPECT_EQ(d3d8core::Live_Objects(), 0);
    EXPECT_EQ(debug_output_.find("OV3D::Init"), std::string::npos) << debug_output_;
}

} // namespace
