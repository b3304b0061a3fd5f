#pragma once
// Programs for draws with a vertex shader function, a pixel shader, or both. A shader stage
// is translated from its tokens; the other stage, when the draw has no shader for it, is the
// generated fixed-function one. Programs are keyed on the shader handles (the device never
// hands a number out twice) and on the fixed state the text still reads: texture kinds, flat
// shading, fog and alpha test, and the whole fixed-function key for a fixed-function stage.

#include "d3d8/gl/ff_key.h"
#include "d3d8/gl/shader_glsl.h"

namespace d3d8gl {

class ShaderProgramSource final : public GlProgramSource {
public:
    bool Draws(const DrawInputs& inputs) const override;
    void Key(const DrawInputs& inputs, std::vector<uint32_t>& key) const override;
    ProgramText Text(const DrawInputs& inputs) const override;
    void Prepare(GlProgram& program) const override;
    void Set_Uniforms(const DrawInputs& inputs, GlProgram& program) override;

private:
    // What the last Key() decided, which Text() and Set_Uniforms() of that draw follow.
    struct Plan {
        const d3d8core::ShaderObject* vertex = nullptr; // with a function
        const d3d8core::ShaderObject* pixel = nullptr;
        FixedKey fixed{};
        VertexShaderOptions vertex_options;
        PixelShaderOptions pixel_options;
    };
    mutable Plan plan_;
    mutable FixedFunctionSource fixed_; // the fixed-function stage and its uniforms
    mutable std::vector<uint32_t> fixed_words_;
};

} // namespace d3d8gl
