// What the kinds send to the recording device: the level each card gets, programs made (in
// software where hardware refuses) and released in order, the constant registers and their
// cache, the fixed-function states and material, and the projected pass of level 3.

#include "kind_fixture.h"

#include "device/caps/device_caps.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/kinds/shd_bump_diffuse.h"
#include "shaderlib/kinds/shd_bump_specular.h"
#include "shaderlib/kinds/shd_cube_map.h"
#include "shaderlib/kinds/shd_gloss_mask.h"
#include "shaderlib/kinds/shd_simple.h"
#include "shaderlib/mesh/shd_mesh.h"
#include "shaderlib/programs/shader_registers.h"
#include "shaderlib/shd_library.h"

#include <array>

namespace {

using namespace kindtest;
using Register = std::array<float, 4>;

constexpr const char* PS11 = "Simulated ps.1.1 Card";
constexpr const char* PS14 = "Simulated ps.1.4 Card";
constexpr const char* SOFTWARE = "Simulated Card With Software Vertex Shaders";

// Fixture for the kind tests. Begin starts the named card and registers two 1x1 textures that the
// bump kinds load by name. It then clears the call log, so each test counts only the device calls
// made by its own steps.
class KindStates : public KindTest {
protected:
    void Begin(const char* card) {
        Start(card);
        Add_Texture("base.tga", 1, 1, {0xFF808080});
        Add_Texture("normals.tga", 1, 1, {0xFF8080FF});
        d3d8core::Clear_Calls();
    }
    // Copies sizeof(Register), which is 16 bytes, from the device's recorded constant row at
    // index. The row's four floats therefore come back in x, y, z, w order.
    static Register Device_Register(int index) {
        Register value;
        std::memcpy(value.data(), Device_State().vertex_shader_constants[index], sizeof(value));
        return value;
    }
    // Compares one component at a time with a tolerance, so rounding in products such as the clip
    // matrix does not fail the check. A failure message names the register and the component.
    static void Expect_Register(int index, Register expected, float tolerance = 1e-5f) {
        const Register got = Device_Register(index);
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(got[c], expected[c], tolerance) << "c" << index << "[" << c << "]";
        }
    }
    // Both bump kinds need a base texture and a normal texture, and these names match the two that
    // Begin registers.
    template <class Definition> Definition* Bump_Definition(uint32_t class_id) {
        auto* definition = Make_Definition<Definition>(class_id);
        definition->Texture_Name = "base.tga";
        definition->Bump_Texture_Name = "normals.tga";
        return definition;
    }
    // Level 2 of Bump Diffuse made on the card: the programs, the flag and the pass.
    void Check_Fallback(bool hardware);
    // Every recorded call's name and first argument, for the calls named.
    static std::vector<std::pair<std::string, uint64_t>>
    Calls_Of(std::initializer_list<const char*> methods) {
        // Keeps the recorded order. A name given twice in methods lists its calls twice, and a
        // call with no arguments reports 0.
        std::vector<std::pair<std::string, uint64_t>> out;
        for (const d3d8core::CallRecord& call : d3d8core::Calls()) {
            for (const char* method : methods) {
                if (call.method == method) {
                    out.emplace_back(call.method, call.args.empty() ? 0 : call.args[0]);
                }
            }
        }
        return out;
    }
};

// Expected levels: no pixel shaders gives 1, Dot3 gives 2, either pixel shader version gives 3,
// and the software vertex shader card gives 2. Bump Specular starts at 1 on every card here. The
// stored level and the one Select_Level computes from the caps must agree.
TEST_F(KindStates, BumpDiffuseLevelFollowsThePixelShaderVersionThenTheDotProduct) {
    struct Row {
        const char* card;
        int level;
    };
    const Row rows[] = {{"Simulated Card Without Pixel Shaders", 1},
                        {"Simulated Dot3 Card", 2},
                        {PS11, 3},
                        {PS14, 3},
                        {SOFTWARE, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.card);
        Start(row.card);
        EXPECT_EQ(ShdBumpDiffuseDefinitionClass::Get_Level(), row.level);
        EXPECT_EQ(ShdBumpDiffuseDefinitionClass::Select_Level(DX8Wrapper::Get_Current_Caps()),
                  row.level);
        EXPECT_EQ(ShdBumpSpecularDefinitionClass::Get_Level(), 1);
        // Restarts the fixture so each row gets a fresh device and no row inherits the previous
        // row's level.
        TearDown();
        SetUp();
    }
}

