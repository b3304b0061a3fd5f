// ps.1.1-1.4 to GLSL. Texture registers, temporaries and constants become vec4 variables;
// texture addressing instructions sample u_sampler<stage> with the stage of their destination;
// arithmetic applies source modifiers, the result shift and saturation, then the write mask.
// A co-issued pair reads its sources before either writes.
//
// Register range: results of arithmetic are clamped to [-1, 1] in ps.1.1-1.3 and to [-8, 8] in
// ps.1.4, and constants to [-1, 1], as hardware of the time did; the colour out is r0 clamped
// to [0, 1]. Fog and the alpha test follow the shader, as in the fixed-function pipeline.

#include "d3d8/gl/shader_glsl.h"
#include "d3d8/shaders/shader_rules.h"

#include <cstring>

namespace d3d8gl {

// The generated text declares these uniform arrays, and the program source binds them by the same
// names, so both sides must use these strings.
const char* const PS_CONSTANTS_UNIFORM = "u_ps_c";
const char* const PS_BUMP_UNIFORM = "u_ps_bump";

namespace {

std::string N(size_t value) {
    return std::to_string(value);
}

// Builds one fragment shader text. Run fills body_ from the instructions through Texture,
// Arithmetic and Result, then wraps it in declarations and fog and alpha code. Use one instance
// per program, because matrix_row_, temp_ and body_ carry over between instructions.
class PixelTranslator {
public:
    // legacy_ selects the ps.1.1-1.3 rules over the ps.1.4 ones: texture registers are t# instead
    // of the raw coordinates tc#, and results are clamped to 1 instead of 8.
    PixelTranslator(const ShaderProgramStruct& program, const PixelShaderOptions& options)
        : program_(program), options_(options), legacy_(Is_Legacy_Pixel_Shader(program.Version)) {}

    bool Run(std::string& text, std::string& error);

private:
    std::string Register(const ShaderSourceStruct& s) const;
    std::string Source(const ShaderSourceStruct& s) const;
    std::string Sample(DWORD stage, const std::string& coord) const;
    // Only the low three bits of the stage are kept, so the names stay within tc0..tc7.
    std::string Coord(DWORD stage) const { return "tc" + N(stage & 7); }
    bool Texture(const ShaderInstructionStruct& in);
    std::string Arithmetic(const ShaderInstructionStruct& in) const;
    std::string Result(const ShaderInstructionStruct& in, const std::string& value) const;
    void Line(const std::string& line) { body_ += "    " + line + "\n"; }

