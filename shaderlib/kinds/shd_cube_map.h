#pragma once
// The "Cube Map (unsupported)" kind: a cube texture addressed by the camera-space reflection
// vector, modulated by fixed-function vertex lighting.

#include "shaderlib/kinds/shd_fixed_definition.h"
#include "shaderlib/kinds/shd_fixed_shader.h"

class ShdCubeMapDefinitionClass : public ShdFixedDefinitionClass {
public:
    static constexpr uint32_t CHUNK_CUBE_MAP = 0x16490470;
    static const ShdFixedKindStruct KIND;

    ShdCubeMapDefinitionClass() : ShdFixedDefinitionClass(KIND) {}
    ShdCubeMapDefinitionClass(const ShdCubeMapDefinitionClass&) = default;

    ShdDefinitionClass* Clone() const override { return new ShdCubeMapDefinitionClass(*this); }
    ShdShaderClass* Create_Shader() override;
};

class ShdCubeMapShaderClass : public ShdFixedShaderClass {
public:
    // The cube texture is read straight from the file named by the definition, relative to the
    // current directory; a file that does not load leaves none.
    explicit ShdCubeMapShaderClass(ShdCubeMapDefinitionClass* definition);
    ~ShdCubeMapShaderClass() override;

    void Apply_Pass(int pass, RenderContextClass& context) override;
    // The cube texture (or none) straight on stage 0.
    void Setup_Mesh(int pass, RenderContextClass& context) override;
    int Get_Vertex_Size(int stream) override;
    void Write_Vertices(int stream, void* destination, const ShdVertexSourceStruct& source,
                        int vertex_count) override;

    IDirect3DCubeTexture8* Peek_Cube_Texture() const { return CubeTexture; }

private:
    IDirect3DCubeTexture8* CubeTexture = nullptr;
};

void Shd_Cube_Map_Link();
