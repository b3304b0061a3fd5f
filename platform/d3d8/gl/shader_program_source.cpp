/*
 * Builds GL programs for draws that use a vertex shader function, a pixel shader, or both. Key
 * runs first: it lets the fixed-function source key the draw and ready its uniforms, records a
 * Plan of the shader objects and options, and writes the program key. Text and Set_Uniforms read
 * that Plan, so they must follow Key for the same draw. Translation failures become a text that
 * refuses to compile.
 */
#include "d3d8/gl/shader_program_source.h"

#include "bytes/byte_order.h"
#include "d3d8/d3d8_caps.h"
#include "d3d8/shaders/shader_reader.h"

#include <cstring>

namespace d3d8gl {
namespace {

constexpr uint32_t SHADER_SOURCE_TAG = 0x53484452; // "SHDR"

// These continue the slot numbers from SLOT_COUNT, after the fixed-function slots.
enum ShaderSlot : size_t {
    SLOT_VS_CONSTANTS = SLOT_COUNT,
    SLOT_PS_CONSTANTS,
    SLOT_PS_BUMP,
};

const d3d8core::ShaderObject* Find(const std::map<DWORD, d3d8core::ShaderObject>& shaders,
                                   DWORD handle) {
    auto found = shaders.find(handle);
    return found == shaders.end() ? nullptr : &found->second;
}

const d3d8core::ShaderObject* Vertex_Function(const d3d8core::DeviceState& s) {
    // A handle with bit 0 clear gives no vertex shader, as does one with an empty function, so the
    // vertex stage stays fixed-function.
    if (!(s.vertex_shader & 1)) {
        return nullptr;
    }
    const d3d8core::ShaderObject* shader = Find(s.vertex_shaders, s.vertex_shader);
    return shader && !shader->function.empty() ? shader : nullptr;
}

// A GLSL text that does not compile, so the program cache says why once and draws nothing.
std::string Refused(const std::string& reason) {
    return "#version 330 core\n#error " + reason + "\n";
}

bool Translate(const d3d8core::ShaderObject& shader, ShaderProgramStruct& program,
               std::string& error) {
    ShaderIssueStruct issue;
    if (Read_Shader_Function(shader.function.data(), shader.function.size(), program, issue)) {
        return true;
    }
    error = "shader tokens not read: " + issue.Message;
    return false;
}

} // namespace

bool ShaderProgramSource::Draws(const DrawInputs& inputs) const {
    const d3d8core::DeviceState& s = *inputs.state;
    // With a pixel shader handle set, the draw is taken only when that handle is known, whether or
    // not a vertex function exists.
    if (s.pixel_shader != 0) {
        return Find(s.pixel_shaders, s.pixel_shader) != nullptr;
    }
    return Vertex_Function(s) != nullptr;
}

void ShaderProgramSource::Key(const DrawInputs& inputs, std::vector<uint32_t>& key) const {
    const d3d8core::DeviceState& s = *inputs.state;
    fixed_words_.clear();
    fixed_.Key(inputs, fixed_words_); // also readies the fixed-function uniforms of this draw
    plan_ = Plan{};
    // Skips the first word of the fixed key and copies the following FixedKey bytes into the plan.
    std::memcpy(&plan_.fixed, fixed_words_.data() + 1, sizeof plan_.fixed);
    plan_.vertex = Vertex_Function(s);
    plan_.pixel = s.pixel_shader ? Find(s.pixel_shaders, s.pixel_shader) : nullptr;
    const FixedKey& f = plan_.fixed;

    plan_.vertex_options.flat = f.flat != 0;
    plan_.vertex_options.clip_control = inputs.clip_control;
    PixelShaderOptions& p = plan_.pixel_options;
    p.flat = f.flat != 0;
    p.alpha_func = f.alpha_func;
    p.fog = f.fog;
    p.fog_mode = f.fog_mode;
    p.fog_w = f.fog_w != 0;
    for (size_t stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        const SampledTexture& texture = inputs.textures[stage];
        p.texture[stage] = texture.texture == 0 ? TEXTURE_NONE
                           : texture.cube       ? TEXTURE_CUBE
                                                : TEXTURE_2D;
        // Every coordinate set is marked as coming from the vertex stage.
        p.texcoord[stage] = true;
        DWORD flags = s.stage_states[stage][D3DTSS_TEXTURETRANSFORMFLAGS];
        DWORD count = flags & 0xFF;
        if (flags & D3DTTFF_PROJECTED) {
            // A count from 2 to 4 is kept; any other count becomes 4. For example, count 3 divides
            // by z and count 1 divides by w.
            p.projected[stage] = uint8_t(count >= 2 && count <= 4 ? count : 4);
        }
    }
    if (!plan_.pixel) {
        // The fixed-function fragment stage reads v_texcoord<stage> from its coordinate set.
        for (size_t stage = 0; stage < f.stage_count; ++stage) {
            plan_.vertex_options.texcoord_source[stage] = f.stages[stage].coord_set;
        }
    } else if (!plan_.vertex) {
        // The fixed-function vertex stage hands every coordinate set on to the pixel shader.
        FixedKey& k = plan_.fixed;
        for (size_t stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
            StageKey& st = k.stages[stage];
            if (stage >= k.stage_count) {
                st = StageKey{};
                st.coord_set = uint8_t(stage);
            }
            if (st.texture == TEXTURE_NONE) {
                st.texture = TEXTURE_2D;
                st.coord_gen = GEN_NONE;
                st.coord_floats = inputs.layout->texcoord_floats[st.coord_set];
            }
        }
        k.stage_count = 8;
    }
    // The key holds the tag, both handles (0 for a fixed stage), the fixed key when needed, and
    // four words of packed pixel options.
    key.push_back(SHADER_SOURCE_TAG);
    key.push_back(plan_.vertex ? s.vertex_shader : 0);
    key.push_back(plan_.pixel ? s.pixel_shader : 0);
    // When both stages are shaders, the fixed key is left out; only the packed words below still
    // shape the text.
    if (!plan_.vertex || !plan_.pixel) {
        // One stage is the fixed-function one: its whole key decides its text.
        size_t start = key.size();
        key.resize(start + sizeof plan_.fixed / 4);
        std::memcpy(&key[start], &plan_.fixed, sizeof plan_.fixed);
    }
    uint32_t textures = 0;
    uint32_t projected = 0;
    for (size_t stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        // Four bits per stage: a cube on stage 2 puts its kind at bits 8-11.
        textures |= uint32_t(p.texture[stage]) << (4 * stage);
        projected |= uint32_t(p.projected[stage]) << (4 * stage);
    }
    key.push_back(textures);
    key.push_back(projected);
    key.push_back(uint32_t(p.flat) | uint32_t(p.alpha_func) << 8 | uint32_t(p.fog) << 16 |
                  uint32_t(p.fog_mode) << 24);
    key.push_back(uint32_t(p.fog_w) | uint32_t(inputs.clip_control) << 1);
}

ProgramText ShaderProgramSource::Text(const DrawInputs&) const {
    ProgramText fixed = Fixed_Program_Text(plan_.fixed);
    ProgramText text;
    std::string error;
    ShaderProgramStruct program;
    if (!plan_.vertex) {
        text.vertex = fixed.vertex;
    } else if (!Translate(*plan_.vertex, program, error) ||
               !Vertex_Shader_Glsl(program, plan_.vertex_options, text.vertex, error)) {
        // A refused text fails to compile, so the draw is skipped and the reason is reported.
        text.vertex = Refused(error);
    }
    if (!plan_.pixel) {
        text.fragment = fixed.fragment;
    } else if (!Translate(*plan_.pixel, program, error) ||
               !Pixel_Shader_Glsl(program, plan_.pixel_options, text.fragment, error)) {
        text.fragment = Refused(error);
    }
    return text;
}

void ShaderProgramSource::Prepare(GlProgram& program) const {
    // The fixed-function slots come first, then the three shader arrays.
    fixed_.Prepare(program);
    program.Add_Slot(SLOT_VS_CONSTANTS, VS_CONSTANTS_UNIFORM);
    program.Add_Slot(SLOT_PS_CONSTANTS, PS_CONSTANTS_UNIFORM);
    program.Add_Slot(SLOT_PS_BUMP, PS_BUMP_UNIFORM);
}

void ShaderProgramSource::Set_Uniforms(const DrawInputs& inputs, GlProgram& program) {
    const d3d8core::DeviceState& s = *inputs.state;
    fixed_.Set_Uniforms(inputs, program);
    if (plan_.vertex) {
        // The vertex constants are sent only when a vertex shader runs.
        program.Send(SLOT_VS_CONSTANTS, &s.vertex_shader_constants[0][0],
                     D3D8_VERTEX_SHADER_CONSTANTS);
    }
    if (!plan_.pixel) {
        return;
    }
    program.Send(SLOT_PS_CONSTANTS, &s.pixel_shader_constants[0][0], PIXEL_SHADER_CONSTANTS);
    // Two vec4 per stage: the matrix, then (lscale, loffset, 0, 0). The stage state words hold
    // float bits. Stage 1 fills rows 2 and 3.
    float bump[16][4];
    for (size_t stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        const DWORD* ts = s.stage_states[stage];
        const DWORD words[8] = {ts[D3DTSS_BUMPENVMAT00],
                                ts[D3DTSS_BUMPENVMAT01],
                                ts[D3DTSS_BUMPENVMAT10],
                                ts[D3DTSS_BUMPENVMAT11],
                                ts[D3DTSS_BUMPENVLSCALE],
                                ts[D3DTSS_BUMPENVLOFFSET],
                                0,
                                0};
        for (size_t i = 0; i < 8; ++i) {
            bump[2 * stage + i / 4][i % 4] = ByteOrder::Float_From_Bits(words[i]);
        }
    }
    program.Send(SLOT_PS_BUMP, &bump[0][0], 16);
}

} // namespace d3d8gl
