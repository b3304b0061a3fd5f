/*
 * Checks how the vertex and pixel shader handles create device shaders from assembly text on
 * simulated cards, and how they let go of them. Each test starts a named card from the shader
 * adapters list and forces the library's hardware vertex shader flag back to true. Debug output is
 * captured in a string so the assembler's messages can be inspected. The recording device reports
 * call counts, ordered call sequences and the usage each vertex shader was given. From these a
 * test can tell whether a hardware attempt was refused and retried for software processing.
 */
#include "../device/device_card_fixture.h"

#include "shaderlib/handles/shader_handles.h"
#include "shaderlib/shd_library.h"
#include "win32/debug/debug.h"

#include <string>

namespace {

using namespace device_test;

constexpr DWORD DECLARATION[] = {0x20000000, 0x40020000, 0x40040002, 0xFFFFFFFF};
// A valid vs.1.1 program, so a failure in the tests that use it comes from the card rather than
// the assembler.
constexpr const char* VERTEX_TEXT = "vs.1.1\n"
                                    "\n"
                                    "dp4 oPos.x, v0, c1\n"
                                    "dp4 oPos.y, v0, c2\n"
                                    "dp4 oPos.z, v0, c3\n"
                                    "dp4 oPos.w, v0, c4\n"
                                    "mov oD0, v2\n";
constexpr const char* PIXEL_TEXT = "ps.1.1\ntex t0\nmul r0, t0, v0\n";

class ShaderHandleTest : public DeviceCardTest {
protected:
    void SetUp() override {
        DeviceCardTest::SetUp();
        // The flag is global library state shared by every test, so it is set before the card
        // starts and a fallback in an earlier test cannot leak in.
        ShdLibraryClass::Set_Hardware_Vertex_Shaders(true);
        // The previous sink is kept for TearDown; the lambda captures this, so the sink has to be
        // put back before the fixture goes away.
        previous_sink_ = win32::Set_Debug_Output_Sink(
            [this](const std::string& text) { debug_output_ += text; });
    }
    void TearDown() override {
        win32::Set_Debug_Output_Sink(previous_sink_);
        // Resets the flag on the way out too, because a fallback test clears it and code run after
        // this fixture would otherwise see false.
        ShdLibraryClass::Set_Hardware_Vertex_Shaders(true);
        DeviceCardTest::TearDown();
    }
    // The device's start made the shader kinds' programs, which set the flag: it starts true.
    void Start_Shader_Card(const char* card) {
        Start_Card("shader_cards.adapters", card);
        ShdLibraryClass::Set_Hardware_Vertex_Shaders(true);
    }

    std::string debug_output_;
    win32::DebugOutputSink previous_sink_;
};

TEST_F(ShaderHandleTest, VertexShaderIsMadeForHardwareWhenTheCardRunsIt) {
    Start_Shader_Card("Simulated Shader Card");
    VertexShaderHandleClass handle;
    // Create_From_Text returns the new device handle, or 0 when nothing was made; the handle
    // object keeps the same value, which Peek_Handle shows.
    const DWORD made = handle.Create_From_Text(VERTEX_TEXT, DECLARATION);
    EXPECT_NE(made, 0u);
    EXPECT_EQ(handle.Peek_Handle(), made);
    EXPECT_TRUE(ShdLibraryClass::Uses_Hardware_Vertex_Shaders());
    // Exactly one create call: on a card that runs shaders the first, hardware attempt succeeds
    // and no retry follows.
    EXPECT_EQ(d3d8core::Count_Calls("CreateVertexShader"), 1u);
    // Usage 0 means no software processing flag was passed at creation.
    EXPECT_EQ(Device_State().vertex_shaders.at(made).usage, 0u);
}

TEST_F(ShaderHandleTest, HardwareRefusalFallsBackToSoftwareAndClearsTheFlag) {
    Start_Shader_Card("Simulated Fixed Function Card");
    VertexShaderHandleClass handle;
    const DWORD made = handle.Create_From_Text(VERTEX_TEXT, DECLARATION);
    ASSERT_NE(made, 0u);
    // The refusal turns the global flag off, so it affects later shaders as well.
    EXPECT_FALSE(ShdLibraryClass::Uses_Hardware_Vertex_Shaders());
    // Two create calls: the fixed function card refuses the hardware attempt, and the second call
    // asks for D3DUSAGE_SOFTWAREPROCESSING.
    EXPECT_EQ(d3d8core::Count_Calls("CreateVertexShader"), 2u);
    EXPECT_EQ(Device_State().vertex_shaders.at(made).usage, D3DUSAGE_SOFTWAREPROCESSING);
}

TEST_F(ShaderHandleTest, AssemblyErrorsMakeNoShaderAndLeaveTheFlag) {
    Start_Shader_Card("Simulated Fixed Function Card");
    VertexShaderHandleClass vertex;
    PixelShaderHandleClass pixel;
    // An unknown opcode on the second line.
    EXPECT_EQ(vertex.Create_From_Text("vs.1.1\nfrobnicate r0, v0\n", DECLARATION), 0u);
    // Reads r7, a temporary register that ps.1.1 does not have.
    EXPECT_EQ(pixel.Create_From_Text("ps.1.1\nmov r0, r7\n"), 0u);
    // A null text gives 0, the same as an assembly error.
    EXPECT_EQ(vertex.Create_From_Text(nullptr, DECLARATION), 0u);
    // The flag stays true even on the fixed function card, because no create call was reached that
    // could be refused.
    EXPECT_TRUE(ShdLibraryClass::Uses_Hardware_Vertex_Shaders());
    EXPECT_EQ(d3d8core::Count_Calls("CreateVertexShader"), 0u);
    EXPECT_EQ(d3d8core::Count_Calls("CreatePixelShader"), 0u);
    // Both bad texts fail on their second line, and the assembler's message names it.
    EXPECT_NE(debug_output_.find("line 2"), std::string::npos) << debug_output_;
}

TEST_F(ShaderHandleTest, ReleaseRestoresFixedFunctionAndDeletesTheShader) {
    Start_Shader_Card("Simulated Shader Card");
    DWORD vertex_made = 0;
    DWORD pixel_made = 0;
    {
        VertexShaderHandleClass vertex;
        PixelShaderHandleClass pixel;
        vertex_made = vertex.Create_From_Text(VERTEX_TEXT, DECLARATION);
        pixel_made = pixel.Create_From_Text(PIXEL_TEXT);
        ASSERT_NE(vertex_made, 0u);
        ASSERT_NE(pixel_made, 0u);
        // Clears the record after creation so that only the destructors' calls remain.
        d3d8core::Clear_Calls();
    }
    // Destruction runs in reverse order of declaration, so the pixel handle goes first; each
    // handle unbinds its shader before deleting it.
    EXPECT_EQ(d3d8core::Call_Sequence(),
              (std::vector<std::string>{"SetPixelShader", "DeletePixelShader", "SetVertexShader",
                                        "DeleteVertexShader"}));
    // The vertex handle binds RELEASED_FVF in place of its shader, while the pixel handle binds 0.
    EXPECT_EQ(d3d8core::Count_Calls("SetVertexShader", {VertexShaderHandleClass::RELEASED_FVF}),
              1u);
    EXPECT_EQ(d3d8core::Count_Calls("DeleteVertexShader", {vertex_made}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetPixelShader", {0}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("DeletePixelShader", {pixel_made}), 1u);
    // The device state no longer holds the deleted vertex shader.
    EXPECT_EQ(Device_State().vertex_shaders.count(vertex_made), 0u);
}

} // namespace