// The handles are read before shutdown because shutdown zeroes them, as the last check shows. The
// expected release order is vertex 0, pixel 0, pixel 1, vertex 1, which is not grouped by program
// type.
TEST_F(KindStates, ShutdownReleasesTheLevelsProgramsInOrderAndKeepsTheLevel) {
    Begin(PS14);
    const ShdBumpProgramsStruct& programs = ShdBumpDiffuseDefinitionClass::Peek_Programs(3);
    const uint64_t vertex0 = programs.Vertex[0].Peek_Handle();
    const uint64_t vertex1 = programs.Vertex[1].Peek_Handle();
    const uint64_t pixel0 = programs.Pixel[0].Peek_Handle();
    const uint64_t pixel1 = programs.Pixel[1].Peek_Handle();
    // Class_Shutdown goes through a throwaway instance but acts on the class-wide programs that
    // the static Peek_Programs returns.
    ShdBumpDiffuseDefinitionClass definition;
    definition.Class_Shutdown();
    const std::vector<std::pair<std::string, uint64_t>> expected = {
        {"DeleteVertexShader", vertex0},
        {"DeletePixelShader", pixel0},
        {"DeletePixelShader", pixel1},
        {"DeleteVertexShader", vertex1}};
    EXPECT_EQ(Calls_Of({"DeleteVertexShader", "DeletePixelShader"}), expected);
    // The level outlives shutdown, so a later Init_Level can rebuild the same level.
    EXPECT_EQ(ShdBumpDiffuseDefinitionClass::Get_Level(), 3);
    EXPECT_EQ(programs.Vertex[0].Peek_Handle(), 0u);
}

// For each bump kind and each level from 1 to 3, the expected programs are: level 1 has only
// Vertex[0], level 2 adds Vertex[1], and level 3 adds both pixel programs. A level 1 shader has
// one texture, and its slot 0 equals slot 7; levels 2 and 3 have two textures. Each pass must bind
// its own pass's programs, where a zero handle means none, and set SHD_C_NUMBERS.
TEST_F(KindStates, EveryShaderTextMakesADeviceProgramAtEveryLevel) {
    Begin(PS14);
    struct Kind {
        const char* name;
        void (*init_level)(int);
        const ShdBumpProgramsStruct& (*programs)(int);
        ShdDefinitionClass* definition;
    };
    Released diffuse(Bump_Definition<ShdBumpDiffuseDefinitionClass>(SHD_CLASS_BUMP_DIFFUSE));
    Released specular(Bump_Definition<ShdBumpSpecularDefinitionClass>(SHD_CLASS_BUMP_SPECULAR));
    const Kind kinds[] = {{"diffuse", ShdBumpDiffuseDefinitionClass::Init_Level,
                           ShdBumpDiffuseDefinitionClass::Peek_Programs, diffuse.get()},
                          {"specular", ShdBumpSpecularDefinitionClass::Init_Level,
                           ShdBumpSpecularDefinitionClass::Peek_Programs, specular.get()}};
    for (const Kind& kind : kinds) {
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE(std::string(kind.name) + " level " + std::to_string(level));
            kind.init_level(level);
            const ShdBumpProgramsStruct& programs = kind.programs(level);
            EXPECT_NE(programs.Vertex[0].Peek_Handle(), 0u);
            EXPECT_EQ(programs.Vertex[1].Peek_Handle() != 0, level > 1);
            EXPECT_EQ(programs.Pixel[0].Peek_Handle() != 0, level == 3);
            EXPECT_EQ(programs.Pixel[1].Peek_Handle() != 0, level == 3);
            Released shader(static_cast<ShdBumpShaderClass*>(kind.definition->Create_Shader()));
            ASSERT_NE(shader.get(), nullptr);
            EXPECT_EQ(shader->Get_Level(), level);
            EXPECT_EQ(shader->Get_Texture_Count(), level == 1 ? 1 : 2);
            EXPECT_EQ(shader->Peek_Texture(0), shader->Peek_Texture(level == 1 ? 7 : 0));
            EXPECT_NE(shader->Peek_Texture(7), nullptr);
            for (int pass = 0; pass < shader->Get_Pass_Count(); ++pass) {
                // The reset makes the shaders read back come from this pass and not from the one
                // before.
                DX8Wrapper::Reset_All_Device_States();
                shader->Apply_Pass(pass, *context_);
                EXPECT_EQ(DX8Wrapper::Get_Vertex_Shader(), programs.Vertex[pass].Peek_Handle());
                EXPECT_EQ(DX8Wrapper::Get_Pixel_Shader(), programs.Pixel[pass].Peek_Handle());
                Expect_Register(SHD_C_NUMBERS, {0, 1, 0.5f, 2});
            }
            // Releases this level's programs before the next Init_Level makes its own.
            kind.definition->Class_Shutdown();
        }
    }
    // As the device's start left them.
    ShdBumpDiffuseDefinitionClass::Init_Level(3);
    ShdBumpSpecularDefinitionClass::Init_Level(1);
}

