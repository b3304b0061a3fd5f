#pragma once
// What the fixed-function kinds' run-time shaders share: the material record made from the
// definition's colours, one pass, one stream, and the end of every pass (the material sent to
// the device and the fixed-function lights set up).

#include "d3d8/d3d8.h"
#include "math/vector/float4.h"
#include "shaderlib/runtime/shd_shader.h"

class ShdFixedDefinitionClass;

class ShdFixedShaderClass : public ShdShaderClass {
public:
    // Power of the material's highlight when the kind has a specular colour.
    static constexpr float SPECULAR_POWER = 20.0f;

    explicit ShdFixedShaderClass(ShdFixedDefinitionClass* definition);

    int Get_Pass_Count() override { return 1; }
    int Get_Stream_Count() override { return 1; }
    bool Uses_Hardware_Vertex_Processing() override { return true; }
    int Get_Texture_Count() override { return 1; }

    const D3DMATERIAL8& Peek_Material() const { return Material; }
    const Float4Class& Get_Ambient() const { return Ambient; }
    const Float4Class& Get_Diffuse() const { return Diffuse; }
    const Float4Class& Get_Specular() const { return Specular; }

protected:
    // The material set on the device (counted as a material change and a device call), then
    // the fixed-function lights of the pending state.
    void Finish_Apply();

private:
    D3DMATERIAL8 Material;
    Float4Class Ambient;
    Float4Class Diffuse;
    Float4Class Specular;
};
