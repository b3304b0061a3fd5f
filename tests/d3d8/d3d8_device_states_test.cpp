// Device states of the device core: defaults, read-back, validation, counters, recorder,
// shaders and gamma.

#include "tests/d3d8/d3d8_device_fixture.h"

#include <cstring>

namespace d3d8test {
namespace {

using d3d8core::Float_Bits;

// Every test of this class starts from a windowed device made in SetUp, so test bodies use device
// directly.
class D3D8States : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        Create_Windowed();
    }
};

// Float-valued states such as FOGEND and PATCHSEGMENTS are compared as the bit pattern of the
// float, produced by Float_Bits.
TEST_F(D3D8States, DefaultsOfANewDevice) {
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const Case cases[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_COLORWRITEENABLE, 15},
        {D3DRS_FOGEND, DWORD(Float_Bits(1.0f))},
        {D3DRS_PATCHSEGMENTS, DWORD(Float_Bits(1.0f))},
        {D3DRS_SOFTWAREVERTEXPROCESSING, FALSE},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    };
    for (const Case& c : cases) {
        // 0xDEAD is preset so a GetRenderState that wrote nothing could not pass for a zero
        // default.
        DWORD value = 0xDEAD;
        ASSERT_EQ(device->GetRenderState(c.state, &value), D3D_OK);
        EXPECT_EQ(value, c.value) << "state " << c.state;
    }
    // Stage 0 modulates and stage 1 is disabled by default, so only the first stage is active.
    // Stage 3's texture-coordinate index equals its own number, 3.
    EXPECT_EQ(State().stage_states[0][D3DTSS_COLOROP], DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(State().stage_states[1][D3DTSS_COLOROP], DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(State().stage_states[3][D3DTSS_TEXCOORDINDEX], 3u);
    D3DMATRIX world{};
    ASSERT_EQ(device->GetTransform(D3DTS_WORLD, &world), D3D_OK);
    // The world matrix starts as identity; _11 samples the diagonal and _12 an off-diagonal entry.
    EXPECT_EQ(world._11, 1.0f);
    EXPECT_EQ(world._12, 0.0f);
}

TEST_F(D3D8States, EveryStateReadsBackAsSet) {
    ASSERT_EQ(device->SetRenderState(D3DRS_FOGSTART, DWORD(Float_Bits(12.5f))), D3D_OK);
    ASSERT_EQ(device->SetTextureStageState(7, D3DTSS_BUMPENVMAT11, DWORD(Float_Bits(0.5f))),
              D3D_OK);
    D3DMATRIX projection{};
    projection._11 = 2.0f;
    projection._43 = -1.0f;
    ASSERT_EQ(device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    ASSERT_EQ(device->SetTransform(D3DTS_TEXTURE3, &projection), D3D_OK);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = D3DVECTOR{0.0f, -1.0f, 0.0f};
    light.Diffuse = D3DCOLORVALUE{0.5f, 0.25f, 1.0f, 1.0f};
    ASSERT_EQ(device->SetLight(3, &light), D3D_OK);
    ASSERT_EQ(device->LightEnable(3, TRUE), D3D_OK);
    D3DMATERIAL8 material{};
    material.Power = 17.0f;
    ASSERT_EQ(device->SetMaterial(&material), D3D_OK);
    D3DVIEWPORT8 viewport{10, 20, 100, 50, 0.25f, 0.75f};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
    float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Start register 94 with count 2 writes registers 94 and 95, so the eighth value, 8, lands in
    // [95][3].
    ASSERT_EQ(device->SetVertexShaderConstant(94, constants, 2), D3D_OK);
    // Count 1 writes four floats into register 7, so [7][0] holds 1.
    ASSERT_EQ(device->SetPixelShaderConstant(7, constants, 1), D3D_OK);

    const d3d8core::DeviceState& s = State();
    EXPECT_EQ(s.render_states[D3DRS_FOGSTART], DWORD(Float_Bits(12.5f)));
    EXPECT_EQ(s.stage_states[7][D3DTSS_BUMPENVMAT11], DWORD(Float_Bits(0.5f)));
    EXPECT_EQ(s.transforms.at(D3DTS_PROJECTION)._43, -1.0f);
    D3DMATRIX read{};
    ASSERT_EQ(device->GetTransform(D3DTS_TEXTURE3, &read), D3D_OK);
    EXPECT_EQ(read._11, 2.0f);
    EXPECT_EQ(s.lights.at(3).Diffuse.g, 0.25f);
    EXPECT_TRUE(s.light_enabled.at(3));
    EXPECT_EQ(s.material.Power, 17.0f);
    EXPECT_EQ(s.viewport.Y, 20u);
    EXPECT_EQ(s.viewport.MaxZ, 0.75f);
    EXPECT_EQ(s.vertex_shader_constants[95][3], 8.0f);
    EXPECT_EQ(s.pixel_shader_constants[7][0], 1.0f);
}

TEST_F(D3D8States, OutOfRangeArgumentsAreViolations) {
    // Viewport edges are checked against the 320x240 back buffer. bad_depth has MinZ 0.5 above
    // MaxZ 0.25.
    D3DVIEWPORT8 too_wide{100, 0, 300, 10, 0.0f, 1.0f}; // 400 > 320
    D3DVIEWPORT8 bad_depth{0, 0, 10, 10, 0.5f, 0.25f};
    D3DLIGHT8 no_type{};
    D3DMATRIX m{};
    float constants[4] = {};
    size_t count = Violations_During([&] {
        EXPECT_EQ(device->SetRenderState(D3DRENDERSTATETYPE(3), 0), D3DERR_INVALIDCALL);
        EXPECT_EQ(device->SetRenderState(D3DRENDERSTATETYPE(200), 0), D3DERR_INVALIDCALL);
        EXPECT_EQ(device->SetTextureStageState(8, D3DTSS_COLOROP, 0), D3DERR_INVALIDCALL);
        EXPECT_EQ(device->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(12), 0),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(device->SetTransform(D3DTRANSFORMSTATETYPE(4), &m), D3DERR_INVALIDCALL);
        EXPECT_EQ(device->SetViewport(&too_wide), D3DERR_INVALIDCALL);
        EXPECT_EQ(device->SetViewport(&bad_depth), D3DERR_INVALIDCALL);
        EXPECT_EQ(device->SetLight(0, &no_type), D3DERR_INVALIDCALL);
        // Register 95 with count 2 would also write 96, while 94 with count 2 was accepted
        // earlier. Pixel register 8 is refused where 7 was accepted.
        EXPECT_EQ(device->SetVertexShaderConstant(95, constants, 2), D3DERR_INVALIDCALL);
        EXPECT_EQ(device->SetPixelShaderConstant(8, constants, 1), D3DERR_INVALIDCALL);
        EXPECT_EQ(device->SetTexture(8, nullptr), D3DERR_INVALIDCALL);
        // EndScene without BeginScene. With the eleven calls above it makes twelve violations, one
        // per call.
        EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    });
    EXPECT_EQ(count, 12u);
}

TEST_F(D3D8States, SoftwareVertexProcessingFollowsTheBehaviour) {
    // Mixed: both ways; the device caps then report the software pipeline's shader version.
    ASSERT_EQ(device->SetRenderState(D3DRS_SOFTWAREVERTEXPROCESSING, TRUE), D3D_OK);
    D3DCAPS8 caps{};
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    // The low word of VertexShaderVersion holds major and minor. At least 1.1 is reported while
    // software processing is on, and the hardware transform-and-light cap stays set.
    EXPECT_GE(caps.VertexShaderVersion & 0xFFFF, 0x0101u);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    ASSERT_EQ(device->SetRenderState(D3DRS_SOFTWAREVERTEXPROCESSING, FALSE), D3D_OK);
    // The fixture's device is released here so Create can replace it with other behaviour flags.
    device->Release();
    device = nullptr;

    ASSERT_EQ(Create(Windowed_Parameters(), D3DCREATE_SOFTWARE_VERTEXPROCESSING), D3D_OK);
    // A software-only device starts with the state TRUE and treats turning it off as a violation.
    // The hardware-only device below treats turning it on as one.
    EXPECT_EQ(State().render_states[D3DRS_SOFTWAREVERTEXPROCESSING], DWORD(TRUE));
    EXPECT_EQ(
        Violations_During([&] { device->SetRenderState(D3DRS_SOFTWAREVERTEXPROCESSING, FALSE); }),
        1u);
    device->Release();
    device = nullptr;

    ASSERT_EQ(Create(Windowed_Parameters(), D3DCREATE_HARDWARE_VERTEXPROCESSING), D3D_OK);
    EXPECT_EQ(
        Violations_During([&] { device->SetRenderState(D3DRS_SOFTWAREVERTEXPROCESSING, TRUE); }),
        1u);
}

TEST_F(D3D8States, CountersAndRecorder) {
    // Call_Count counts every call, recorded or not, so it sees four SetRenderState calls.
    // Count_Calls and Call_Sequence see only the calls made while recording was on.
    d3d8core::Clear_Call_Counts();
    d3d8core::Set_Recording(true);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    d3d8core::Set_Recording(false);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    EXPECT_EQ(d3d8core::Call_Count("SetRenderState"), 4u);
    // Argument lists match by prefix: {ZFUNC, LESSEQUAL} matches one recorded call, {ZFUNC} both
    // ZFUNC calls, and no arguments all three.
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_ZFUNC}), 2u);
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState"), 3u);
    EXPECT_EQ(
        d3d8core::Call_Sequence(),
        (std::vector<std::string>{"SetRenderState", "SetRenderState", "SetRenderState", "Clear"}));
    // Clear_Calls empties the recorded list.
    d3d8core::Clear_Calls();
    EXPECT_TRUE(d3d8core::Calls().empty());
}