// The ps.1.1 card accepts the vertex shaders in hardware. On the software card they are refused,
// so each one is created twice.
TEST_F(KindStates, AVertexShaderThatHardwareRefusesIsMadeForSoftwareProcessing) {
    struct Row {
        const char* card;
        bool hardware;
    };
    for (const Row row : {Row{PS11, true}, Row{SOFTWARE, false}}) {
        SCOPED_TRACE(row.card);
        Begin(row.card);
        Check_Fallback(row.hardware);
        TearDown();
        SetUp();
    }
}

// The log is cleared first so only Init_Level(2)'s creates are counted. Level 2 has two vertex
// programs: that makes 2 creates on hardware, and 4 when both are refused and made again. The
// flag, the shader and the render state must all agree with hardware.
void KindStates::Check_Fallback(bool hardware) {
    d3d8core::Clear_Calls();
    ShdBumpDiffuseDefinitionClass::Init_Level(2);
    // Each refused hardware shader is made again for software processing.
    EXPECT_EQ(d3d8core::Count_Calls("CreateVertexShader"), hardware ? 2u : 4u);
    EXPECT_EQ(ShdLibraryClass::Uses_Hardware_Vertex_Shaders(), hardware);
    EXPECT_NE(ShdBumpDiffuseDefinitionClass::Peek_Programs(2).Vertex[1].Peek_Handle(), 0u);
    Released definition(Bump_Definition<ShdBumpDiffuseDefinitionClass>(SHD_CLASS_BUMP_DIFFUSE));
    Released shader(definition->Create_Shader());
    EXPECT_EQ(shader->Uses_Hardware_Vertex_Processing(), hardware);
    shader->Apply_Pass(0, *context_);
    // Apply_Pass sets the processing switch to the opposite of hardware: FALSE on the ps.1.1 card,
    // TRUE on the software card.
    EXPECT_EQ(Device_State().render_states[D3DRS_SOFTWAREVERTEXPROCESSING],
              hardware ? DWORD(FALSE) : DWORD(TRUE));
    definition->Class_Shutdown();
}

