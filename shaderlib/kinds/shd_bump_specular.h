#pragma once
// The "Bump Specular" kind: Bump Diffuse plus the strongest light's highlight, masked by the
// base texture's alpha. Its class initialisation always selects level 1; levels 2 and 3 exist
// for a caller that selects them.

#include "shaderlib/kinds/shd_bump_definition.h"
#include "shaderlib/kinds/shd_bump_shader.h"

class ShdBumpSpecularDefinitionClass : public ShdBumpDefinitionClass {
public:
    ShdBumpSpecularDefinitionClass();
    ShdBumpSpecularDefinitionClass(const ShdBumpSpecularDefinitionClass&) = default;

    ShdDefinitionClass* Clone() const override;
    // Level 1 and its vertex shader, whatever the device.
    void Class_Init() override;
    void Class_Shutdown() override;
    ShdShaderClass* Create_Shader() override;

    static int Get_Level();
    // Selects the level and makes its programs; those of the level selected before go.
    static void Init_Level(int level);
    static const ShdBumpProgramsStruct& Peek_Programs(int level);
};

// One pass of Vertex_Specular_VS with the gloss-mask stages.
class ShdBumpSpecularL1ShaderClass : public ShdBumpShaderClass {
public:
    explicit ShdBumpSpecularL1ShaderClass(ShdBumpSpecularDefinitionClass* definition);

    int Get_Pass_Count() override { return 1; }
    void Apply_Pass(int pass, RenderContextClass& context) override;
    void Setup_Mesh(int pass, RenderContextClass& context) override;
};

// Two fixed-function passes: the light vector, then the half vector's highlight added.
class ShdBumpSpecularL2ShaderClass : public ShdBumpShaderClass {
public:
    explicit ShdBumpSpecularL2ShaderClass(ShdBumpSpecularDefinitionClass* definition);

    int Get_Pass_Count() override { return 2; }
    void Apply_Pass(int pass, RenderContextClass& context) override;
    void Setup_Mesh(int pass, RenderContextClass& context) override;
};

class ShdBumpSpecularL3ShaderClass : public ShdBumpProjectedShaderClass {
public:
    explicit ShdBumpSpecularL3ShaderClass(ShdBumpSpecularDefinitionClass* definition);
};

void Shd_Bump_Specular_Link();
