/*
 * Tests how the library turns lights into vertex shader constants and device lights.
 * Set_Light_Constants fills registers 16 to 26 from the context's light set: directions from 16,
 * colours from 20, then ambient, diffuse and specular in 24, 25 and 26. A set holding no lights
 * falls back to the enabled pending fixed-function lights, and a register is resent only when its
 * values change. Apply_Fixed_Lights sends the enabled pending lights to the device. Each test
 * starts a shader card with a camera, a context and scene ambient (0.1, 0.2, 0.3), and TearDown
 * undoes the lights and the ambient.
 */
#include "../device/device_card_fixture.h"

#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "shaderlib/lights/shd_light_set.h"
#include "shaderlib/shd_library.h"

#include <array>
#include <cstring>

namespace {

using namespace device_test;
using Register = std::array<float, 4>;

// Per-channel ambient multipliers: the first test expects set ambient (0.4, 0.6, 0.8) to become
// (0.2, 0.6, 1.6).
constexpr float AMBIENT_SCALE[3] = {0.5f, 1.0f, 2.0f};
constexpr DWORD DIFFUSE[4] = {0x3F800000, 0x3F000000, 0, 0x3F800000};  // (1, 0.5, 0, 1)
constexpr DWORD SPECULAR[4] = {0x3E800000, 0x3E800000, 0x3E800000, 0}; // (0.25, ..., 0)

class LightConstantsTest : public DeviceCardTest {
protected:
    void SetUp() override {
        DeviceCardTest::SetUp();
        Start_Card("shader_cards.adapters", "Simulated Shader Card");
        camera_ = new CameraObjClass();
        context_ = new RenderContextClass(*camera_);
        DX8Wrapper::Set_Scene_Ambient(Float3Class(0.1f, 0.2f, 0.3f));
    }
    // Pending light enables persist across tests, so each test clears them here, along with the
    // scene ambient.
    void TearDown() override {
        std::memset(DX8Wrapper::Peek_Pending_State().Light_Enabled, 0,
                    DeviceStateBlock::LIGHT_COUNT);
        delete context_;
        camera_->Release_Ref();
        DX8Wrapper::Set_Scene_Ambient(Float3Class(0.0f, 0.0f, 0.0f));
        DeviceCardTest::TearDown();
    }

    static Register Device_Register(int index) {
        Register value;
        std::memcpy(value.data(), Device_State().vertex_shader_constants[index], sizeof(value));
        return value;
    }
    static void Expect_Register(int index, Register expected) {
        const Register got = Device_Register(index);
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(got[c], expected[c], 1e-6f) << "c" << index << "[" << c << "]";
        }
    }
    // Lights 0 and 1 of the pending state enabled, 2 and 3 not.
    static void Enable_Two_Pending_Lights(const D3DLIGHT8& first, const D3DLIGHT8& second) {
        DeviceStateBlock& pending = DX8Wrapper::Peek_Pending_State();
        pending.Lights[0] = first;
        pending.Lights[1] = second;
        // Entries past the four listed are zero-initialised, so only lights 0 and 1 are enabled.
        const uint8_t enabled[DeviceStateBlock::LIGHT_COUNT] = {1, 1, 0, 0};
        std::memcpy(pending.Light_Enabled, enabled, sizeof(enabled));
    }
    static D3DLIGHT8 Light(D3DLIGHTTYPE type, D3DVECTOR where, D3DCOLORVALUE diffuse) {
        D3DLIGHT8 light{};
        light.Type = type;
        (type == D3DLIGHT_DIRECTIONAL ? light.Direction : light.Position) = where;
        light.Diffuse = diffuse;
        return light;
    }
    static unsigned Constants_Sent() { return d3d8core::Count_Calls("SetVertexShaderConstant"); }

    // A set holding `count` lights: light i points along axis i with colour (i + 1) / 10.
    static ShdLightSetClass Set_With_Lights(int count) {
        ShdLightSetClass set;
        set.Count = count;
        set.Ambient = Float3Class(0.4f, 0.6f, 0.8f);
        for (int i = 0; i < count; ++i) {
            set.Lights[i].Direction = Float3Class(i == 0, i == 1, i >= 2);
            const float level = float(i + 1) / 10.0f;
            set.Lights[i].Diffuse = Float3Class(level, level, level);
        }
        return set;
    }

    CameraObjClass* camera_ = nullptr;
    RenderContextClass* context_ = nullptr;
};

TEST_F(LightConstantsTest, TwoLightsOfTheSetFillTheirRegistersAndZeroTheOthers) {
    ShdLightSetClass set = Set_With_Lights(2);
    context_->Light_Set = &set;
    // Stale colours in 22 and 23 from an earlier draw must be cleared.
    const float stale[4] = {9, 9, 9, 9};
    DX8Wrapper::Set_Vertex_Shader_Constant(22, stale, 1);
    DX8Wrapper::Set_Vertex_Shader_Constant(23, stale, 1);
    ShdLibraryClass::Set_Light_Constants(*context_, AMBIENT_SCALE, DIFFUSE, SPECULAR);

    Expect_Register(16, {1, 0, 0, 1});
    Expect_Register(17, {0, 1, 0, 1});
    Expect_Register(20, {0.1f, 0.1f, 0.1f, 1});
    Expect_Register(21, {0.2f, 0.2f, 0.2f, 1});
    Expect_Register(22, {0, 0, 0, 0});
    Expect_Register(23, {0, 0, 0, 0});
    Expect_Register(24, {0.4f * 0.5f, 0.6f, 0.8f * 2.0f, 0});
    Expect_Register(25, {1, 0.5f, 0, 1});
    Expect_Register(26, {0.25f, 0.25f, 0.25f, 0});
}