// A device created for software vertex processing must get no SoftwareVertexProcessing render
// state at all. Level 1's vertex program must still be bound.
TEST_F(KindStates, ASoftwareProcessingDeviceGetsNoProcessingSwitch) {
    Begin("Simulated Card Without Transform And Lighting");
    ASSERT_EQ(DX8Wrapper::Get_Behavior_Flags() & D3DCREATE_SOFTWARE_VERTEXPROCESSING,
              DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
    ASSERT_EQ(ShdBumpDiffuseDefinitionClass::Get_Level(), 1);
    Released definition(Bump_Definition<ShdBumpDiffuseDefinitionClass>(SHD_CLASS_BUMP_DIFFUSE));
    Released shader(definition->Create_Shader());
    // The strict device fails the test on a switch it does not have.
    shader->Apply_Pass(0, *context_);
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_SOFTWAREVERTEXPROCESSING}), 0u);
    EXPECT_EQ(DX8Wrapper::Get_Vertex_Shader(),
              ShdBumpDiffuseDefinitionClass::Peek_Programs(1).Vertex[0].Peek_Handle());
}

// The ambient register is the light set's ambient times the definition's ambient: (0.2, 0.4, 0.6)
// x 0.5 gives (0.1, 0.2, 0.3), with w 0. The world transform is set after Apply_Pass and before
// Setup_Mesh, and the expected clip matrix is built from that world.
TEST_F(KindStates, MeshConstantsAreTheTransformsColoursAndRangesSentOnlyWhenChanged) {
    Begin(PS11);
    Released definition(Bump_Definition<ShdBumpDiffuseDefinitionClass>(SHD_CLASS_BUMP_DIFFUSE));
    definition->Ambient = Float3Class(0.5f, 0.5f, 0.5f);
    definition->Diffuse = Float3Class(0.25f, 0.5f, 0.75f);
    definition->Light_Vector_Range = Float2Class(0.5f, 0.25f);
    Released shader(definition->Create_Shader());
    lights_.Ambient = Float3Class(0.2f, 0.4f, 0.6f);

    const Mat44Class view(Float4Class(0, 1, 0, 2), Float4Class(-1, 0, 0, 0),
                          Float4Class(0, 0, 1, 5), Float4Class(0, 0, 0, 1));
    const Mat44Class projection(Float4Class(2, 0, 0, 0), Float4Class(0, 3, 0, 0),
                                Float4Class(0, 0, 1, -1), Float4Class(0, 0, 1, 0));
    const Mat44Class world(Float4Class(1, 0, 0, 1), Float4Class(0, 0, -1, 2),
                           Float4Class(0, 1, 0, 3), Float4Class(0, 0, 0, 1));
    DX8Wrapper::Set_Transform(D3DTS_VIEW, view);
    DX8Wrapper::Set_Transform(D3DTS_PROJECTION, projection);
    shader->Apply_Pass(0, *context_);
    DX8Wrapper::Set_Transform(D3DTS_WORLD, world);
    shader->Setup_Mesh(0, *context_);

    // Object to clip against a product worked out here: projection x view x world.
    for (int r = 0; r < 4; ++r) {
        Register expected{};
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 4; ++k) {
                float view_world = 0;
                for (int m = 0; m < 4; ++m) {
                    view_world += view[k][m] * world[m][c];
                }
                // For r = 0, row 0 of view x world is W1 + 2·W3 = (0, 0, -1, 4). Projection's 2
                // scales it to (0, 0, -2, 8).
                expected[size_t(c)] += projection[r][k] * view_world;
            }
        }
        Expect_Register(SHD_C_OBJECT_TO_CLIP + r, expected);
        // The object-to-world registers are the world rows exactly as given, not transposed.
        Expect_Register(SHD_C_OBJECT_TO_WORLD + r,
                        {world[r].x, world[r].y, world[r].z, world[r].w});
    }
    // These come from the fixture's lights_. Its light 0 gives direction (0, 0, -1) with w 1 and
    // white in the first colour register, and the second colour register stays zero.
    Expect_Register(SHD_C_LIGHT_DIRECTION, {0, 0, -1, 1});
    Expect_Register(SHD_C_LIGHT_COLOR, {1, 1, 1, 1});
    Expect_Register(SHD_C_LIGHT_COLOR + 1, {0, 0, 0, 0});
    Expect_Register(SHD_C_AMBIENT, {0.1f, 0.2f, 0.3f, 0});
    Expect_Register(SHD_C_DIFFUSE, {0.25f, 0.5f, 0.75f, 0}); // w 0 at level 3
    Expect_Register(SHD_C_SPECULAR, {0, 0, 0, 0});
    // Light vector range fills x and y; z and w stay 0 for Bump Diffuse.
    Expect_Register(SHD_C_VECTOR_RANGE, {0.5f, 0.25f, 0, 0});

    // A second Setup_Mesh with nothing changed must send no constants, because registers are
    // cached. Changing light 0's colour must then resend only LIGHT_COLOR.
    d3d8core::Clear_Calls();
    shader->Setup_Mesh(0, *context_);
    EXPECT_EQ(d3d8core::Count_Calls("SetVertexShaderConstant"), 0u);
    lights_.Lights[0].Diffuse = Float3Class(0.5f, 0.5f, 0.5f);
    shader->Setup_Mesh(0, *context_);
    EXPECT_EQ(d3d8core::Count_Calls("SetVertexShaderConstant"), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetVertexShaderConstant", {SHD_C_LIGHT_COLOR}), 1u);
}

