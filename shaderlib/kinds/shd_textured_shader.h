#pragma once
// The fixed-function shaders of one 2D texture from the asset manager (Simple, Gloss Mask):
// 36-byte vertices with one set of texture coordinates.

#include "shaderlib/kinds/shd_fixed_shader.h"

class TextureClass;

class ShdTexturedShaderClass : public ShdFixedShaderClass {
public:
    explicit ShdTexturedShaderClass(ShdFixedDefinitionClass* definition);
    ~ShdTexturedShaderClass() override;

    int Get_Vertex_Size(int stream) override;
    // The texture, for any index.
    TextureClass* Peek_Texture(int index) override;
    void Write_Vertices(int stream, void* destination, const ShdVertexSourceStruct& source,
                        int vertex_count) override;

protected:
    TextureClass* Texture;
};
