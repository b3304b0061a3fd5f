/*
 * Tests one simulated card through creation, release, re-selection, reset and shutdown, comparing
 * the resource hooks each step fires against the fixed name lists below. Other tests check what a
 * reset does. Cached render, stage, transform and shader states are forgotten and sent again. Swap
 * intervals and back buffer sizes are kept to what the caps and display modes allow. A lost device
 * is reset only once Direct3D allows it, and a render target is given up. Texture creation short
 * of video memory releases idle textures and retries once.
 */
#include "device_test_adapters.h"

#include "device/caps/device_caps.h"
#include "engine/objects/box_render_obj.h"
#include "meshes/lighting_material.h"
#include "meshes/point_sprite_group.h"
#include "meshes/renderer/mesh_renderer.h"
#include "shaderlib/shd_library.h"

#include <algorithm>

namespace {

using namespace device_test;
using Names = std::vector<std::string>;

// Creation fires these hooks in exactly this order.
const Names CREATION_HOOKS = {
    "MissingTexture::Init",        "Init_Texture_Filters",   "DX8MeshRenderer::Init",
    "ShdLibraryClass::Init",       "Init_Box_Material",      "LightingMaterialClass::Init_Presets",
    "PointSpriteGroupClass::Init", "MeshShatterClass::Init", "TextureLoader::Init",
};

// Release fires these hooks mostly in the reverse of creation order. The texture loader goes
// first, and SortingRenderer::Deinit has no counterpart in the creation list.
const Names RELEASE_HOOKS = {
    "TextureLoader::Deinit",
    "SortingRenderer::Deinit",
    "Release_Dynamic_Vertex_Buffers",
    "Release_Dynamic_Index_Buffers",
    "MeshShatterClass::Shutdown",
    "PointSpriteGroupClass::Shutdown",
    "LightingMaterialClass::Shutdown_Presets",
    "Shutdown_Box_Material",
    "ShdLibraryClass::Shutdown",
    "DX8MeshRenderer::Shutdown",
    "MissingTexture::Shutdown",
};

// Hook names with "|" where the device's Reset ran.
const Names RESET_HOOKS = {
    "OV3D::Invalidate_Textures",
    "Release_Dynamic_Vertex_Buffers",
    "Release_Dynamic_Index_Buffers",
    "TextureRecreateList::Release_Textures",
    "ShdLibraryClass::Shutdown_Shader_Classes",
    "|",
    "ShdLibraryClass::Init_Shader_Classes",
    "TextureRecreateList::Recreate_Textures",
};

// Replaces the base log callback with one that also writes "|" wherever the device's reset counter
// has moved since the previous hook.
class DX8DeviceLifecycleTest : public DeviceLayerTest {
protected:
    void SetUp() override {
        DeviceLayerTest::SetUp();
        // Notes where the device's Reset falls among the hooks.
        ResourceHookLog::Install(
            [](const char* name, void* context) {
                // The context is this fixture, passed at install time, so the callback can reach
                // Hooks and Seen_Resets.
                auto* self = static_cast<DX8DeviceLifecycleTest*>(context);
                IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
                // With no device there is no counter to read, so Seen_Resets itself is used and no
                // marker can appear.
                const unsigned resets =
                    device != nullptr ? d3d8core::State(device)->resets : self->Seen_Resets;
                // The counter is read before the name is pushed, so the marker lands between
                // hooks. In a reset, Shutdown_Shader_Classes still sees 0. The device's Reset then
                // moves the counter to 1, so Init_Shader_Classes sees 1 against 0, and "|" is
                // pushed before it, matching RESET_HOOKS.
                if (resets != self->Seen_Resets) {
                    self->Hooks.push_back("|");
                    self->Seen_Resets = resets;
                }
                self->Hooks.push_back(name);
            },
            this);
    }

    // Selects 800x600 at the given depth, full screen unless windowed is nonzero.
    void Create(int bits = 32, int windowed = 0) {
        Start({Standard_Adapter("Card")});
        ASSERT_TRUE(DX8Wrapper::Select_Device(0, 800, 600, bits, windowed, false));
        ASSERT_NE(DX8Wrapper::Peek_D3D_Device(), nullptr);
        // A new device counts resets from 0, while an earlier loop pass may have left Seen_Resets
        // higher. Without this line a stray marker would appear.
        Seen_Resets = 0;
        // Drains the creation hooks, so each test sees only the hooks its own calls fire.
        Take_Hooks();
    }