// Level 2 is set here, and pass 1 is tested. The camera register holds the camera transform's
// translation (4, 5, 6) with w 1. VECTOR_RANGE packs the light range in x and y and the
// half-vector range in z and w. The specular register gets w 1.
TEST_F(KindStates, BumpSpecularSendsTheCameraAndBothRanges) {
    Begin(PS11);
    ShdBumpSpecularDefinitionClass::Init_Level(2);
    Released definition(Bump_Definition<ShdBumpSpecularDefinitionClass>(SHD_CLASS_BUMP_SPECULAR));
    definition->Specular = Float3Class(0.5f, 0.25f, 1);
    definition->Light_Vector_Range = Float2Class(0.5f, 0.25f);
    definition->Half_Vector_Range = Float2Class(0.75f, 0.125f);
    Released shader(definition->Create_Shader());
    Mat34Class camera = Mat34Class::IDENTITY;
    camera.Row[0].w = 4;
    camera.Row[1].w = 5;
    camera.Row[2].w = 6;
    camera_->Set_Transform(camera);
    shader->Apply_Pass(1, *context_);
    shader->Setup_Mesh(1, *context_);
    Expect_Register(SHD_C_CAMERA, {4, 5, 6, 1});
    Expect_Register(SHD_C_VECTOR_RANGE, {0.5f, 0.25f, 0.75f, 0.125f});
    Expect_Register(SHD_C_SPECULAR, {0.5f, 0.25f, 1, 1});
    // Pass 1 leaves the destination factor at ONE.
    EXPECT_EQ(Device_State().render_states[D3DRS_DESTBLEND], DWORD(D3DBLEND_ONE));
    // Releases level 2's programs and returns Bump Specular to level 1, the level the card's start
    // gave it, for later tests.
    ShdBumpSpecularDefinitionClass definition_of_class;
    definition_of_class.Class_Shutdown();
    ShdBumpSpecularDefinitionClass::Init_Level(1);
}

