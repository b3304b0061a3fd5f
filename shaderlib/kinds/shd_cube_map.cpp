/*
 * Builds the run-time shader of the Cube Map kind. Create_Shader hands each shader its definition,
 * and the constructor loads the definition's texture name as a cube texture that the shader owns
 * until its destructor. Each pass first sends the pending state. It then takes texture coordinates
 * from the camera-space reflection vector, modulates the texture by the lit diffuse colour with
 * specular on, and ends in Finish_Apply; Setup_Mesh then binds the cube texture. The vertices
 * carry only position, normal and colour.
 */
#include "shaderlib/kinds/shd_cube_map.h"

#include "d3dx8/d3dx8_texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/kinds/shd_kind_states.h"
#include "shaderlib/kinds/shd_vertex_writers.h"

// Ambient defaults to white, diffuse and specular to black; the specular colour is saved, and the
// bare name gets ".dds" on save.
const ShdFixedKindStruct ShdCubeMapDefinitionClass::KIND = {.Class_Id = SHD_CLASS_CUBE_MAP,
                                                            .Chunk_Id = CHUNK_CUBE_MAP,
                                                            .Extension = ".dds",
                                                            .Has_Specular = true,
                                                            .Ambient = Float3Class(1, 1, 1),
                                                            .Diffuse = Float3Class(0, 0, 0),
                                                            .Specular = Float3Class(0, 0, 0)};

ShdShaderClass* ShdCubeMapDefinitionClass::Create_Shader() {
    return new ShdCubeMapShaderClass(this);
}

ShdCubeMapShaderClass::ShdCubeMapShaderClass(ShdCubeMapDefinitionClass* definition)
    : ShdFixedShaderClass(definition) {
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    // Without a device nothing is loaded, and CubeTexture keeps its null initialiser.
    if (device != nullptr &&
        FAILED(D3DXCreateCubeTextureFromFileA(device, definition->Texture_Name, &CubeTexture))) {
        // A failed load is forced back to null, so the destructor releases nothing and Setup_Mesh
        // binds no texture.
        CubeTexture = nullptr;
    }
}

ShdCubeMapShaderClass::~ShdCubeMapShaderClass() {
    if (CubeTexture != nullptr) {
        CubeTexture->Release();
    }
}

void ShdCubeMapShaderClass::Apply_Pass(int, RenderContextClass&) {
    ShdKindStates::Begin_Pass();
    // Because the coordinates are generated, Write_Reflect writes no UV into the vertices.
    DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_TEXCOORDINDEX,
                                            D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    DX8Wrapper::Set_Vertex_Shader(ShdReflectVertexStruct::FVF);
    ShdKindStates::Texture_Times_Diffuse();
    ShdKindStates::Material_Lighting();
    DX8Wrapper::Set_DX8_Render_State(D3DRS_SPECULARENABLE, TRUE);
    Finish_Apply();
}

void ShdCubeMapShaderClass::Setup_Mesh(int, RenderContextClass&) {
    // Through the stage cache, which sends it to the device (one call) when it changed.
    DX8Wrapper::Set_DX8_Texture(0, CubeTexture);
}

int ShdCubeMapShaderClass::Get_Vertex_Size(int) {
    return sizeof(ShdReflectVertexStruct);
}

void ShdCubeMapShaderClass::Write_Vertices(int, void* destination,
                                           const ShdVertexSourceStruct& source, int vertex_count) {
    ShdVertexWriters::Write_Reflect(destination, source, vertex_count);
}

void Shd_Cube_Map_Link() {}