    static const d3d8core::DeviceState& Device_State() {
        return *d3d8core::State(DX8Wrapper::Peek_D3D_Device());
    }

    unsigned Seen_Resets = 0;
};

// Starts first and drains Start's hooks, so only what Select_Device fires is compared.
TEST_F(DX8DeviceLifecycleTest, CreationBuildsTheResourcesInOrder) {
    Start({Standard_Adapter("Card")});
    Take_Hooks();
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 800, 600, 32, 0, false));
    EXPECT_EQ(Take_Hooks(), CREATION_HOOKS);
    EXPECT_TRUE(DX8MeshRenderer::Has_Skinned_List());
    EXPECT_TRUE(ShdLibraryClass::Is_Initialized());
    EXPECT_TRUE(Is_Box_Material_Ready());
    // Preset 0 must draw its diffuse colour from the first vertex colour.
    ASSERT_NE(LightingMaterialClass::Peek_Preset(0), nullptr);
    EXPECT_EQ(LightingMaterialClass::Peek_Preset(0)->Get_Diffuse_Color_Source(),
              COLOR_SOURCE_COLOR1);
    // The sprites hold a reference of their own to preset 0.
    EXPECT_EQ(PointSpriteGroupClass::Peek_Material(), LightingMaterialClass::Peek_Preset(0));
    // The preset table's reference plus the sprites' own reference gives 2.
    EXPECT_EQ(LightingMaterialClass::Peek_Preset(0)->Num_Refs(), 2);
    // Only two presets exist: other indices name none.
    EXPECT_NE(LightingMaterialClass::Peek_Preset(1), nullptr);
    // Both an index past the presets and a negative index yield null.
    EXPECT_EQ(LightingMaterialClass::Peek_Preset(2), nullptr);
    EXPECT_EQ(LightingMaterialClass::Get_Preset(-1), nullptr);
    ASSERT_NE(DX8Wrapper::Peek_Current_Caps(), nullptr);
}

// Release must drop every library resource, the caps and the device itself.
TEST_F(DX8DeviceLifecycleTest, ReleaseDropsTheResourcesInOrder) {
    Create();
    DX8Wrapper::Release_Device();
    EXPECT_EQ(Take_Hooks(), RELEASE_HOOKS);
    EXPECT_EQ(DX8Wrapper::Peek_D3D_Device(), nullptr);
    EXPECT_EQ(DX8Wrapper::Peek_Current_Caps(), nullptr);
    EXPECT_FALSE(Is_Box_Material_Ready());
    EXPECT_EQ(LightingMaterialClass::Peek_Preset(0), nullptr);
    EXPECT_EQ(PointSpriteGroupClass::Peek_Material(), nullptr);
    EXPECT_EQ(d3d8core::Live_Objects(), 1); // the Direct3D object itself
    // A second release with no device fires no hooks at all.
    DX8Wrapper::Release_Device();
    EXPECT_TRUE(Take_Hooks().empty());
}

// Selecting a second mode on a live device first fires the full release list and then the full
// creation list, with nothing between them.
TEST_F(DX8DeviceLifecycleTest, SelectingAgainReleasesTheFirstDevice) {
    Create();
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 1024, 768, 32, 0, false));
    Names expected = RELEASE_HOOKS;
    expected.insert(expected.end(), CREATION_HOOKS.begin(), CREATION_HOOKS.end());
    EXPECT_EQ(Take_Hooks(), expected);
    DX8Wrapper::Shutdown();
    // After shutdown not even the Direct3D object remains.
    EXPECT_EQ(d3d8core::Live_Objects(), 0);
}

// One call makes exactly one device Reset, and the shader classes are built again afterwards.
TEST_F(DX8DeviceLifecycleTest, ResetSequenceOrder) {
    Create();
    EXPECT_TRUE(DX8Wrapper::Reset_Device());
    EXPECT_EQ(Take_Hooks(), RESET_HOOKS);
    EXPECT_EQ(Device_State().resets, 1u);
    EXPECT_TRUE(ShdLibraryClass::Are_Shader_Classes_Ready());
}