// Scene ambient (0.25, 0.5, 0.75) and one enabled pending directional light are set up for the
// fixed kinds. For cube map, the material must have ambient red 1, diffuse red 0, power 20 and
// ambient alpha 0. Lighting and specular must be on, and stage 0's coordinates must be the
// camera-space reflection vector.
TEST_F(KindStates, FixedKindsSetTheirStagesAndSendTheirMaterial) {
    Begin(PS11);
    DX8Wrapper::Set_Scene_Ambient(Float3Class(0.25f, 0.5f, 0.75f));
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = D3DVECTOR{0, 0, 1};
    DX8Wrapper::Peek_Pending_State().Lights[0] = light;
    DX8Wrapper::Peek_Pending_State().Light_Enabled[0] = 1;

    Released cube_definition(Make_Definition<ShdCubeMapDefinitionClass>(SHD_CLASS_CUBE_MAP));
    Released cube(static_cast<ShdFixedShaderClass*>(cube_definition->Create_Shader()));
    // The statistics frame brackets Apply_Pass so that Get_Last_Frame_Materials counts its single
    // material set.
    DX8Wrapper::Begin_Statistics_Frame();
    cube->Apply_Pass(0, *context_);
    DX8Wrapper::End_Statistics_Frame();
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Materials(), 1);
    EXPECT_EQ(d3d8core::Count_Calls("SetMaterial"), 1u);
    const d3d8core::DeviceState& state = Device_State();
    EXPECT_EQ(state.material.Ambient.r, 1.0f);
    EXPECT_EQ(state.material.Diffuse.r, 0.0f);
    EXPECT_EQ(state.material.Power, 20.0f);
    EXPECT_EQ(state.material.Ambient.a, 0.0f);
    EXPECT_EQ(state.render_states[D3DRS_SPECULARENABLE], DWORD(TRUE));
    EXPECT_EQ(state.render_states[D3DRS_LIGHTING], DWORD(TRUE));
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(0, D3DTSS_TEXCOORDINDEX),
              D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    EXPECT_EQ(DX8Wrapper::Get_Vertex_Shader(), 0x52u);
    // Light 0 gets a white highlight and the scene's ambient.
    EXPECT_EQ(state.lights.at(0).Specular.g, 1.0f);
    // Blue 0.75 is the scene ambient's blue.
    EXPECT_EQ(state.lights.at(0).Ambient.b, 0.75f);

    // The simple kind has zero specular and zero power, binds its own vertex shader value, and
    // leaves stage 1 disabled.
    Released simple_definition(Make_Definition<ShdSimpleDefinitionClass>(SHD_CLASS_SIMPLE));
    Released simple(static_cast<ShdFixedShaderClass*>(simple_definition->Create_Shader()));
    EXPECT_EQ(simple->Peek_Material().Power, 0.0f);
    EXPECT_EQ(simple->Peek_Material().Specular.r, 0.0f);
    simple->Apply_Pass(0, *context_);
    EXPECT_EQ(DX8Wrapper::Get_Vertex_Shader(), 0x152u);
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));

    // On the ps.1.1 card, gloss mask combines in stage 1 with MODULATEALPHA_ADDCOLOR and binds the
    // same base texture to both stages.
    Released gloss_definition(Make_Definition<ShdGlossMaskDefinitionClass>(SHD_CLASS_GLOSS_MASK));
    gloss_definition->Texture_Name = "base.tga";
    Released gloss(gloss_definition->Create_Shader());
    gloss->Apply_Pass(0, *context_);
    gloss->Setup_Mesh(0, *context_);
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(1, D3DTSS_COLOROP),
              DWORD(D3DTOP_MODULATEALPHA_ADDCOLOR));
    EXPECT_EQ(DX8Wrapper::Peek_Pending_State().Textures[0], gloss->Peek_Texture(0));
    EXPECT_EQ(DX8Wrapper::Peek_Pending_State().Textures[1], gloss->Peek_Texture(0));
}