TEST_F(D3D8States, TexturesOfOtherDevicesAndSystemMemoryAreRefused) {
    IDirect3DDevice8* other = nullptr;
    D3DPRESENT_PARAMETERS p = Windowed_Parameters();
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, Fake_Window(), D3DCREATE_MIXED_VERTEXPROCESSING,
                                &p, &other),
              D3D_OK);
    IDirect3DTexture8* foreign = nullptr;
    IDirect3DTexture8* system = nullptr;
    ASSERT_EQ(other->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &foreign), D3D_OK);
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system),
              D3D_OK);
    // A texture made by another device and a SYSTEMMEM texture are both refused, each counted as
    // one violation.
    EXPECT_EQ(Violations_During([&] {
                  EXPECT_EQ(device->SetTexture(0, foreign), D3DERR_INVALIDCALL);
                  EXPECT_EQ(device->SetTexture(0, system), D3DERR_INVALIDCALL);
              }),
              2u);
    foreign->Release();
    system->Release();
    other->Release();
}

TEST_F(D3D8States, ShadersGetOddHandlesAndFollowTheCaps) {
    const DWORD declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3),
                                 D3DVSD_REG(2, D3DVSDT_D3DCOLOR), D3DVSD_REG(3, D3DVSDT_FLOAT2),
                                 D3DVSD_END()};
    const DWORD vertex_function[] = {D3DVS_VERSION(1, 1), 0x00000001, 0x800F0000, 0x90E40000,
                                     D3DVS_END()};
    const DWORD pixel_function[] = {D3DPS_VERSION(1, 1), 0x00000001, 0x800F0000, 0xB0E40000,
                                    D3DPS_END()};
    DWORD handle = 0;
    ASSERT_EQ(device->CreateVertexShader(declaration, vertex_function, &handle, 0), D3D_OK);
    // Vertex shader handles have the low bit set.
    EXPECT_EQ(handle & 1, 1u);
    ASSERT_EQ(device->SetVertexShader(handle), D3D_OK);
    EXPECT_EQ(State().vertex_shader, handle);
    // The stored declaration keeps all five DWORDs, including D3DVSD_END.
    EXPECT_EQ(State().vertex_shaders.at(handle).declaration.size(), 5u);
    DWORD size = 0;
    // A null buffer asks only for the size: the function is five DWORDs, 20 bytes.
    ASSERT_EQ(device->GetVertexShaderFunction(handle, nullptr, &size), D3D_OK);
    EXPECT_EQ(size, sizeof vertex_function);
    DWORD pixel = 0;
    ASSERT_EQ(device->CreatePixelShader(pixel_function, &pixel), D3D_OK);
    ASSERT_EQ(device->SetPixelShader(pixel), D3D_OK);
    // Both shaders are unbound (0x252 passed to SetVertexShader, 0 to SetPixelShader) before each
    // is deleted.
    ASSERT_EQ(device->SetVertexShader(0x252), D3D_OK);
    ASSERT_EQ(device->DeleteVertexShader(handle), D3D_OK);
    ASSERT_EQ(device->SetPixelShader(0), D3D_OK);
    ASSERT_EQ(device->DeletePixelShader(pixel), D3D_OK);
    EXPECT_EQ(Violations_During([&] {
                  // After deletion the handle is unknown, so deleting it again or binding it is a
                  // violation.
                  EXPECT_EQ(device->DeleteVertexShader(handle), D3DERR_INVALIDCALL);
                  EXPECT_EQ(device->SetVertexShader(handle), D3DERR_INVALIDCALL);
                  const DWORD unknown[] = {D3DVSD_STREAM(0), 0xC0000000u}; // token type 6
                  EXPECT_EQ(device->CreateVertexShader(unknown, nullptr, &handle, 0),
                            D3DERR_INVALIDCALL);
              }),
              3u);
}