// With no device, Reset and Resize report failure, and the swap interval change fires no hook.
TEST_F(DX8DeviceLifecycleTest, ResetWithoutDeviceDoesNothing) {
    Start({Standard_Adapter("Card")});
    Take_Hooks();
    EXPECT_FALSE(DX8Wrapper::Reset_Device());
    EXPECT_FALSE(DX8Wrapper::Resize_Device(640, 480));
    DX8Wrapper::Set_Swap_Interval(2);
    EXPECT_TRUE(Take_Hooks().empty());
}

// Round 0 checks the states after creation and round 1 after a reset, so a reset must apply the
// same defaults again.
TEST_F(DX8DeviceLifecycleTest, DefaultStatesAfterCreationAndReset) {
    Create();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const d3d8core::DeviceState& state = Device_State();
        EXPECT_EQ(state.render_states[D3DRS_RANGEFOGENABLE], static_cast<DWORD>(TRUE));
        EXPECT_EQ(state.render_states[D3DRS_FOGTABLEMODE], static_cast<DWORD>(D3DFOG_NONE));
        EXPECT_EQ(state.render_states[D3DRS_FOGVERTEXMODE], static_cast<DWORD>(D3DFOG_LINEAR));
        EXPECT_EQ(state.render_states[D3DRS_SPECULARMATERIALSOURCE],
                  static_cast<DWORD>(D3DMCS_MATERIAL));
        EXPECT_EQ(state.render_states[D3DRS_COLORVERTEX], static_cast<DWORD>(TRUE));
        EXPECT_EQ(state.render_states[D3DRS_ZBIAS], 0u);
        // Stage states hold floats as their bit patterns in a DWORD, so the expected values go
        // through Float_Bits.
        EXPECT_EQ(state.stage_states[1][D3DTSS_BUMPENVLSCALE], d3d8core::Float_Bits(1.0f));
        EXPECT_EQ(state.stage_states[1][D3DTSS_BUMPENVLOFFSET], d3d8core::Float_Bits(0.0f));
        EXPECT_EQ(state.stage_states[0][D3DTSS_BUMPENVMAT00], d3d8core::Float_Bits(1.0f));
        EXPECT_EQ(state.stage_states[0][D3DTSS_BUMPENVMAT01], d3d8core::Float_Bits(0.0f));
        EXPECT_EQ(state.stage_states[0][D3DTSS_BUMPENVMAT10], d3d8core::Float_Bits(0.0f));
        EXPECT_EQ(state.stage_states[0][D3DTSS_BUMPENVMAT11], d3d8core::Float_Bits(1.0f));
        DX8Wrapper::Reset_Device();
    }
}

// With the fog range cap cleared, creation must set range fog off rather than on.
TEST_F(DX8DeviceLifecycleTest, RangeFogFollowsTheCaps) {
    D3D8AdapterDescription card = Standard_Adapter("Card");
    card.caps.RasterCaps &= ~D3DPRASTERCAPS_FOGRANGE;
    Start({card});
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 800, 600, 32, 0, false));
    EXPECT_EQ(Device_State().render_states[D3DRS_RANGEFOGENABLE], static_cast<DWORD>(FALSE));
}

