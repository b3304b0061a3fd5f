/*
 * Runs the Bump Specular kind, which follows Bump Diffuse but adds a specular colour and a
 * half-vector range. Its own State holds the selected level and each level's device programs,
 * shared by all its shaders. Class_Init selects level 1; Init_Level can switch to level 2 or 3
 * later, releasing the programs of the level selected before. Create_Shader returns the selected
 * level's shader, or null at level 0. Level 1 lights per vertex with gloss stages, level 2 adds a
 * half-vector pass, and level 3 uses pixel shaders and the projected texture.
 */
#include "shaderlib/kinds/shd_bump_specular.h"

#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/kinds/shd_kind_states.h"
#include "shaderlib/programs/bump_shader_texts.h"
#include "shaderlib/programs/vertex_declarations.h"

namespace {

ShdBumpKindStateStruct State;

} // namespace

ShdBumpSpecularDefinitionClass::ShdBumpSpecularDefinitionClass()
    : ShdBumpDefinitionClass(SHD_CLASS_BUMP_SPECULAR, true) {}

ShdDefinitionClass* ShdBumpSpecularDefinitionClass::Clone() const {
    return new ShdBumpSpecularDefinitionClass(*this);
}

int ShdBumpSpecularDefinitionClass::Get_Level() {
    return State.Level;
}

const ShdBumpProgramsStruct& ShdBumpSpecularDefinitionClass::Peek_Programs(int level) {
    return State.Programs(level);
}

void ShdBumpSpecularDefinitionClass::Init_Level(int level) {
    // Another level's programs go first (nothing after a shutdown).
    State.Release_Selected();
    State.Level = level;
    ShdBumpProgramsStruct& programs = State.Programs(level);
    if (level == 1) {
        // Level 1 makes only pass 0's vertex shader, over the basic declaration.
        programs.Vertex[0].Create_From_Text(Vertex_Specular_VS, ShdBasicVertexDecl);
    } else if (level == 2) {
        programs.Vertex[0].Create_From_Text(Tangent_Light_VS, ShdBumpVertexDecl);
        // Pass 1 at level 2 uses the half vector where Bump Diffuse uses the reversed light.
        programs.Vertex[1].Create_From_Text(Tangent_Half_Vector_VS, ShdBumpVertexDecl);
    } else if (level == 3) {
        programs.Pixel[0].Create_From_Text(Bump_Specular_PS);
        programs.Vertex[0].Create_From_Text(Tangent_Light_Shade_Specular_VS, ShdBumpVertexDecl);
        // Pass 1 at level 3 is the same projected texture as Bump Diffuse's, built from the same
        // texts.
        programs.Pixel[1].Create_From_Text(Projected_Texture_PS);
        programs.Vertex[1].Create_From_Text(Projected_Texture_VS, ShdBumpVertexDecl);
    }
}

void ShdBumpSpecularDefinitionClass::Class_Init() {
    // Level 1 is chosen whatever the device; no caps test is made here.
    Init_Level(1);
}

void ShdBumpSpecularDefinitionClass::Class_Shutdown() {
    // The level is kept; only the programs are released.
    State.Release_Selected();
}

ShdShaderClass* ShdBumpSpecularDefinitionClass::Create_Shader() {
    switch (State.Level) {
    case 1:
        return new ShdBumpSpecularL1ShaderClass(this);
    case 2:
        return new ShdBumpSpecularL2ShaderClass(this);
    case 3:
        return new ShdBumpSpecularL3ShaderClass(this);
    default:
        return nullptr;
    }
}

ShdBumpSpecularL1ShaderClass::ShdBumpSpecularL1ShaderClass(
    ShdBumpSpecularDefinitionClass* definition)
    : ShdBumpShaderClass(definition, 1, State.Programs(1)) {}

void ShdBumpSpecularL1ShaderClass::Apply_Pass(int, RenderContextClass& context) {
    Begin_Fixed_Apply(0);
    // The camera position goes to c28 before the gloss stages are set.
    Set_Camera_Constant(context);
    ShdKindStates::Gloss_Stages();
    Finish_Apply();
}

void ShdBumpSpecularL1ShaderClass::Setup_Mesh(int, RenderContextClass& context) {
    DX8Wrapper::Set_Texture(0, Texture);
    Set_Mesh_Constants(context);
}

ShdBumpSpecularL2ShaderClass::ShdBumpSpecularL2ShaderClass(
    ShdBumpSpecularDefinitionClass* definition)
    : ShdBumpShaderClass(definition, 2, State.Programs(2)) {}

void ShdBumpSpecularL2ShaderClass::Apply_Pass(int pass, RenderContextClass& context) {
    using ShdKindStates::Set_Color_Stage;
    Begin_Fixed_Apply(pass);
    if (pass == 0) {
        // Pass 0 is the same light-vector pass as Bump Diffuse's level 2 and replaces the target.
        Light_Vector_Stages(0);
    } else {
        Set_Camera_Constant(context);
        // The bump dot product with the half vector, times the vertex highlight, weighted by
        // the base texture's alpha; added.
        Set_Color_Stage(0, D3DTA_TEXTURE, D3DTOP_DOTPRODUCT3, D3DTA_DIFFUSE);
        ShdKindStates::Set_Alpha_Stage(0, D3DTA_CURRENT, D3DTOP_MODULATE);
        // Set_Alpha_Stage takes only one argument, so the second argument of each alpha modulate
        // is set by the call that follows it.
        DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        Set_Color_Stage(1, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_SPECULAR);
        ShdKindStates::Set_Alpha_Stage(1, D3DTA_TEXTURE, D3DTOP_MODULATE);
        DX8Wrapper::Set_DX8_Texture_Stage_State(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        ShdKindStates::Disable_Stage(2);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_ALPHABLENDENABLE, TRUE);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        // ONE as the destination adds pass 1's highlight, scaled by its alpha, onto pass 0's
        // result.
        DX8Wrapper::Set_DX8_Render_State(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }
    Finish_Apply();
}

void ShdBumpSpecularL2ShaderClass::Setup_Mesh(int, RenderContextClass& context) {
    // Both passes bind the bump map on stage 0 and the base texture on stage 1.
    Set_Bump_Textures();
    Set_Mesh_Constants(context);
}

ShdBumpSpecularL3ShaderClass::ShdBumpSpecularL3ShaderClass(
    ShdBumpSpecularDefinitionClass* definition)
    : ShdBumpProjectedShaderClass(definition, State.Programs(3)) {}

// The body is empty; calling it has no effect.
void Shd_Bump_Specular_Link() {}