// This fixture makes the same per-test device as D3D8States, but its adapter reports vertex and
// pixel shader versions of 0.0.
class D3D8StatesWithoutShaders : public D3D8States {
protected:
    std::vector<D3D8AdapterDescription> Adapters() override {
        D3D8AdapterDescription adapter = Test_Adapter();
        adapter.caps.VertexShaderVersion = D3DVS_VERSION(0, 0);
        adapter.caps.PixelShaderVersion = D3DPS_VERSION(0, 0);
        return {adapter};
    }
};

TEST_F(D3D8StatesWithoutShaders, HardwareAttemptFailsSoftwareSucceeds) {
    const DWORD declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END()};
    const DWORD function[] = {D3DVS_VERSION(1, 1), D3DVS_END()};
    const DWORD pixel_function[] = {D3DPS_VERSION(1, 1), D3DPS_END()};
    DWORD handle = 0xFFFF;
    EXPECT_EQ(device->CreateVertexShader(declaration, function, &handle, 0), D3DERR_INVALIDCALL);
    // The failed creation writes 0 into the handle over the 0xFFFF preset.
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(
        device->CreateVertexShader(declaration, function, &handle, D3DUSAGE_SOFTWAREPROCESSING),
        D3D_OK);
    // With D3DUSAGE_SOFTWAREPROCESSING the 1.1 shader is accepted even though the caps report no
    // vertex shader support.
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(device->CreatePixelShader(pixel_function, &handle), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d8core::Violation_Count(), 0u) << "an unsupported version is an answer";
}