// Sends one value of each cached kind, repeats the same values to show the cache skips them, then
// resets and sends them again to show the cache was forgotten.
TEST_F(DX8DeviceLifecycleTest, EveryCachedStateIsSentAgainAfterReset) {
    Create();
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 1.0f;
    // The world matrix is the identity moved 5 along x, which check_device reads back from _41.
    world._41 = 5.0f;
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {0.0f, 0.0f, -1.0f};
    const float constant[4] = {1.0f, 2.0f, 3.0f, 4.0f};

    auto send_all = [&] {
        DX8Wrapper::Set_DX8_Render_State(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        DX8Wrapper::Set_DX8_Texture_Stage_State(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
        DX8Wrapper::Set_DX8_Transform(D3DTS_WORLD, world);
        DX8Wrapper::Set_DX8_Light(0, &light);
        DX8Wrapper::Set_Vertex_Shader(0x252);
        DX8Wrapper::Set_Pixel_Shader(0);
        DX8Wrapper::Set_Vertex_Shader_Constant(3, constant, 1);
        DX8Wrapper::Set_Pixel_Shader_Constant(1, constant, 1);
    };
    auto check_device = [&] {
        const d3d8core::DeviceState& state = Device_State();
        EXPECT_EQ(state.render_states[D3DRS_ZFUNC], static_cast<DWORD>(D3DCMP_ALWAYS));
        EXPECT_EQ(state.stage_states[2][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_MODULATE));
        ASSERT_EQ(state.transforms.count(D3DTS_WORLD), 1u);
        EXPECT_EQ(state.transforms.at(D3DTS_WORLD)._41, 5.0f);
        ASSERT_EQ(state.light_enabled.count(0), 1u);
        EXPECT_TRUE(state.light_enabled.at(0));
        EXPECT_EQ(state.vertex_shader, 0x252u);
        // Constant register 3 holds 1, 2, 3, 4, so component 2 is 3. Pixel register 1 component 3
        // is 4.
        EXPECT_EQ(state.vertex_shader_constants[3][2], 3.0f);
        EXPECT_EQ(state.pixel_shader_constants[1][3], 4.0f);
    };

    send_all();
    check_device();
    d3d8core::Clear_Call_Counts();
    send_all();
    // Unchanged values make no call, except the light, which is always sent.
    EXPECT_EQ(d3d8core::Call_Count("SetRenderState"), 0u);
    EXPECT_EQ(d3d8core::Call_Count("SetTextureStageState"), 0u);
    EXPECT_EQ(d3d8core::Call_Count("SetTransform"), 0u);
    EXPECT_EQ(d3d8core::Call_Count("SetVertexShader"), 0u);
    EXPECT_EQ(d3d8core::Call_Count("SetVertexShaderConstant"), 0u);

    ASSERT_TRUE(DX8Wrapper::Reset_Device());
    // After a reset the cached values read as STATE_UNKNOWN, so the next set of the same value
    // cannot be skipped.
    EXPECT_EQ(DX8Wrapper::Get_DX8_Render_State(D3DRS_ZFUNC), DX8Wrapper::STATE_UNKNOWN);
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(2, D3DTSS_COLOROP),
              DX8Wrapper::STATE_UNKNOWN);
    EXPECT_TRUE(DX8Wrapper::Get_Shader_Reapply_Flag());
    // The vertex constant cache is laid out four floats per register. Index 3*4+2 is register 3,
    // component 2, which held 3 before the reset and is now 0.
    EXPECT_EQ(DX8Wrapper::Peek_Vertex_Shader_Constants()[3 * 4 + 2], 0.0f);
    d3d8core::Clear_Call_Counts();
    send_all();
    // Each kind is sent exactly once, and the device ends up with the same values as before the
    // reset.
    EXPECT_EQ(d3d8core::Call_Count("SetRenderState"), 1u);
    EXPECT_EQ(d3d8core::Call_Count("SetTextureStageState"), 1u);
    EXPECT_EQ(d3d8core::Call_Count("SetTransform"), 1u);
    EXPECT_EQ(d3d8core::Call_Count("SetVertexShader"), 1u);
    EXPECT_EQ(d3d8core::Call_Count("SetPixelShader"), 1u);
    EXPECT_EQ(d3d8core::Call_Count("SetVertexShaderConstant"), 1u);
    EXPECT_EQ(d3d8core::Call_Count("SetPixelShaderConstant"), 1u);
    check_device();
}

// Each interval request resets the device once, even when the request maps to the same
// presentation as the one before.
TEST_F(DX8DeviceLifecycleTest, SwapIntervalAndResizeReset) {
    Create();
    struct IntervalCase {
        int Interval;
        UINT Presentation;
    };
    // Intervals 0 to 3 map to their own presentation. Out-of-range values such as 4 and -7 map to
    // ONE.
    const IntervalCase cases[] = {
        {0, D3DPRESENT_INTERVAL_IMMEDIATE}, {1, D3DPRESENT_INTERVAL_ONE},
        {2, D3DPRESENT_INTERVAL_TWO},       {3, D3DPRESENT_INTERVAL_THREE},
        {4, D3DPRESENT_INTERVAL_ONE},       {-7, D3DPRESENT_INTERVAL_ONE}};
    unsigned resets = 0;
    for (const IntervalCase& c : cases) {
        DX8Wrapper::Set_Swap_Interval(c.Interval);
        EXPECT_EQ(DX8Wrapper::Get_Swap_Interval(), c.Presentation) << c.Interval;
        EXPECT_EQ(Device_State().resets, ++resets);
        EXPECT_EQ(Device_State().present_parameters.FullScreen_PresentationInterval,
                  c.Presentation);
    }
    EXPECT_TRUE(DX8Wrapper::Resize_Device(1024, 768));
    EXPECT_EQ(Device_State().resets, ++resets);
    EXPECT_EQ(Device_State().present_parameters.BackBufferWidth, 1024u);
    EXPECT_EQ(Device_State().present_parameters.BackBufferHeight, 768u);
    // A size of -1 by -1 keeps the current size, here 1024x768, and still resets.
    EXPECT_TRUE(DX8Wrapper::Resize_Device(-1, -1));
    EXPECT_EQ(Device_State().resets, ++resets);
    int width = 0, height = 0, bits = 0;
    bool windowed = true;
    DX8Wrapper::Query_Resolution(width, height, bits, windowed);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    // A later selection starts from cleared present parameters.
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 800, 600, 32, 0, false));
    // The new selection's interval reads 0, which is D3DPRESENT_INTERVAL_DEFAULT.
    EXPECT_EQ(DX8Wrapper::Get_Swap_Interval(), 0u);
}