TEST_F(LightConstantsTest, ARegisterIsSentOnlyWhenItsValuesChange) {
    ShdLightSetClass set = Set_With_Lights(4);
    context_->Light_Set = &set;
    d3d8core::Clear_Call_Counts();
    ShdLibraryClass::Set_Light_Constants(*context_, AMBIENT_SCALE, DIFFUSE, SPECULAR);
    const unsigned first = Constants_Sent();
    EXPECT_EQ(first, 11u); // 16-23, 24, 25, 26: none held these values before
    ShdLibraryClass::Set_Light_Constants(*context_, AMBIENT_SCALE, DIFFUSE, SPECULAR);
    EXPECT_EQ(Constants_Sent(), first);

    // Colours start at register 20, so changing light 2 changes only register 22. The statistics
    // frame counts that one constant as one device call.
    set.Lights[2].Diffuse = Float3Class(1, 0, 0); // one register changes
    DX8Wrapper::Begin_Statistics_Frame();
    ShdLibraryClass::Set_Light_Constants(*context_, AMBIENT_SCALE, DIFFUSE, SPECULAR);
    DX8Wrapper::End_Statistics_Frame();
    EXPECT_EQ(Constants_Sent(), first + 1);
    EXPECT_EQ(d3d8core::Count_Calls("SetVertexShaderConstant", {22}), 2u);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_DX8_Calls(), 1);

    // The Default variant takes no specular and writes zeros to 26. Registers 16 to 25 keep their
    // values and are not resent.
    ShdLibraryClass::Set_Light_Constants_Default(*context_, AMBIENT_SCALE, DIFFUSE);
    EXPECT_EQ(Constants_Sent(), first + 2); // only 26 became zero
    Expect_Register(26, {0, 0, 0, 0});
}

TEST_F(LightConstantsTest, ASetWithoutLightsUsesTheEnabledFixedFunctionLights) {
    Enable_Two_Pending_Lights(Light(D3DLIGHT_DIRECTIONAL, {0, 0, 2}, {0.5f, 0.25f, 1.0f, 0.0f}),
                              Light(D3DLIGHT_POINT, {3, 4, 0}, {1, 1, 1, 1}));

    ShdLightSetClass empty;
    context_->Light_Set = &empty;
    const float one[3] = {1, 1, 1};
    // Worked values: direction (0, 0, 2) becomes (0, 0, -1), and position (3, 4, 0) of length 5
    // becomes (0.6, 0.8, 0). Both have w 0 here. Register 24 is the scene ambient times a scale of
    // one, with w 1.
    ShdLibraryClass::Set_Light_Constants(*context_, one, DIFFUSE, SPECULAR);
    Expect_Register(16, {0, 0, -1, 0});      // negated, normalised
    Expect_Register(17, {0.6f, 0.8f, 0, 0}); // the position, normalised
    Expect_Register(20, {0.5f, 0.25f, 1, 1});
    Expect_Register(21, {1, 1, 1, 1});
    Expect_Register(22, {0, 0, 0, 0});
    Expect_Register(24, {0.1f, 0.2f, 0.3f, 1});
}

// Without a light set nothing is written to 16 to 23. Register 24 holds AMBIENT_SCALE itself with
// w 1.
TEST_F(LightConstantsTest, NoLightSetWritesOnlyTheMaterialRegisters) {
    ShdLibraryClass::Set_Light_Constants(*context_, AMBIENT_SCALE, DIFFUSE, SPECULAR);
    for (int index = 16; index < 24; ++index) {
        EXPECT_EQ(d3d8core::Count_Calls("SetVertexShaderConstant", {DWORD(index)}), 0u) << index;
    }
    Expect_Register(24, {0.5f, 1, 2, 1});
    Expect_Register(25, {1, 0.5f, 0, 1});
}

// Both enabled lights are sent and enabled, and light 2 is never touched. Light 0 gains white
// specular and the scene ambient's green of 0.2, while light 1 keeps zero specular and ambient.
TEST_F(LightConstantsTest, FixedLightsGoToTheDeviceWithWhiteSpecularOnLightZero) {
    const D3DLIGHT8 light = Light(D3DLIGHT_DIRECTIONAL, {0, 0, -1}, {0.5f, 0.5f, 0.5f, 1});
    Enable_Two_Pending_Lights(light, light);
    ShdLibraryClass::Apply_Fixed_Lights();

    EXPECT_EQ(d3d8core::Count_Calls("SetLight"), 2u);
    EXPECT_EQ(d3d8core::Count_Calls("LightEnable", {0, TRUE}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("LightEnable", {1, TRUE}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("LightEnable", {2}), 0u);
    const D3DLIGHT8& zero = Device_State().lights.at(0);
    EXPECT_EQ(zero.Specular.r, 1.0f);
    EXPECT_EQ(zero.Specular.b, 1.0f);
    EXPECT_EQ(zero.Ambient.g, 0.2f);
    const D3DLIGHT8& one = Device_State().lights.at(1);
    EXPECT_EQ(one.Specular.r, 0.0f);
    EXPECT_EQ(one.Ambient.g, 0.0f);
}

} // namespace
