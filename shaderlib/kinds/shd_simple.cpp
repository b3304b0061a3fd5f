/*
 * Draws the Simple kind in one pass: it sends the pending state, uses the vertices' first texture
 * coordinates, sets texture times lit diffuse and material lighting, and then Finish_Apply sends
 * the material and lights. Setup_Mesh binds the texture, which may be null.
 */
#include "shaderlib/kinds/shd_simple.h"

#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/kinds/shd_kind_states.h"
#include "shaderlib/kinds/shd_vertex_writers.h"

// No specular colour is saved or loaded, so the material's specular stays black; diffuse defaults
// to white.
const ShdFixedKindStruct ShdSimpleDefinitionClass::KIND = {.Class_Id = SHD_CLASS_SIMPLE,
                                                           .Chunk_Id = CHUNK_SIMPLE,
                                                           .Extension = ".tga",
                                                           .Has_Specular = false,
                                                           .Ambient = Float3Class(0, 0, 0),
                                                           .Diffuse = Float3Class(1, 1, 1),
                                                           .Specular = Float3Class(0, 0, 0)};

ShdShaderClass* ShdSimpleDefinitionClass::Create_Shader() {
    return new ShdSimpleShaderClass(this);
}

void ShdSimpleShaderClass::Apply_Pass(int, RenderContextClass&) {
    ShdKindStates::Begin_Pass();
    // Index 0 is the one UV set Write_Textured puts in each vertex.
    DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_TEXCOORDINDEX, 0);
    DX8Wrapper::Set_Vertex_Shader(ShdTexturedVertexStruct::FVF);
    ShdKindStates::Texture_Times_Diffuse();
    ShdKindStates::Material_Lighting();
    Finish_Apply();
}

void ShdSimpleShaderClass::Setup_Mesh(int, RenderContextClass&) {
    DX8Wrapper::Set_Texture(0, Texture);
}

void Shd_Simple_Link() {}