// A reset with an interval Direct3D refuses would fail at every frame, and the lost-device path
// would reset again and again: such requests keep the default interval.
TEST_F(DX8DeviceLifecycleTest, SwapIntervalStaysWithinWhatTheDeviceTakes) {
    // In a window, every request falls back to DEFAULT. Full screen, a request outside the card's
    // PresentationIntervals also falls back. For example, with only ONE on the card, asking for 0
    // needs IMMEDIATE, which is missing, so it gives DEFAULT. In every case exactly one reset
    // runs, the device stays cooperative, and a frame presents without loss.
    struct IntervalCase {
        int Windowed;
        DWORD Card_Intervals;
        int Interval;
        UINT Presentation;
    };
    const DWORD all = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE |
                      D3DPRESENT_INTERVAL_TWO | D3DPRESENT_INTERVAL_THREE;
    const DWORD few = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    const IntervalCase cases[] = {
        {1, all, 0, D3DPRESENT_INTERVAL_DEFAULT},
        {1, all, 1, D3DPRESENT_INTERVAL_DEFAULT},
        {1, all, 2, D3DPRESENT_INTERVAL_DEFAULT},
        {0, few, 2, D3DPRESENT_INTERVAL_DEFAULT},
        {0, few, 3, D3DPRESENT_INTERVAL_DEFAULT},
        {0, few, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
        {0, D3DPRESENT_INTERVAL_ONE, 0, D3DPRESENT_INTERVAL_DEFAULT},
        {0, all, 3, D3DPRESENT_INTERVAL_THREE},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "windowed " << c.Windowed << " intervals "
                                        << c.Card_Intervals << " asked " << c.Interval);
        D3D8AdapterDescription card = Standard_Adapter("Card");
        card.caps.PresentationIntervals = c.Card_Intervals;
        Start({card});
        ASSERT_TRUE(DX8Wrapper::Select_Device(0, 800, 600, 32, c.Windowed, false));
        DX8Wrapper::Set_Swap_Interval(c.Interval);
        EXPECT_EQ(DX8Wrapper::Get_Swap_Interval(), c.Presentation);
        EXPECT_EQ(Device_State().resets, 1u);
        IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
        EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::End_Scene();
        EXPECT_FALSE(DX8Wrapper::Is_Device_Lost());
        // Shuts down so the next case starts on its own card with a fresh device.
        DX8Wrapper::Shutdown();
    }
}

