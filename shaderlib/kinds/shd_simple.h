/*
 * Declares the Simple definition, built from its static KIND record, and the shader that
 * Create_Shader makes from it, which takes its texture handling from ShdTexturedShaderClass.
 */
#pragma once
// The "Simple" kind: one texture modulated by fixed-function vertex lighting.

#include "shaderlib/kinds/shd_fixed_definition.h"
#include "shaderlib/kinds/shd_textured_shader.h"

class ShdSimpleDefinitionClass : public ShdFixedDefinitionClass {
public:
    static constexpr uint32_t CHUNK_SIMPLE = 0x16490450;
    static const ShdFixedKindStruct KIND;

    // The definition keeps a reference to KIND, a static, so the reference stays valid.
    ShdSimpleDefinitionClass() : ShdFixedDefinitionClass(KIND) {}
    ShdSimpleDefinitionClass(const ShdSimpleDefinitionClass&) = default;

    // The copy shares that reference and copies the settings.
    ShdDefinitionClass* Clone() const override { return new ShdSimpleDefinitionClass(*this); }
    ShdShaderClass* Create_Shader() override;
};

class ShdSimpleShaderClass : public ShdTexturedShaderClass {
public:
    explicit ShdSimpleShaderClass(ShdSimpleDefinitionClass* definition)
        : ShdTexturedShaderClass(definition) {}

    void Apply_Pass(int pass, RenderContextClass& context) override;
    void Setup_Mesh(int pass, RenderContextClass& context) override;
};

// Keeps the kind in the program.
void Shd_Simple_Link();
