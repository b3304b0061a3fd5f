#pragma once
// The "Gloss Mask" kind: Simple plus the lit specular colour added in proportion to the
// texture's alpha, where the device can combine them.

#include "shaderlib/kinds/shd_fixed_definition.h"
#include "shaderlib/kinds/shd_textured_shader.h"

class ShdGlossMaskDefinitionClass : public ShdFixedDefinitionClass {
public:
    static constexpr uint32_t CHUNK_GLOSS_MASK = 0x16490460;
    static const ShdFixedKindStruct KIND;

    ShdGlossMaskDefinitionClass() : ShdFixedDefinitionClass(KIND) {}
    ShdGlossMaskDefinitionClass(const ShdGlossMaskDefinitionClass&) = default;

    ShdDefinitionClass* Clone() const override { return new ShdGlossMaskDefinitionClass(*this); }
    ShdShaderClass* Create_Shader() override;
};

class ShdGlossMaskShaderClass : public ShdTexturedShaderClass {
public:
    explicit ShdGlossMaskShaderClass(ShdGlossMaskDefinitionClass* definition)
        : ShdTexturedShaderClass(definition) {}

    void Apply_Pass(int pass, RenderContextClass& context) override;
    // Stage 0 gets the texture, and stage 1 too where the gloss term is drawn.
    void Setup_Mesh(int pass, RenderContextClass& context) override;
};

void Shd_Gloss_Mask_Link();
