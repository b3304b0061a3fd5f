/*
 * Holds the one 2D texture of Simple and Gloss Mask: a reference taken from the asset manager at
 * construction and given back in the destructor. Vertices are written by Write_Textured.
 */
#include "shaderlib/kinds/shd_textured_shader.h"

#include "shaderlib/kinds/shd_fixed_definition.h"
#include "shaderlib/kinds/shd_kind_states.h"
#include "shaderlib/kinds/shd_vertex_writers.h"

// The texture is null when there is no name or no manager, and Setup_Mesh binds it as it is.
ShdTexturedShaderClass::ShdTexturedShaderClass(ShdFixedDefinitionClass* definition)
    : ShdFixedShaderClass(definition),
      Texture(ShdKindStates::Get_Texture(definition->Texture_Name)) {}

ShdTexturedShaderClass::~ShdTexturedShaderClass() {
    ShdKindStates::Release_Texture(Texture);
}

int ShdTexturedShaderClass::Get_Vertex_Size(int) {
    return sizeof(ShdTexturedVertexStruct);
}

TextureClass* ShdTexturedShaderClass::Peek_Texture(int) {
    return Texture;
}

void ShdTexturedShaderClass::Write_Vertices(int, void* destination,
                                            const ShdVertexSourceStruct& source, int vertex_count) {
    ShdVertexWriters::Write_Textured(destination, source, vertex_count);
}