// Full screen, a size without a display mode could never be reset to: it is refused and the
// device keeps its mode. A window takes any size.
TEST_F(DX8DeviceLifecycleTest, ResizeKeepsToSizesTheDeviceCanTake) {
    // Full screen, 1000x700 has no display mode and is refused. 1024 by -1 is also refused,
    // because only -1 on both sides keeps the current size. A window takes 1000x700.
    struct ResizeCase {
        int Windowed;
        int Width;
        int Height;
        bool Resized;
    };
    const ResizeCase cases[] = {
        {0, 1000, 700, false}, {0, 1024, -1, false}, {0, 1024, 768, true},
        {0, -1, -1, true},     {1, 1000, 700, true},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "windowed " << c.Windowed << " " << c.Width << "x" << c.Height);
        Create(32, c.Windowed);
        EXPECT_EQ(DX8Wrapper::Resize_Device(c.Width, c.Height), c.Resized);
        EXPECT_EQ(Device_State().resets, c.Resized ? 1u : 0u);
        // A refused size, or a width of -1, keeps the 800 that Create chose. For example, case {0,
        // -1, -1, true} expects width 800 and one reset.
        const UINT expected_width = c.Resized && c.Width != -1 ? c.Width : 800;
        EXPECT_EQ(Device_State().present_parameters.BackBufferWidth, expected_width);
        int width = 0, height = 0, bits = 0;
        bool windowed = false;
        DX8Wrapper::Query_Resolution(width, height, bits, windowed);
        EXPECT_EQ(width, static_cast<int>(expected_width));
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::End_Scene();
        EXPECT_FALSE(DX8Wrapper::Is_Device_Lost());
        DX8Wrapper::Shutdown();
    }
}

// The first frame presents once. After the device is lost, a frame only reports the loss and does
// not reset. Once reset is allowed, the next frame's scene hooks come first and the reset hooks
// after them, yet that frame still reports lost. Only the frame after clears the flag and restarts
// the present count at 1.
TEST_F(DX8DeviceLifecycleTest, LostDeviceIsResetWhenDirect3DAllows) {
    Create();
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    DX8Wrapper::Begin_Scene();
    DX8Wrapper::End_Scene();
    EXPECT_FALSE(DX8Wrapper::Is_Device_Lost());
    EXPECT_EQ(DX8Wrapper::Get_Presents_Since_Reset(), 1);

    d3d8core::Lose_Device(device);
    DX8Wrapper::Begin_Scene();
    DX8Wrapper::End_Scene();
    EXPECT_TRUE(DX8Wrapper::Is_Device_Lost());
    EXPECT_EQ(Device_State().resets, 0u);

    d3d8core::Allow_Reset(device);
    Take_Hooks();
    DX8Wrapper::Begin_Scene();
    DX8Wrapper::End_Scene();
    EXPECT_EQ(Device_State().resets, 1u);
    Names hooks = Take_Hooks();
    Names expected = {"PageHostClient::On_Begin_Scene", "PageHostClient::On_End_Scene"};
    expected.insert(expected.end(), RESET_HOOKS.begin(), RESET_HOOKS.end());
    EXPECT_EQ(hooks, expected);
    EXPECT_TRUE(DX8Wrapper::Is_Device_Lost());

    DX8Wrapper::Begin_Scene();
    DX8Wrapper::End_Scene();
    EXPECT_FALSE(DX8Wrapper::Is_Device_Lost());
    EXPECT_EQ(DX8Wrapper::Get_Presents_Since_Reset(), 1);
}

// Ending a scene without presenting must still mark the vertex buffers, index buffer and material
// dirty. It also marks each texture stage below the card's textures per pass, and no stage above.
// With 4 per pass, for example, bits for stages 0 to 3 are set and 4 to 7 are clear.
TEST_F(DX8DeviceLifecycleTest, EndSceneUnbindsTheFrame) {
    Create();
    DX8Wrapper::Begin_Scene();
    DX8Wrapper::End_Scene(false);
    EXPECT_EQ(Device_State().presents, 0u);
    const DWORD dirty = DX8Wrapper::Get_Pending_Dirty_Bits();
    EXPECT_NE(dirty & DeviceStateBlock::VERTEX_BUFFERS_CHANGED, 0u);
    EXPECT_NE(dirty & DeviceStateBlock::INDEX_BUFFER_CHANGED, 0u);
    EXPECT_NE(dirty & DeviceStateBlock::MATERIAL_CHANGED, 0u);
    const int stages = DX8Wrapper::Get_Current_Caps().Get_Max_Textures_Per_Pass();
    for (int stage = 0; stage < 8; ++stage) {
        EXPECT_EQ((dirty & (DeviceStateBlock::TEXTURE0_CHANGED << stage)) != 0, stage < stages)
            << stage;
    }
}

