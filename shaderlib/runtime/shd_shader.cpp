/*
 * The base run-time shader: keeps a reference on its definition, and its defaults report no
 * passes, streams or textures, accept every mesh, set no state and write no vertices.
 */
#include "shaderlib/runtime/shd_shader.h"

#include "shaderlib/definitions/shd_definition.h"

// A null definition is allowed; the reference taken here is dropped in the destructor.
ShdShaderClass::ShdShaderClass(ShdDefinitionClass* definition) : Definition(definition) {
    if (Definition != nullptr) {
        Definition->Add_Ref();
    }
}

ShdShaderClass::~ShdShaderClass() {
    if (Definition != nullptr) {
        Definition->Release_Ref();
    }
}

bool ShdShaderClass::Check_Pass(RenderObjectClass*, RenderContextClass&, int) {
    return true;
}

void ShdShaderClass::Apply_Pass(int, RenderContextClass&) {}

void ShdShaderClass::Setup_Mesh(int, RenderContextClass&) {}

// A size of 0 makes Build_Buffers stop before making a vertex buffer for the stream.
int ShdShaderClass::Get_Vertex_Size(int) {
    return 0;
}

TextureClass* ShdShaderClass::Peek_Texture(int) {
    return nullptr;
}

void ShdShaderClass::Write_Vertices(int, void*, const ShdVertexSourceStruct&, int) {}
