/*
 * Draws the Gloss Mask kind in one pass: it sends the pending state, uses the vertices' first
 * texture coordinates, sets the gloss stages and material lighting, and ends in Finish_Apply.
 * Setup_Mesh binds the texture.
 */
#include "shaderlib/kinds/shd_gloss_mask.h"

#include "device/caps/device_caps.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/kinds/shd_kind_states.h"
#include "shaderlib/kinds/shd_vertex_writers.h"

// The specular colour is saved; diffuse and specular default to white and ambient to black.
const ShdFixedKindStruct ShdGlossMaskDefinitionClass::KIND = {.Class_Id = SHD_CLASS_GLOSS_MASK,
                                                              .Chunk_Id = CHUNK_GLOSS_MASK,
                                                              .Extension = ".tga",
                                                              .Has_Specular = true,
                                                              .Ambient = Float3Class(0, 0, 0),
                                                              .Diffuse = Float3Class(1, 1, 1),
                                                              .Specular = Float3Class(1, 1, 1)};

ShdShaderClass* ShdGlossMaskDefinitionClass::Create_Shader() {
    return new ShdGlossMaskShaderClass(this);
}

void ShdGlossMaskShaderClass::Apply_Pass(int, RenderContextClass&) {
    ShdKindStates::Begin_Pass();
    DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_TEXCOORDINDEX, 0);
    DX8Wrapper::Set_Vertex_Shader(ShdTexturedVertexStruct::FVF);
    // Its answer is not used here; Setup_Mesh repeats the same capability test.
    ShdKindStates::Gloss_Stages();
    ShdKindStates::Material_Lighting();
    Finish_Apply();
}

void ShdGlossMaskShaderClass::Setup_Mesh(int, RenderContextClass&) {
    DX8Wrapper::Set_Texture(0, Texture);
    // This is the same capability Gloss_Stages tests, so stage 1 gets the texture only when that
    // pass enabled stage 1.
    if (DX8Wrapper::Get_Current_Caps().Support_ModAlphaAddClr()) {
        DX8Wrapper::Set_Texture(1, Texture);
    }
}

void Shd_Gloss_Mask_Link() {}