// Full screen with two back buffers, realigning presents twice. A second call made right away
// presents nothing more.
TEST_F(DX8DeviceLifecycleTest, RealignFlipChain) {
    Create(32, 0);
    ASSERT_EQ(DX8Wrapper::Get_Present_Parameters().BackBufferCount, 2u);
    for (int i = 0; i < 4; ++i) {
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::End_Scene();
    }
    const unsigned before = Device_State().presents;
    DX8Wrapper::Realign_Flip_Chain();
    EXPECT_EQ(Device_State().presents - before, 2u);
    DX8Wrapper::Realign_Flip_Chain();
    EXPECT_EQ(Device_State().presents - before, 2u);

    // A lost device ends the realignment at once.
    DX8Wrapper::Begin_Scene();
    DX8Wrapper::End_Scene();
    // Once the device is lost, realigning presents nothing and the loss is kept.
    d3d8core::Lose_Device(DX8Wrapper::Peek_D3D_Device());
    const unsigned lost_before = Device_State().presents;
    DX8Wrapper::Realign_Flip_Chain();
    EXPECT_EQ(Device_State().presents, lost_before);
    EXPECT_TRUE(DX8Wrapper::Is_Device_Lost());
}

// In a window there is no flip chain to realign, so no present is made.
TEST_F(DX8DeviceLifecycleTest, RealignDoesNothingWindowed) {
    Create(32, 1);
    DX8Wrapper::Begin_Scene();
    DX8Wrapper::End_Scene();
    const unsigned before = Device_State().presents;
    DX8Wrapper::Realign_Flip_Chain();
    EXPECT_EQ(Device_State().presents, before);
}

// No failure creates the texture with no release. One out-of-memory failure releases idle textures
// and invalidates the mesh renderer once, and the retry succeeds. Two such failures make the
// single retry fail as well. Any other error is not retried. Colour and depth textures must behave
// alike.
TEST_F(DX8DeviceLifecycleTest, TextureCreationShortOfVideoMemoryRetriesOnce) {
    Create();
    struct MemoryCase {
        int Failures;
        HRESULT Result;
        bool Created;
        size_t Releases;
    };
    const MemoryCase cases[] = {
        {0, D3D_OK, true, 0},
        {1, D3DERR_OUTOFVIDEOMEMORY, true, 1},
        {2, D3DERR_OUTOFVIDEOMEMORY, false, 1},
        {1, D3DERR_NOTAVAILABLE, false, 0},
    };
    for (const MemoryCase& c : cases) {
        for (int depth = 0; depth < 2; ++depth) {
            SCOPED_TRACE(c.Failures);
            SCOPED_TRACE(depth);
            if (c.Failures > 0) {
                d3d8core::Fail_Next(d3d8core::FailPoint::CreateTexture, c.Failures, c.Result);
            }
            Take_Hooks();
            const int invalidations = DX8MeshRenderer::Get_Invalidation_Count();
            IDirect3DTexture8* texture =
                depth == 0
                    ? DX8Wrapper::Create_Texture(64, 64, TF_A8R8G8B8, 1, D3DPOOL_MANAGED, false)
                    : DX8Wrapper::Create_Depth_Texture(64, 64, DF_D24S8, 1, D3DPOOL_DEFAULT);
            EXPECT_EQ(texture != nullptr, c.Created);
            const Names hooks = Take_Hooks();
            EXPECT_EQ(static_cast<size_t>(
                          std::count(hooks.begin(), hooks.end(), "Release_Idle_Textures")),
                      c.Releases);
            EXPECT_EQ(
                static_cast<size_t>(DX8MeshRenderer::Get_Invalidation_Count() - invalidations),
                c.Releases);
            // No queued failure is left over: two failures are both used by the call and its one
            // retry.
            EXPECT_EQ(d3d8core::Pending_Failures(d3d8core::FailPoint::CreateTexture), 0);
            if (texture != nullptr) {
                // The caller's one reference, nothing more.
                EXPECT_EQ(texture->Release(), 0u);
            }
        }
    }
}