// On a card without pixel shaders, gloss mask keeps stage 1 disabled and unbound, and only stage 0
// has a texture.
TEST_F(KindStates, GlossMaskWithoutTheGlossOperationLeavesStageOneAlone) {
    Begin("Simulated Card Without Pixel Shaders");
    Released definition(Make_Definition<ShdGlossMaskDefinitionClass>(SHD_CLASS_GLOSS_MASK));
    definition->Texture_Name = "base.tga";
    Released gloss(definition->Create_Shader());
    gloss->Apply_Pass(0, *context_);
    gloss->Setup_Mesh(0, *context_);
    EXPECT_EQ(DX8Wrapper::Get_DX8_Texture_Stage_State(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    EXPECT_NE(DX8Wrapper::Peek_Pending_State().Textures[0], nullptr);
    EXPECT_EQ(DX8Wrapper::Peek_Pending_State().Textures[1], nullptr);
}

// On ps.1.1, Bump Diffuse at level 3 makes the projected shader. Which pass Check_Pass accepts
// follows the mesh's latest render. A render under OVERRIDE_PROJECTION gives pass 0, the first
// render after the override ends gives pass 1, and a render after that gives pass 0 again.
TEST_F(KindStates, LevelThreeDrawsAPartInThePassItsProjectorOverrideSays) {
    Begin(PS11);
    Released definition(Bump_Definition<ShdBumpDiffuseDefinitionClass>(SHD_CLASS_BUMP_DIFFUSE));
    Released shader(static_cast<ShdBumpProjectedShaderClass*>(definition->Create_Shader()));
    Released mesh(new ShdMeshClass());
    const Mat44Class projector = Mat44Class::IDENTITY;
    // The context holds only a pointer, so projector must live through the renders below.
    context_->Override_Projection = &projector;

    context_->Push_Override_Flags(ShdMeshClass::OVERRIDE_PROJECTION);
    mesh->Render(*context_);
    context_->Pop_Override_Flags();
    EXPECT_TRUE(shader->Check_Pass(mesh.get(), *context_, 0));
    EXPECT_FALSE(shader->Check_Pass(mesh.get(), *context_, 1));

    mesh->Render(*context_); // the override has just ended
    EXPECT_FALSE(shader->Check_Pass(mesh.get(), *context_, 0));
    EXPECT_TRUE(shader->Check_Pass(mesh.get(), *context_, 1));
    shader->Apply_Pass(1, *context_);
    shader->Setup_Mesh(1, *context_);
    EXPECT_EQ(DX8Wrapper::Peek_Pending_State().Textures[0], shader->Peek_Texture(0));
    // No depth render target: the projection is the one it started with.
    for (int r = 0; r < 4; ++r) {
        Register expected{};
        // Register r holds 1 in component r, which makes the four rows of the identity.
        expected[size_t(r)] = 1;
        Expect_Register(SHD_C_TEXTURE_PROJECTION + r, expected);
    }
    mesh->Render(*context_);
    EXPECT_TRUE(shader->Check_Pass(mesh.get(), *context_, 0));
}

// With identity inputs and a 256x128 target: x is scaled by 0.5 and y by -0.5. z is scaled to the
// largest value of the depth bits, and 0 bits gives the same result as 32. Row 3 carries the
// half-texel offsets, 0.5 + 0.5/256 = 0.501953125 and 0.5 + 0.5/128 = 0.50390625, with w 1.
TEST(ShdTextureProjection, ScalesClipSpaceOntoTheDepthTargetsTexelsAndRange) {
    struct Row {
        int bits;
        float largest;
    };
    for (const Row row :
         {Row{16, 65535.0f}, Row{24, 16777215.0f}, Row{32, 4294967295.0f}, Row{0, 4294967295.0f}}) {
        const Mat44Class m = ShdBumpProjectedShaderClass::Make_Texture_Projection(
            Mat44Class::IDENTITY, 256, 128, row.bits, Mat34Class::IDENTITY, Mat34Class::IDENTITY);
        EXPECT_EQ(m[0].x, 0.5f);
        EXPECT_EQ(m[1].y, -0.5f);
        EXPECT_EQ(m[2].z, row.largest) << row.bits;
        EXPECT_EQ(m[3].x, 0.5f + 0.5f / 256.0f);
        EXPECT_EQ(m[3].y, 0.5f + 0.5f / 128.0f);
        EXPECT_EQ(m[3].w, 1.0f);
    }
    // The object and view are applied first: a translated object moves the result's last column.
    Mat34Class object = Mat34Class::IDENTITY;
    object.Row[0].w = 2;
    const Mat44Class moved = ShdBumpProjectedShaderClass::Make_Texture_Projection(
        Mat44Class::IDENTITY, 256, 128, 16, object, Mat34Class::IDENTITY);
    // The object's x translation of 2, times the x scale of 0.5, gives 1.
    EXPECT_EQ(moved[0].w, 1.0f);
}

} // namespace