    const ShaderProgramStruct& program_;
    const PixelShaderOptions& options_;
    bool legacy_;
    bool defined_[PIXEL_SHADER_CONSTANTS] = {};
    // Its low bit picks whether the next pad writes m_row0 or m_row1, and every closing matrix
    // instruction resets it to zero.
    int matrix_row_ = 0; // texm3x2pad/texm3x3pad rows seen
    // Gives each arithmetic result a fresh x# name inside the single main function.
    int temp_ = 0;
    std::string body_;
    std::string error_;
};

// In ps.1.1-1.3 a texture source is t#, the value sampled earlier; in ps.1.4 it is tc#, the
// coordinate itself. Unknown register types read as a zero vector.
std::string PixelTranslator::Register(const ShaderSourceStruct& s) const {
    switch (s.Type) {
    case D3DSPR_TEMP:
        return "r" + N(s.Number);
    case D3DSPR_INPUT:
        return "v" + N(s.Number);
    case D3DSPR_CONST:
        return "c" + N(s.Number & 7);
    case D3DSPR_TEXTURE:
        return legacy_ ? "t" + N(s.Number) : Coord(s.Number);
    default:
        return "vec4(0.0)";
    }
}

// Each modifier is wrapped in parentheses so it binds before the surrounding operator. For
// example, r1 with the sign modifier becomes "(2.0 * r1 - 1.0)".
std::string PixelTranslator::Source(const ShaderSourceStruct& s) const {
    std::string e = Register(s) + Glsl_Swizzle(s.Swizzle);
    switch (s.Modifier) {
    case D3DSPSM_NEG:
        return "(-" + e + ")";
    case D3DSPSM_BIAS:
        return "(" + e + " - 0.5)";
    case D3DSPSM_BIASNEG:
        return "(0.5 - " + e + ")";
    case D3DSPSM_SIGN:
        return "(2.0 * " + e + " - 1.0)";
    case D3DSPSM_SIGNNEG:
        return "(1.0 - 2.0 * " + e + ")";
    case D3DSPSM_COMP:
        return "(1.0 - " + e + ")";
    case D3DSPSM_X2:
        return "(2.0 * " + e + ")";
    case D3DSPSM_X2NEG:
        return "(-2.0 * " + e + ")";
    case D3DSPSM_DZ:
        // The dz and dw modifiers divide xy by z or by w and put 0 and 1 in z and w, giving a
        // projected 2D coordinate.
        return "vec4((" + e + ").xy / (" + e + ").z, 0.0, 1.0)";
    case D3DSPSM_DW:
        return "vec4((" + e + ").xy / (" + e + ").w, 0.0, 1.0)";
    default:
        return e;
    }
}

// Follows the stage's bound texture kind: 2D reads xy and a cube reads xyz. A stage with no
// texture yields opaque black, and Run declares no sampler for it.
std::string PixelTranslator::Sample(DWORD stage, const std::string& coord) const {
    switch (options_.texture[stage & 7]) {
    case TEXTURE_2D:
        return "texture(u_sampler" + N(stage & 7) + ", (" + coord + ").xy)";
    case TEXTURE_CUBE:
        return "texture(u_sampler" + N(stage & 7) + ", (" + coord + ").xyz)";
    default:
        return "vec4(0.0, 0.0, 0.0, 1.0)";
    }
}

// Texture addressing; false for what is not translated.
bool PixelTranslator::Texture(const ShaderInstructionStruct& in) {
    // The destination number picks the stage, which in turn selects the sampler, the coordinate
    // set and the bump constants.
    DWORD d = in.Destination.Number & 7;
    std::string dst = legacy_ ? "t" + N(d) : "r" + N(d);
    std::string tc = Coord(d);
    std::string m = in.SourceCount > 0 ? Source(in.Sources[0]) : "";
    // Stage d's bump matrix is at index 2d and its luminance pair at 2d+1. For example, stage 3
    // uses u_ps_bump[6] and [7].
    std::string bump = std::string(PS_BUMP_UNIFORM) + "[" + N(2 * d) + "]";
    // dot_row is this row of a texm matrix: this stage's coordinates dotted with the source's xyz.
    // normal stacks the two pad rows with this row.
    auto dot_row = [&] { return "dot(" + tc + ".xyz, (" + m + ").xyz)"; };
    auto normal = [&] { return "vec3(m_row0, m_row1, " + dot_row() + ")"; };
    switch (in.Opcode) {
    case D3DSIO_TEX:
        if (legacy_) {
            uint8_t by = options_.projected[d];
            // The projected count picks the divisor: 2 gives "tc0 / tc0.y", 3 divides by .z, 4 by
            // .w, and 0 leaves the coordinate undivided.
            std::string coord = by ? tc + " / " + tc + "." + "xyzw"[(by - 1) & 3] : tc;
            Line(dst + " = " + Sample(d, coord) + ";");
        } else {
            Line(Glsl_Masked_Assign(dst, in.Destination.WriteMask, Sample(d, m)));
        }
        return true;
    case D3DSIO_TEXCOORD:
        if (legacy_) {
            // Copies the coordinates clamped to [0, 1], with w set to 1.
            Line(dst + " = vec4(clamp(" + tc + ".xyz, 0.0, 1.0), 1.0);");
        } else {
            Line(Glsl_Masked_Assign(dst, in.Destination.WriteMask, "vec4((" + m + ").xyz, 1.0)"));
        }
        return true;
    case D3DSIO_TEXKILL: {
        // Discards the pixel when any of x, y or z is below zero. ps.1.1-1.3 test the stage
        // coordinates; ps.1.4 tests r#, unless the destination is a texture register.
        std::string value = legacy_ ? tc : dst;
        if (!legacy_ && in.Destination.Type == D3DSPR_TEXTURE) {
            value = tc;
        }
        Line("if (any(lessThan(" + value + ".xyz, vec3(0.0)))) discard;");
        return true;
    }
    case D3DSIO_TEXBEM:
    case D3DSIO_TEXBEML:
        // Offsets the coordinates by the bump matrix times the source's red and green: u + m00*r +
        // m10*g and v + m01*r + m11*g.
        Line(dst + " = " +
             Sample(d, "vec2(" + tc + ".x + " + bump + ".x * (" + m + ").r + " + bump + ".z * (" +
                           m + ").g, " + tc + ".y + " + bump + ".y * (" + m + ").r + " + bump +
                           ".w * (" + m + ").g)") +
             ";");
        if (in.Opcode == D3DSIO_TEXBEML) {
            std::string l = std::string(PS_BUMP_UNIFORM) + "[" + N(2 * d + 1) + "]";
            // Then scales rgb by blue * lscale + loffset, clamped to [0, 1].
            Line(dst + ".rgb *= clamp((" + m + ").b * " + l + ".x + " + l + ".y, 0.0, 1.0);");
        }
        return true;
    case D3DSIO_TEXREG2AR:
        // These three sample at components of the source register instead of at this stage's
        // coordinates.
        Line(dst + " = " + Sample(d, "(" + m + ").ag") + ";");
        return true;
    case D3DSIO_TEXREG2GB:
        Line(dst + " = " + Sample(d, "(" + m + ").gb") + ";");
        return true;
    case D3DSIO_TEXREG2RGB:
        Line(dst + " = " + Sample(d, "(" + m + ").rgb") + ";");
        return true;
    case D3DSIO_TEXM3x2PAD:
    case D3DSIO_TEXM3x3PAD:
        // A pad only records its row; the sample comes from the instruction that closes the
        // matrix.
        Line("m_row" + N(matrix_row_ & 1) + " = " + dot_row() + ";");
        ++matrix_row_;
        return true;
    case D3DSIO_TEXM3x2TEX:
        // Samples at (first row, this row).
        Line(dst + " = " + Sample(d, "vec2(m_row0, " + dot_row() + ")") + ";");
        matrix_row_ = 0;
        return true;
    case D3DSIO_TEXM3x3TEX:
        Line(dst + " = " + Sample(d, normal()) + ";");
        matrix_row_ = 0;
        return true;
    case D3DSIO_TEXM3x3:
        Line(dst + " = vec4(" + normal() + ", 1.0);");
        matrix_row_ = 0;
        return true;
    case D3DSIO_TEXM3x3SPEC:
    case D3DSIO_TEXM3x3VSPEC: {
        // The eye vector comes from the second source for spec. For vspec it is built from the w
        // of this stage's coordinates and of the two stages before it.
        std::string eye = in.Opcode == D3DSIO_TEXM3x3SPEC ? "(" + Source(in.Sources[1]) + ").xyz"
                                                          : "vec3(" + Coord(d - 2) + ".w, " +
                                                                Coord(d - 1) + ".w, " + tc + ".w)";
        Line("{ vec3 n = " + normal() + "; vec3 e = " + eye + ";");
        // Reflects the eye vector about n as 2n(n·e)/(n·n) - e. Dividing by n·n means n need not
        // be unit length.
        Line("  " + dst + " = " + Sample(d, "2.0 * n * dot(n, e) / dot(n, n) - e") + "; }");
        matrix_row_ = 0;
        return true;
    }
    case D3DSIO_TEXM3x2DEPTH:
        Line("{ float w = " + dot_row() + ";");
        // Depth is the first row divided by this row, clamped to [0, 1]. A zero divisor gives 1.0
        // instead of a division.
        Line("  gl_FragDepth = clamp(w == 0.0 ? 1.0 : m_row0 / w, 0.0, 1.0); }");
        matrix_row_ = 0;
        return true;
    case D3DSIO_TEXDEPTH:
        // Divides the destination's r by its g in the same way.
        Line("gl_FragDepth = clamp(" + dst + ".g == 0.0 ? 1.0 : " + dst + ".r / " + dst +
             ".g, 0.0, 1.0);");
        return true;
    case D3DSIO_TEXDP3TEX:
        // Samples at (dot, 0). texdp3 below instead copies the dot product into all four
        // components.
        Line(dst + " = " + Sample(d, "vec2(" + dot_row() + ", 0.0)") + ";");
        return true;
    case D3DSIO_TEXDP3:
        Line(dst + " = vec4(" + dot_row() + ");");
        return true;
    default:
        // Run reports false as an untranslated opcode.
        return false;
    }
}

// Builds the vec4 expression before shift and range are applied. The shared opcodes come from
// Glsl_Common_Arithmetic and the pixel-only ones from the switch below. Any other opcode returns
// "", which Run reports as untranslated.
std::string PixelTranslator::Arithmetic(const ShaderInstructionStruct& in) const {
    const std::string sources[3] = {in.SourceCount > 0 ? Source(in.Sources[0]) : "",
                                    in.SourceCount > 1 ? Source(in.Sources[1]) : "",
                                    in.SourceCount > 2 ? Source(in.Sources[2]) : ""};
    std::string common = Glsl_Common_Arithmetic(in.Opcode, sources);
    if (!common.empty()) {
        return common;
    }
    auto s = [&](int i) { return sources[i]; };
    switch (in.Opcode) {
    case D3DSIO_LRP:
        // mix(s2, s1, s0) equals s0 * s1 + (1 - s0) * s2, component by component.
        return "mix(" + s(2) + ", " + s(1) + ", " + s(0) + ")";
    case D3DSIO_CND:
        // Takes s1 where s0 > 0.5, otherwise s2, per component. For example, s0.x = 0.6 takes
        // s1.x. cmp below uses s0 >= 0 instead.
        return "mix(" + s(2) + ", " + s(1) + ", vec4(greaterThan(" + s(0) + ", vec4(0.5))))";
    case D3DSIO_CMP:
        return "mix(" + s(2) + ", " + s(1) + ", vec4(greaterThanEqual(" + s(0) + ", vec4(0.0))))";
    case D3DSIO_BEM: {
        // Uses the bump matrix of the destination number's stage. The matrix times s1's red and
        // green is added to s0's red and green; z and w are zero.
        std::string b =
            std::string(PS_BUMP_UNIFORM) + "[" + N(2 * (in.Destination.Number & 7)) + "]";
        return "vec4((" + s(0) + ").r + " + b + ".x * (" + s(1) + ").r + " + b + ".z * (" + s(1) +
               ").g, (" + s(0) + ").g + " + b + ".y * (" + s(1) + ").r + " + b + ".w * (" + s(1) +
               ").g, 0.0, 0.0)";
    }
    default:
        return "";
    }
}

// The value with the result shift and saturation (or the register range) applied.
std::string PixelTranslator::Result(const ShaderInstructionStruct& in,
                                    const std::string& value) const {
    const ShaderDestinationStruct& d = in.Destination;
    std::string v = "(" + value + ")";
    if (d.Shift != 0) {
        // The shift scales by a power of two: 1 gives "* 2.0", -1 gives "* 0.5" and -2 gives "*
        // 0.25".
        v += " * " + Glsl_Number(d.Shift > 0 ? float(1 << d.Shift) : 1.0f / float(1 << -d.Shift));
    }
    if (d.Saturate) {
        return "clamp(" + v + ", 0.0, 1.0)";
    }
    // Without saturation the register range applies: 3.0 becomes 1.0 in ps.1.1-1.3 and stays 3.0
    // in ps.1.4.
    const char* range = legacy_ ? "1.0" : "8.0";
    return "clamp(" + v + ", -" + range + ", " + range + ")";
}

// Maps a D3DCMP_* function to a GLSL condition, in order from NEVER to ALWAYS. A value outside
// that range yields "true", so the test passes.
const char* Comparison(uint8_t func) {
    static const char* const TESTS[] = {
        "false",
        "alpha < reference",
        "alpha == reference",
        "alpha <= reference",
        "alpha > reference",
        "alpha != reference",
        "alpha >= reference",
        "true",
    };
    return func >= D3DCMP_NEVER && func <= D3DCMP_ALWAYS ? TESTS[func - D3DCMP_NEVER] : "true";
}

bool PixelTranslator::Run(std::string& text, std::string& error) {
    const std::vector<ShaderInstructionStruct>& list = program_.Instructions;
    // The first pass emits def constants at the top of body_. They replace the clamped uniform
    // copies declared before body_ for every instruction, wherever the def stands.
    for (const ShaderInstructionStruct& in : list) {
        if (in.Opcode == D3DSIO_DEF && in.Destination.Number < PIXEL_SHADER_CONSTANTS) {
            defined_[in.Destination.Number] = true;
            float values[4];
            // The def's value words are copied bytewise into floats.
            std::memcpy(values, in.Values, sizeof values);
            Line("c" + N(in.Destination.Number) + " = vec4(" + Glsl_Number(values[0]) + ", " +
                 Glsl_Number(values[1]) + ", " + Glsl_Number(values[2]) + ", " +
                 Glsl_Number(values[3]) + ");");
        }
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const ShaderInstructionStruct& in = list[i];
        const ShaderOpcodeInfo* info = Find_Shader_Opcode(program_.Version, in.Opcode);
        if (in.Opcode == D3DSIO_DEF || in.Opcode == D3DSIO_PHASE || in.Opcode == D3DSIO_NOP ||
            in.Opcode == D3DSIO_COMMENT) {
            continue;
        }
        // An opcode with no table entry falls through to the arithmetic path.
        if (info && info->Class == ShaderOpcodeClass::Texture) {
            if (!Texture(in)) {
                error = "pixel shader instruction " + N(in.Opcode) + " is not translated";
                return false;
            }
            continue;
        }
        // An arithmetic instruction and those co-issued with it read before any writes.
        size_t end = i + 1;
        // Collects the following instructions that are flagged CoIssue into one group.
        while (end < list.size() && list[end].CoIssue) {
            ++end;
        }
        std::string writes;
        for (size_t k = i; k < end; ++k) {
            std::string value = Arithmetic(list[k]);
            DWORD type = list[k].Destination.Type;
            // Only r# and t# destinations are written; any other destination fails the whole
            // program.
            if (value.empty() || (type != D3DSPR_TEMP && type != D3DSPR_TEXTURE)) {
                error = "pixel shader instruction " + N(list[k].Opcode) + " is not translated";
                return false;
            }
            // Each result goes into a temporary first, and the register writes come after the
            // whole group. So in a pair where the second instruction reads r0 and the first writes
            // r0, the second still sees the old r0.
            std::string temp = "x" + N(size_t(temp_++));
            Line("vec4 " + temp + " = " + Result(list[k], value) + ";");
            std::string name = (list[k].Destination.Type == D3DSPR_TEMP ? "r" : "t") +
                               N(list[k].Destination.Number & 7);
            writes += "    " + Glsl_Masked_Assign(name, list[k].Destination.WriteMask, temp) + "\n";
        }
        body_ += writes;
        // Moves past the group; the loop's ++i lands on end.
        i = end - 1;
    }

    // Declarations follow. The colours get flat when flat shading is on, and texcoord inputs and
    // samplers are declared only for stages the options mark.
    std::string t = "#version 330 core\n";
    const char* flat = options_.flat ? "flat " : "";
    t += std::string(flat) + "in vec4 v_diffuse;\n" + flat + "in vec4 v_specular;\n";
    t += "in float v_fog;\n";
    for (size_t i = 0; i < D3DDP_MAXTEXCOORD; ++i) {
        if (options_.texcoord[i]) {
            t += "in vec4 v_texcoord" + N(i) + ";\n";
        }
        if (options_.texture[i] != TEXTURE_NONE) {
            t += std::string("uniform ") +
                 (options_.texture[i] == TEXTURE_CUBE ? "samplerCube" : "sampler2D") +
                 " u_sampler" + N(i) + ";\n";
        }
    }
    t += std::string("uniform vec4 ") + PS_CONSTANTS_UNIFORM + "[" + N(PIXEL_SHADER_CONSTANTS) +
         "];\n";
    // Two vec4 per stage for eight stages.
    t += std::string("uniform vec4 ") + PS_BUMP_UNIFORM + "[16];\n";
    t += "uniform vec4 u_misc[" + N(MISC_COUNT) + "];\nout vec4 o_color;\n";
    t += "void main() {\n    vec4 v0 = v_diffuse;\n    vec4 v1 = v_specular;\n";
    t += "    float m_row0 = 0.0;\n    float m_row1 = 0.0;\n";
    // Each c# is its uniform clamped to [-1, 1]. Each tc# is its input, or zero when the options
    // do not mark it.
    for (size_t i = 0; i < PIXEL_SHADER_CONSTANTS; ++i) {
        t += "    vec4 c" + N(i) + " = clamp(" + PS_CONSTANTS_UNIFORM + "[" + N(i) +
             "], -1.0, 1.0);\n";
        t += "    vec4 tc" + N(i) + " = " +
             (options_.texcoord[i] ? "v_texcoord" + N(i) : std::string("vec4(0.0)")) + ";\n";
    }
    // r0-r5 and t0-t5 all start at zero.
    for (size_t i = 0; i < 6; ++i) {
        t += "    vec4 r" + N(i) + " = vec4(0.0);\n    vec4 t" + N(i) + " = vec4(0.0);\n";
    }
    t += body_;
    t += "    vec4 color = clamp(r0, 0.0, 1.0);\n";
    // The factor f mixes toward the fog colour: 1 keeps the colour and 0 gives fog colour. Vertex
    // fog reads v_fog.
    if (options_.fog != FOG_OFF) {
        std::string fog = "u_misc[" + N(MISC_FOG) + "]";
        std::string d = options_.fog_w ? "(1.0 / gl_FragCoord.w)" : "gl_FragCoord.z";
        std::string f = "v_fog";
        if (options_.fog == FOG_TABLE) {
            // Table fog derives f from depth d: EXP gives exp(-z*d) and EXP2 gives exp(-(z*d)^2),
            // using the fog entry's z. Otherwise f is (y - d) * w; for example y = 1, d = 0.5, w =
            // 2 gives 1.0.
            f = options_.fog_mode == D3DFOG_EXP    ? "exp(-" + fog + ".z * " + d + ")"
                : options_.fog_mode == D3DFOG_EXP2 ? "exp(-pow(" + fog + ".z * " + d + ", 2.0))"
                                                   : "(" + fog + ".y - " + d + ") * " + fog + ".w";
        }
        t += "    color.rgb = mix(u_misc[" + N(MISC_FOG_COLOR) + "].rgb, color.rgb, clamp(" + f +
             ", 0.0, 1.0));\n";
    }
    if (options_.alpha_func) {
        // Alpha is rounded to a 0-255 step before the comparison: 0.5 becomes floor(128.0) = 128.
        t += "    float alpha = floor(color.a * 255.0 + 0.5);\n";
        t += "    float reference = u_misc[" + N(MISC_ALPHA_REF) + "].x;\n";
        t += std::string("    if (!(") + Comparison(options_.alpha_func) + ")) discard;\n";
    }
    t += "    o_color = color;\n}\n";
    text = std::move(t);
    return true;
}

} // namespace

// Uses a fresh translator for each program, so no row or temporary count carries over.
bool Pixel_Shader_Glsl(const ShaderProgramStruct& program, const PixelShaderOptions& options,
                       std::string& text, std::string& error) {
    PixelTranslator translator(program, options);
    return translator.Run(text, error);
}

} // namespace d3d8gl