// Switches to a 256x128 texture surface and checks that redundant switches make no device call.
TEST_F(DX8DeviceLifecycleTest, RenderTargetSwitchAndTargetResolution) {
    Create();
    IDirect3DTexture8* texture =
        DX8Wrapper::Create_Texture(256, 128, TF_A8R8G8B8, 1, D3DPOOL_DEFAULT, true);
    ASSERT_NE(texture, nullptr);
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);

    d3d8core::Clear_Call_Counts();
    // Asking for the default target while it is already bound makes no call.
    DX8Wrapper::Set_Render_Target(nullptr);
    EXPECT_EQ(d3d8core::Call_Count("SetRenderTarget"), 0u);

    DX8Wrapper::Set_Render_Target(surface, true);
    DX8Wrapper::Set_Render_Target(surface, true);
    EXPECT_EQ(d3d8core::Call_Count("SetRenderTarget"), 1u);
    EXPECT_TRUE(DX8Wrapper::Is_Render_To_Texture());
    EXPECT_EQ(Device_State().render_target, surface);
    int width = 0, height = 0, bits = 0;
    bool windowed = true;
    // The target resolution follows the texture, while the screen resolution stays at Create's 800
    // wide.
    DX8Wrapper::Query_Target_Resolution(width, height, bits, windowed);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 128);
    DX8Wrapper::Query_Resolution(width, height, bits, windowed);
    EXPECT_EQ(width, 800);

    // Shut-down puts the default target back and releases every surface it held.
    surface->Release();
    texture->Release();
    DX8Wrapper::Shutdown();
    EXPECT_FALSE(DX8Wrapper::Is_Render_To_Texture());
    EXPECT_EQ(d3d8core::Live_Objects(), 0);
}

// The saved back buffer and the target surface would keep the reset failing at every frame.
TEST_F(DX8DeviceLifecycleTest, ResetGivesUpTheRenderTarget) {
    Create();
    IDirect3DTexture8* texture =
        DX8Wrapper::Create_Texture(256, 128, TF_A8R8G8B8, 1, D3DPOOL_DEFAULT, true);
    ASSERT_NE(texture, nullptr);
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    DX8Wrapper::Set_Render_Target(surface, true);
    surface->Release();
    texture->Release(); // the target's reference is the last one
    const int live = d3d8core::Live_Objects();

    // The reset must drop the texture target and bind the back buffer again. Once that reference
    // is released, the live object count falls below what it was before.
    EXPECT_TRUE(DX8Wrapper::Reset_Device());
    EXPECT_EQ(Device_State().resets, 1u);
    EXPECT_FALSE(DX8Wrapper::Is_Render_To_Texture());
    IDirect3DSurface8* back_buffer = nullptr;
    ASSERT_EQ(
        DX8Wrapper::Peek_D3D_Device()->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back_buffer),
        D3D_OK);
    EXPECT_EQ(Device_State().render_target, back_buffer);
    back_buffer->Release();
    EXPECT_LT(d3d8core::Live_Objects(), live);
    DX8Wrapper::Begin_Scene();
    DX8Wrapper::End_Scene();
    // The frame after succeeds, with no loss and no further reset.
    EXPECT_FALSE(DX8Wrapper::Is_Device_Lost());
    EXPECT_EQ(Device_State().resets, 1u);
}

// Starting again on a live device releases that device first. It keeps a single Direct3D object,
// one enumerated card and one library load.
TEST_F(DX8DeviceLifecycleTest, StartingAgainReleasesTheFirstStart) {
    Create();
    ASSERT_TRUE(DX8Wrapper::Init(Test_Window()));
    EXPECT_EQ(Take_Hooks(), RELEASE_HOOKS);
    EXPECT_EQ(DX8Wrapper::Peek_D3D_Device(), nullptr);
    EXPECT_EQ(DX8Wrapper::Get_Device_Count(), 1);
    EXPECT_EQ(d3d8core::Live_Objects(), 1);
    EXPECT_EQ(D3D8Library::Get_Load_Count(), 1);
}

// Shutdown fires the release list and frees every object, the Direct3D object included.
TEST_F(DX8DeviceLifecycleTest, ShutdownReleasesEverything) {
    Create();
    DX8Wrapper::Shutdown();
    EXPECT_EQ(Take_Hooks(), RELEASE_HOOKS);
    EXPECT_EQ(d3d8core::Live_Objects(), 0);
    EXPECT_FALSE(DX8Wrapper::Is_Initialized());
    EXPECT_EQ(DX8Wrapper::Get_Device_Count(), 0);
}

} // namespace
