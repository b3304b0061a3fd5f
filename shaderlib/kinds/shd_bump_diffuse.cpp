/*
 * Runs the Bump Diffuse kind. One set of device programs for each level is kept in this file's
 * State, shared by every shader of the kind and separate from Bump Specular's. Class_Init picks
 * the level from the current device caps and builds that level's vertex and pixel shaders from
 * text. Create_Shader then hands out the level's run-time shader, which draws with those programs.
 * Class_Shutdown releases the programs but keeps the level.
 */
#include "shaderlib/kinds/shd_bump_diffuse.h"

#include "device/caps/device_caps.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/kinds/shd_kind_states.h"
#include "shaderlib/programs/bump_shader_texts.h"
#include "shaderlib/programs/vertex_declarations.h"

namespace {

ShdBumpKindStateStruct State;

} // namespace

ShdBumpDiffuseDefinitionClass::ShdBumpDiffuseDefinitionClass()
    : ShdBumpDefinitionClass(SHD_CLASS_BUMP_DIFFUSE, false) {}

ShdDefinitionClass* ShdBumpDiffuseDefinitionClass::Clone() const {
    return new ShdBumpDiffuseDefinitionClass(*this);
}

int ShdBumpDiffuseDefinitionClass::Select_Level(const DeviceCapsClass& caps) {
    const DWORD version = caps.Get_Pixel_Shader_Version();
    // The major version is in bits 8-15 and the minor in bits 0-7: 0x0101 and 0x0104 give level 3,
    // while 0x0200 has major 2 and goes on to the Dot3 test.
    if (((version >> 8) & 0xFF) == 1 && (version & 0xFF) >= 1) {
        return 3;
    }
    return caps.Support_Dot3() ? 2 : 1;
}

int ShdBumpDiffuseDefinitionClass::Get_Level() {
    return State.Level;
}

const ShdBumpProgramsStruct& ShdBumpDiffuseDefinitionClass::Peek_Programs(int level) {
    return State.Programs(level);
}

void ShdBumpDiffuseDefinitionClass::Init_Level(int level) {
    // Another level's programs go first (nothing after a shutdown).
    State.Release_Selected();
    State.Level = level;
    // The level must be 1 to 3, since Programs indexes Levels[level - 1].
    ShdBumpProgramsStruct& programs = State.Programs(level);
    if (level == 1) {
        // Level 1 makes only pass 0's vertex shader, over the basic declaration; levels 2 and 3
        // use the bump declaration.
        programs.Vertex[0].Create_From_Text(Vertex_Diffuse_VS, ShdBasicVertexDecl);
    } else if (level == 2) {
        programs.Vertex[0].Create_From_Text(Tangent_Light_VS, ShdBumpVertexDecl);
        programs.Vertex[1].Create_From_Text(Tangent_Light_Back_VS, ShdBumpVertexDecl);
    } else if (level == 3) {
        // Level 3 needs both pixel shaders; pass 1's pair draws the projected texture.
        programs.Pixel[0].Create_From_Text(Bump_Diffuse_PS);
        programs.Vertex[0].Create_From_Text(Tangent_Light_Shade_VS, ShdBumpVertexDecl);
        programs.Pixel[1].Create_From_Text(Projected_Texture_PS);
        programs.Vertex[1].Create_From_Text(Projected_Texture_VS, ShdBumpVertexDecl);
    }
}

void ShdBumpDiffuseDefinitionClass::Class_Init() {
    // With no current caps the level and programs stay as they were, so Create_Shader can still
    // return null.
    if (const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps()) {
        Init_Level(Select_Level(*caps));
    }
}

void ShdBumpDiffuseDefinitionClass::Class_Shutdown() {
    State.Release_Selected();
}

ShdShaderClass* ShdBumpDiffuseDefinitionClass::Create_Shader() {
    switch (State.Level) {
    case 1:
        return new ShdBumpDiffuseL1ShaderClass(this);
    case 2:
        return new ShdBumpDiffuseL2ShaderClass(this);
    case 3:
        return new ShdBumpDiffuseL3ShaderClass(this);
    default:
        return nullptr;
    }
}

ShdBumpDiffuseL1ShaderClass::ShdBumpDiffuseL1ShaderClass(ShdBumpDiffuseDefinitionClass* definition)
    : ShdBumpShaderClass(definition, 1, State.Programs(1)) {}

void ShdBumpDiffuseL1ShaderClass::Apply_Pass(int, RenderContextClass&) {
    Begin_Fixed_Apply(0);
    // The base texture times the vertex diffuse colour; turning stage 1 off leaves this single
    // stage.
    ShdKindStates::Set_Color_Stage(0, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_DIFFUSE);
    ShdKindStates::Disable_Stage(1);
    Finish_Apply();
}

void ShdBumpDiffuseL1ShaderClass::Setup_Mesh(int, RenderContextClass& context) {
    DX8Wrapper::Set_Texture(0, Texture);
    Set_Mesh_Constants(context);
}

ShdBumpDiffuseL2ShaderClass::ShdBumpDiffuseL2ShaderClass(ShdBumpDiffuseDefinitionClass* definition)
    : ShdBumpShaderClass(definition, 2, State.Programs(2)) {}

void ShdBumpDiffuseL2ShaderClass::Apply_Pass(int pass, RenderContextClass&) {
    Begin_Fixed_Apply(pass);
    Light_Vector_Stages(pass);
    Finish_Apply();
}

void ShdBumpDiffuseL2ShaderClass::Setup_Mesh(int, RenderContextClass& context) {
    // Stage 0 gets the bump map that the DOTPRODUCT3 stage reads, and stage 1 gets the base
    // texture.
    Set_Bump_Textures();
    Set_Mesh_Constants(context);
}

ShdBumpDiffuseL3ShaderClass::ShdBumpDiffuseL3ShaderClass(ShdBumpDiffuseDefinitionClass* definition)
    : ShdBumpProjectedShaderClass(definition, State.Programs(3)) {}

// The body is empty; calling it has no effect.
void Shd_Bump_Diffuse_Link() {}