TEST_F(D3D8States, GammaRampAndRasterStatus) {
    D3DGAMMARAMP ramp{};
    device->GetGammaRamp(&ramp);
    // The default ramp has entry 1 at 257 and entry 255 at 255*257 = 0xFFFF, consistent with 257
    // per step.
    EXPECT_EQ(ramp.red[255], 0xFFFF);
    EXPECT_EQ(ramp.blue[1], 257);
    for (int i = 0; i < 256; ++i) {
        // Entry i becomes i*128, so green[100] reads back as 12800.
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD(i * 128);
    }
    device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
    EXPECT_EQ(State().gamma_flags, D3DSGR_CALIBRATE);
    EXPECT_EQ(State().gamma_calls, 1u);
    D3DGAMMARAMP read{};
    device->GetGammaRamp(&read);
    EXPECT_EQ(read.green[100], 12800);
    // 7 is not an accepted flag value and is reported as a violation.
    EXPECT_EQ(Violations_During([&] { device->SetGammaRamp(7, &ramp); }), 1u);

    bool saw_blank = false, saw_line = false;
    // 200 polls must see at least one vertical blank and one visible scan line above 0. No line
    // may reach 768, the desktop height.
    for (int i = 0; i < 200; ++i) {
        D3DRASTER_STATUS status{};
        ASSERT_EQ(device->GetRasterStatus(&status), D3D_OK);
        saw_blank = saw_blank || status.InVBlank;
        saw_line = saw_line || (!status.InVBlank && status.ScanLine > 0);
        EXPECT_LT(status.ScanLine, 768u);
    }
    EXPECT_TRUE(saw_blank);
    EXPECT_TRUE(saw_line);
}

TEST_F(D3D8States, StateBlocksCaptureAndApply) {
    DWORD token = 0;
    // D3DSBT_ALL captures the current states, so applying it undoes the later ZFUNC change.
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &token), D3D_OK);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
    ASSERT_EQ(device->ApplyStateBlock(token), D3D_OK);
    EXPECT_EQ(State().render_states[D3DRS_ZFUNC], DWORD(D3DCMP_LESSEQUAL));
    // Set calls between BeginStateBlock and EndStateBlock are recorded into a new block, which
    // reapplies FOGENABLE TRUE after it was turned off.
    ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    DWORD recorded = 0;
    ASSERT_EQ(device->EndStateBlock(&recorded), D3D_OK);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    ASSERT_EQ(device->ApplyStateBlock(recorded), D3D_OK);
    EXPECT_EQ(State().render_states[D3DRS_FOGENABLE], DWORD(TRUE));
    EXPECT_EQ(device->DeleteStateBlock(token), D3D_OK);
    EXPECT_EQ(device->DeleteStateBlock(recorded), D3D_OK);
}

} // namespace
} // namespace d3d8test
