#pragma once
// The "Bump Diffuse" kind: a base texture lit per vertex by up to four lights and, where the
// device allows, shaded per pixel by a normal map against the strongest light. The level is
// chosen from the device at every class initialisation: 3 with ps.1.1 to ps.1.x, else 2 with
// the DOTPRODUCT3 texture operation, else 1.

#include "shaderlib/kinds/shd_bump_definition.h"
#include "shaderlib/kinds/shd_bump_shader.h"

class DeviceCapsClass;

class ShdBumpDiffuseDefinitionClass : public ShdBumpDefinitionClass {
public:
    ShdBumpDiffuseDefinitionClass();
    ShdBumpDiffuseDefinitionClass(const ShdBumpDiffuseDefinitionClass&) = default;

    ShdDefinitionClass* Clone() const override;
    // Selects the level from the current device and makes its programs.
    void Class_Init() override;
    // Releases the selected level's programs; the level stays.
    void Class_Shutdown() override;
    // The shader of the selected level; null before the first class initialisation.
    ShdShaderClass* Create_Shader() override;

    static int Select_Level(const DeviceCapsClass& caps);
    static int Get_Level();
    // Selects the level and makes its programs; those of the level selected before go.
    static void Init_Level(int level);
    static const ShdBumpProgramsStruct& Peek_Programs(int level);
};

// One pass of Vertex_Diffuse_VS over the base texture.
class ShdBumpDiffuseL1ShaderClass : public ShdBumpShaderClass {
public:
    explicit ShdBumpDiffuseL1ShaderClass(ShdBumpDiffuseDefinitionClass* definition);

    int Get_Pass_Count() override { return 1; }
    void Apply_Pass(int pass, RenderContextClass& context) override;
    void Setup_Mesh(int pass, RenderContextClass& context) override;
};

// Two fixed-function passes: the light vector, then the reversed light added.
class ShdBumpDiffuseL2ShaderClass : public ShdBumpShaderClass {
public:
    explicit ShdBumpDiffuseL2ShaderClass(ShdBumpDiffuseDefinitionClass* definition);

    int Get_Pass_Count() override { return 2; }
    void Apply_Pass(int pass, RenderContextClass& context) override;
    void Setup_Mesh(int pass, RenderContextClass& context) override;
};

class ShdBumpDiffuseL3ShaderClass : public ShdBumpProjectedShaderClass {
public:
    explicit ShdBumpDiffuseL3ShaderClass(ShdBumpDiffuseDefinitionClass* definition);
};

void Shd_Bump_Diffuse_Link();
