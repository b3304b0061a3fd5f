// One texture bit depth: the device layer's, which its registry values load and store, read and
// written through OV3D and followed by the texture format fallback.
#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8_test_control.h"
#include "device/textures/texture_formats.h"
#include "device/wrapper/d3d8_library.h"
#include "device/wrapper/dx8_window.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"
#include "support/render_hooks.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The one registry key every case writes and then reads back. Each case's first save overwrites
// what the case before it stored, so no case sees an earlier case's depth.
constexpr const char* KEY = "Software\\Orvane Studios\\Valdrenn\\TextureDepth";

HWND Test_Window() {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7E47));
}

// OV3D started on a software card of one 32-bit display mode.
class OV3DTextureDepthTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d8core::Reset_Stand_In();
        d3d8core::Set_Pixels_Off(true);
        test_support::Install_Render_Hooks();
        // The adapter offers exactly one display mode, 640x480 at 32 bits. The stored device below
        // asks for that same mode, so Query_Resolution must report 32 bits whatever texture depth
        // is stored.
        D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
        // A stored device is found by its name.
        std::snprintf(adapter.identifier.Description, sizeof adapter.identifier.Description,
                      "Texture Depth Card");
        const D3DDISPLAYMODE mode{640, 480, 60, D3DFMT_X8R8G8B8};
        adapter.modes = {mode};
        adapter.desktop = mode;
        // Library defaults and any window state kept under the test handle are cleared before the
        // adapters are set and OV3D starts. This way nothing left by an earlier test reaches Init.
        D3D8Library::Restore_Defaults();
        DX8Window::Forget(Test_Window());
        D3D8_Set_Adapters({adapter});
        ASSERT_EQ(OV3D::Init(Test_Window()), OV3D::RESULT_OK);
    }
    void TearDown() override {
        OV3D::Shutdown();
        // The texture depth is put back to 16 after Shutdown, because the last case leaves it at
        // 32 and the next test would otherwise start there.
        DX8Wrapper::Set_Texture_Bit_Depth(16);
        d3d8core::Set_Pixels_Off(false);
        d3d8core::Reset_Stand_In();
        D3D8_Reload_Adapters();
    }
};

TEST_F(OV3DTextureDepthTest, TheRegistryDepthIsTheOneTexturesUseAndTheOneStored) {
    // Each case gives the depth written to the registry, the depth read back, and the formats the
    // fallback returns for 32-bit opaque and alpha requests. It also gives a depth set afterwards,
    // which the second save must store. For example, a stored 24 is read as 16, so X8R8G8B8 falls
    // back to R5G6B5 and A8R8G8B8 to A4R4G4B4.
    struct Case {
        int stored;
        int depth;
        TextureFormatType opaque;
        TextureFormatType alpha;
        int set_then_saved;
    } cases[] = {
        {32, 32, TF_X8R8G8B8, TF_A8R8G8B8, 16},
        {16, 16, TF_R5G6B5, TF_A4R4G4B4, 32},
        // Neither 16 nor 32: 16.
        {24, 16, TF_R5G6B5, TF_A4R4G4B4, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The texture depth is the last argument. Every other value stays the same across cases,
        // so only the depth differs between them.
        ASSERT_EQ(OV3D::Save_Device_To_Registry(KEY, 0, 640, 480, 32, 0, c.stored),
                  OV3D::RESULT_OK);
        ASSERT_EQ(OV3D::Select_Device_From_Registry(KEY, false), OV3D::RESULT_OK);
        int width = 0, height = 0, bits = 0;
        bool windowed = true;
        // Bits must stay 32 even when the texture depth is 16: the display depth and the texture
        // depth are held apart.
        OV3D::Query_Resolution(width, height, bits, windowed);
        ASSERT_EQ(bits, 32);
        EXPECT_EQ(OV3D::Get_Texture_Bit_Depth(), c.depth);
        EXPECT_EQ(Get_Supported_Texture_Format(TF_X8R8G8B8, false), c.opaque);
        EXPECT_EQ(Get_Supported_Texture_Format(TF_A8R8G8B8, false), c.alpha);

        // The depth is set through OV3D and read through DX8Wrapper, so both layers must see one
        // value. Each case sets a depth different from the one it loaded, which shows that the
        // later save stores the current value and not the loaded one.
        OV3D::Set_Texture_Bit_Depth(c.set_then_saved);
        EXPECT_EQ(DX8Wrapper::Get_Texture_Bit_Depth(), c.set_then_saved);
        ASSERT_EQ(OV3D::Save_Current_Device_To_Registry(KEY), OV3D::RESULT_OK);
        int saved = 0;
        // Only the last out-parameter, the texture depth, is asked for; the others are passed as
        // null.
        ASSERT_TRUE(OV3D::Load_Device_From_Registry(KEY, nullptr, 0, nullptr, nullptr, nullptr,
                                                    nullptr, &saved));
        EXPECT_EQ(saved, c.set_then_saved);
    }
}

} // namespace
