// vs.1.1 to GLSL. Registers become vec4 variables (a0 an int), macros expand to their dot
// products, and the outputs feed the same interface the fixed-function vertex stage writes:
// oPos through the API-to-GL position fix-up (y flipped, half-pixel offset, z from [0, w]),
// oD0/oD1 saturated, oFog, oPts and oT#.
//
// Chosen where the API leaves values open: mov to a0.x takes the floor; c[a0.x + n] outside
// c0..c95 reads (0, 0, 0, 0); rcp and rsq of 0 give +inf and log of 0 gives -inf; outputs not
// written are oD0 (1, 1, 1, 1), oD1 (0, 0, 0, 0), oT# (0, 0, 0, 1) and fog 1 (no fog).

#include "d3d8/d3d8_caps.h"
#include "d3d8/gl/shader_glsl.h"
#include "d3d8/shaders/shader_rules.h"

namespace d3d8gl {

const char* const VS_CONSTANTS_UNIFORM = "u_vs_c";

namespace {

// Converts a count or register number to decimal text for the GLSL being built.
std::string N(size_t value) {
    return std::to_string(value);
}

// The register a source names, before its swizzle; `offset` moves along matrix rows.
std::string Source_Register(const ShaderSourceStruct& s, DWORD offset) {
    // Register files map to the GLSL locals and inputs that Vertex_Shader_Glsl declares. Reading
    // a0 gives its integer value as a float in all four components.
    switch (s.Type) {
    case D3DSPR_TEMP:
        return "r" + N(s.Number);
    case D3DSPR_INPUT:
        return "v" + N(s.Number);
    case D3DSPR_CONST:
        if (s.Relative) {
            // Relative constants index with a0 + n at run time; `offset` is added to n, so row 2
            // of c[a0.x + 4] reads vs_constant(a0 + 6). Out-of-range indices fall to zeros inside
            // vs_constant.
            return "vs_constant(a0 + " + N(s.Number + offset) + ")";
        }
        return "vs_constant(" + N(s.Number + offset) + ")";
    case D3DSPR_ADDR:
        return "vec4(float(a0))";
    default:
        return "vec4(0.0)";
    }
}

std::string Source(const ShaderSourceStruct& s, DWORD offset = 0) {
    // The swizzle is applied first; negation then wraps the whole swizzled value in parentheses.
    std::string text = Source_Register(s, offset) + Glsl_Swizzle(s.Swizzle);
    if (s.Modifier == D3DSPSM_NEG) {
        return "(-" + text + ")";
    }
    return text;
}

// The scalar a one-component instruction reads: w unless a swizzle replicates another.
std::string Scalar(const ShaderSourceStruct& s) {
    // The swizzle is applied before .w is taken, so .x gives the x component here.
    return "(" + Source(s) + ").w";
}

bool Destination_Name(const ShaderDestinationStruct& d, std::string& name) {
    switch (d.Type) {
    case D3DSPR_TEMP:
        name = "r" + N(d.Number);
        // Only r0..r11 are accepted, because main declares exactly twelve temporaries.
        return d.Number < 12;
    case D3DSPR_ADDR:
        name = "a0";
        return true;
    case D3DSPR_RASTOUT:
        name = d.Number == D3DSRO_POSITION ? "oPos" : d.Number == D3DSRO_FOG ? "oFog" : "oPts";
        // Any rastout number above point size is rejected; lower numbers other than position and
        // fog are named oPts.
        return d.Number <= D3DSRO_POINT_SIZE;
    case D3DSPR_ATTROUT:
        name = "oD" + N(d.Number);
        return d.Number < 2;
    case D3DSPR_TEXCRDOUT:
        name = "oT" + N(d.Number);
        return d.Number < D3DDP_MAXTEXCOORD;
    default:
        return false;
    }
}

// Rows of a matrix macro: `rows` dot products of `width` components.
std::string Matrix(const ShaderInstructionStruct& in, int rows, int width) {
    // Width 3 cuts both the vector and each matrix row to .xyz. Rows past `rows` are 0.0, so m3x2
    // gives vec4(dot(v.xyz, c[n].xyz), dot(v.xyz, c[n+1].xyz), 0.0, 0.0).
    const char* part = width == 3 ? ".xyz" : "";
    std::string a = "(" + Source(in.Sources[0]) + ")" + part;
    std::string text = "vec4(";
    for (int row = 0; row < 4; ++row) {
        if (row > 0) {
            text += ", ";
        }
        text += row < rows
                    ? "dot(" + a + ", (" + Source(in.Sources[1], DWORD(row)) + ")" + part + ")"
                    : "0.0";
    }
    return text + ")";
}

// The vec4 an instruction computes, or "" for one that cannot be translated.
std::string Value(const ShaderInstructionStruct& in) {
    // All three sources are built, even for opcodes that use fewer. Glsl_Common_Arithmetic is
    // tried first, and only an empty result falls through to the opcodes below.
    const std::string sources[3] = {Source(in.Sources[0]), Source(in.Sources[1]),
                                    Source(in.Sources[2])};
    std::string common = Glsl_Common_Arithmetic(in.Opcode, sources);
    if (!common.empty()) {
        return common;
    }
    auto s = [&](int i) { return sources[i]; };
    switch (in.Opcode) {
    case D3DSIO_MIN:
        return "min(" + s(0) + ", " + s(1) + ")";
    case D3DSIO_MAX:
        return "max(" + s(0) + ", " + s(1) + ")";
    case D3DSIO_SLT:
        // lessThan yields a bvec4; vec4() turns it into 1.0 or 0.0 per component.
        return "vec4(lessThan(" + s(0) + ", " + s(1) + "))";
    case D3DSIO_SGE:
        return "vec4(greaterThanEqual(" + s(0) + ", " + s(1) + "))";
    case D3DSIO_RCP:
        return "vec4(vs_rcp(" + Scalar(in.Sources[0]) + "))";
    case D3DSIO_RSQ:
        // rsq takes the root of |x| and then uses vs_rcp, so an input of 0 gives +inf.
        return "vec4(vs_rcp(sqrt(abs(" + Scalar(in.Sources[0]) + "))))";
    case D3DSIO_EXP:
        return "vec4(exp2(" + Scalar(in.Sources[0]) + "))";
    case D3DSIO_LOG:
        return "vec4(vs_log(" + Scalar(in.Sources[0]) + "))";
    case D3DSIO_EXPP:
        return "vs_expp(" + Scalar(in.Sources[0]) + ")";
    case D3DSIO_LOGP:
        return "vs_logp(" + Scalar(in.Sources[0]) + ")";
    case D3DSIO_LIT:
        return "vs_lit(" + s(0) + ")";
    case D3DSIO_DST:
        // dst builds (1, s0.y * s1.y, s0.z, s1.w).
        return "vec4(1.0, (" + s(0) + ").y * (" + s(1) + ").y, (" + s(0) + ").z, (" + s(1) + ").w)";
    case D3DSIO_FRC:
        return "fract(" + s(0) + ")";
    case D3DSIO_M4x4:
        return Matrix(in, 4, 4);
    case D3DSIO_M4x3:
        return Matrix(in, 3, 4);
    case D3DSIO_M3x4:
        return Matrix(in, 4, 3);
    case D3DSIO_M3x3:
        return Matrix(in, 3, 3);
    case D3DSIO_M3x2:
        return Matrix(in, 2, 3);
    default:
        return "";
    }
}

// GLSL helpers pasted before main. VS_INF is built from its bit pattern. vs_rcp returns exactly
// 1.0 for an input of 1. vs_logp splits |x| into a floor exponent and a mantissa in [1, 2): 12
// gives e = 3 and 12 / 8 = 1.5. vs_lit clamps the power to ±128 and gives specular only when both
// x and y are positive.
const char* const VERTEX_FUNCTIONS =
    "const float VS_INF = uintBitsToFloat(0x7F800000u);\n"
    "vec4 vs_constant(int i) { return i >= 0 && i < u_vs_c.length() ? u_vs_c[i] : vec4(0.0); }\n"
    "float vs_rcp(float x) { return x == 1.0 ? 1.0 : (x == 0.0 ? VS_INF : 1.0 / x); }\n"
    "float vs_log(float x) { return x == 0.0 ? -VS_INF : log2(abs(x)); }\n"
    "vec4 vs_expp(float x) { return vec4(exp2(floor(x)), fract(x), exp2(x), 1.0); }\n"
    "vec4 vs_logp(float x) {\n"
    "    float a = abs(x);\n"
    "    if (a == 0.0) return vec4(-VS_INF, 1.0, -VS_INF, 1.0);\n"
    "    float e = floor(log2(a));\n"
    "    return vec4(e, a / exp2(e), log2(a), 1.0);\n"
    "}\n"
    "vec4 vs_lit(vec4 s) {\n"
    "    float p = clamp(s.w, -128.0, 128.0);\n"
    "    float d = max(s.x, 0.0);\n"
    "    float e = s.x > 0.0 && s.y > 0.0 ? pow(s.y, p) : 0.0;\n"
    "    return vec4(1.0, d, e, 1.0);\n"
    "}\n";

} // namespace

bool Vertex_Shader_Glsl(const ShaderProgramStruct& program, const VertexShaderOptions& options,
                        std::string& text, std::string& error) {
    // Marks which of v0..v15 are read, so only those get input declarations.
    bool inputs[16] = {};
    bool point_size = false;
    std::string body;
    for (const ShaderInstructionStruct& in : program.Instructions) {
        if (in.Opcode == D3DSIO_NOP || in.Opcode == D3DSIO_COMMENT) {
            continue;
        }
        std::string value = Value(in);
        std::string name;
        // Translation stops at the first opcode with no GLSL, a missing destination, or a
        // destination register outside the declared set.
        if (value.empty() || !in.HasDestination || !Destination_Name(in.Destination, name)) {
            error = "vertex shader instruction " + N(in.Opcode) + " is not translated";
            return false;
        }
        for (int i = 0; i < in.SourceCount; ++i) {
            if (in.Sources[i].Type == D3DSPR_INPUT && in.Sources[i].Number < 16) {
                inputs[in.Sources[i].Number] = true;
            }
        }
        if (in.Destination.Type == D3DSPR_RASTOUT && in.Destination.Number == D3DSRO_POINT_SIZE) {
            point_size = true;
        }
        // Matrix macros narrow the write mask to the components the macro produces.
        DWORD mask = in.Destination.WriteMask;
        if (DWORD matrix = Shader_Matrix_Mask(in.Opcode)) {
            mask &= matrix;
        }
        if (in.Destination.Type == D3DSPR_ADDR) {
            // The value is floored before conversion to int, so -0.5 gives -1 rather than the 0
            // that truncation would give.
            body += "    a0 = int(floor((" + value + ").x));\n";
        } else {
            body += "    " + Glsl_Masked_Assign(name, mask, value) + "\n";
        }
    }

    std::string t = "#version 330 core\n";
    for (size_t v = 0; v < 16; ++v) {
        if (inputs[v]) {
            t += "layout(location = " + N(v) + ") in vec4 v" + N(v) + ";\n";
        }
    }
    // The array size is also the bound vs_constant checks, because it uses .length().
    t += std::string("uniform vec4 ") + VS_CONSTANTS_UNIFORM + "[" +
         N(D3D8_VERTEX_SHADER_CONSTANTS) + "];\n";
    t += "uniform vec4 u_misc[" + N(MISC_COUNT) + "];\n";
    // When options.flat is set, both colour outputs are declared flat.
    const char* flat = options.flat ? "flat " : "";
    t += std::string(flat) + "out vec4 v_diffuse;\n" + flat + "out vec4 v_specular;\n";
    t += "out float v_fog;\n";
    for (size_t i = 0; i < D3DDP_MAXTEXCOORD; ++i) {
        t += "out vec4 v_texcoord" + N(i) + ";\n";
    }
    t += VERTEX_FUNCTIONS;
    t += "void main() {\n";
    // Every register starts at zero, so a read before any write gives 0.
    t += "    int a0 = 0;\n";
    for (size_t r = 0; r < 12; ++r) {
        t += "    vec4 r" + N(r) + " = vec4(0.0);\n";
    }
    t += "    vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);\n    vec4 oFog = vec4(1.0);\n";
    t += "    vec4 oPts = vec4(1.0);\n";
    t += "    vec4 oD0 = vec4(1.0);\n    vec4 oD1 = vec4(0.0);\n";
    for (size_t i = 0; i < D3DDP_MAXTEXCOORD; ++i) {
        t += "    vec4 oT" + N(i) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    }
    t += body;
    // Flips y, then adds the half-pixel offset from the viewport slot scaled by w. Without clip
    // control, z is remapped from [0, w] to [-w, w]: z = 0 becomes -w and z = w stays w.
    t += "    vec4 clip = oPos;\n    clip.y = -clip.y;\n";
    t += "    clip.xy += u_misc[" + N(MISC_VIEWPORT) + "].zw * clip.w;\n";
    if (!options.clip_control) {
        t += "    clip.z = clip.z * 2.0 - clip.w;\n";
    }
    t += "    gl_Position = clip;\n";
    // Both colours are clamped to [0, 1] before interpolation.
    t += "    v_diffuse = clamp(oD0, 0.0, 1.0);\n    v_specular = clamp(oD1, 0.0, 1.0);\n";
    t += "    v_fog = oFog.x;\n";
    for (size_t i = 0; i < D3DDP_MAXTEXCOORD; ++i) {
        // texcoord_source picks which oT feeds each varying, masked to 0..7.
        t += "    v_texcoord" + N(i) + " = oT" + N(options.texcoord_source[i] & 7) + ";\n";
    }
    // A shader-written oPts takes priority over the point size in u_misc. Either value is raised
    // to at least 1.
    t += point_size ? "    gl_PointSize = max(oPts.x, 1.0);\n"
                    : "    gl_PointSize = max(u_misc[" + N(MISC_POINT) + "].x, 1.0);\n";
    t += "}\n";
    text = std::move(t);
    return true;
}

} // namespace d3d8gl
