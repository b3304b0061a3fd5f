// GLSL for a fixed-function key. The vertex stage transforms with the API's row-vector
// matrices, turns the picture upside down (GL row 0 is the API's top row, so read-backs and
// textures need no flip), moves by half a pixel (the API's pixel centres are on integer
// coordinates) and keeps z in [0, w]; it lights, fogs and makes texture coordinates. The
// fragment stage runs the texture stages, adds specular, fogs and alpha-tests.

#include "d3d8/gl/ff_key.h"

#include <string>

namespace d3d8gl {

// Uniform names indexed by slot number. The order must follow the slot numbering in the key
// header, and each name must match a uniform array declared in the generated shader text.
const char* const FIXED_SLOT_NAMES[SLOT_COUNT] = {
    "u_world_view", "u_projection", "u_normal", "u_texture",
    "u_light",      "u_material",   "u_misc",   "u_bump",
};

namespace {

std::string N(size_t value) {
    return std::to_string(value);
}

// Picks where a lighting material colour comes from: the vertex diffuse or specular colour, or the
// given material uniform for any other source. When the format lacks those vertex colours, the
// vertex shader holds opaque white and zero in their place.
std::string Material_Source_Expression(uint8_t source, const char* material) {
    switch (source) {
    case D3DMCS_COLOR1:
        return "diffuse";
    case D3DMCS_COLOR2:
        return "specular";
    default:
        return material;
    }
}

// Fog factor from a distance `d` in the key's mode.
std::string Fog_Formula(uint8_t mode, const std::string& d) {
    // The exponential modes take the density from .z of the fog slot. Any other mode is linear,
    // (end - d) * factor, with end in .y and the factor in .w. Example: .y 100, .w 0.0125 and d 60
    // give 0.5. Callers clamp the result to [0, 1].
    switch (mode) {
    case D3DFOG_EXP:
        return "exp(-u_misc[" + N(MISC_FOG) + "].z * " + d + ")";
    case D3DFOG_EXP2:
        return "exp(-pow(u_misc[" + N(MISC_FOG) + "].z * " + d + ", 2.0))";
    default:
        return "(u_misc[" + N(MISC_FOG) + "].y - " + d + ") * u_misc[" + N(MISC_FOG) + "].w";
    }
}

// Builds the vertex shader text from the key. Each input is declared only when the key says the
// format has it, at fixed locations: position 0, normal 3, point size 4, diffuse 5, specular 6 and
// texture set n at 7 + n. Attribute setup must bind the same locations.
std::string Vertex_Text(const FixedKey& key) {
    std::string t = "#version 330 core\n";
    t += "layout(location = 0) in vec4 a_position;\n";
    if (key.has_normal) {
        t += "layout(location = 3) in vec3 a_normal;\n";
    }
    if (key.has_point_size) {
        t += "layout(location = 4) in float a_point_size;\n";
    }
    if (key.has_diffuse) {
        t += "layout(location = 5) in vec4 a_diffuse;\n";
    }
    if (key.has_specular) {
        t += "layout(location = 6) in vec4 a_specular;\n";
    }
    // Marks the coordinate sets that a textured stage reads from the vertex. Generated coordinates
    // and zero-float sets need no input, and a set shared by two stages is declared once. Each
    // coord_set must be below D3DDP_MAXTEXCOORD.
    bool set_used[D3DDP_MAXTEXCOORD] = {};
    for (size_t s = 0; s < key.stage_count; ++s) {
        if (key.stages[s].texture != TEXTURE_NONE && key.stages[s].coord_gen == GEN_NONE &&
            key.stages[s].coord_floats > 0) {
            set_used[key.stages[s].coord_set] = true;
        }
    }
    for (size_t set = 0; set < D3DDP_MAXTEXCOORD; ++set) {
        if (set_used[set]) {
            t += "layout(location = " + N(7 + set) + ") in vec4 a_texcoord" + N(set) + ";\n";
        }
    }
    // Array lengths: each matrix is four vec4s. u_texture holds four per stage for up to 8 stages
    // (32), u_light holds LIGHT_VEC4S for each of 8 lights, and u_material holds diffuse, ambient,
    // specular, emissive and the power in [4].x.
    t += "uniform vec4 u_world_view[4];\nuniform vec4 u_projection[4];\nuniform vec4 "
         "u_normal[4];\nuniform vec4 u_texture[32];\nuniform vec4 u_light[" +
         N(8 * LIGHT_VEC4S) + "];\nuniform vec4 u_material[5];\nuniform vec4 u_misc[" +
         N(MISC_COUNT) + "];\n";
    // The same flat qualifier goes on these colour outputs and on the matching inputs in
    // Fragment_Text, because GLSL needs the two stages to agree.
    const char* flat = key.flat ? "flat " : "";
    t += std::string(flat) + "out vec4 v_diffuse;\n" + flat + "out vec4 v_specular;\n";
    t += "out float v_fog;\n";
    // Coordinates are passed per stage, not per set, so each textured stage has its own varying
    // even when two stages share an input set.
    for (size_t s = 0; s < key.stage_count; ++s) {
        if (key.stages[s].texture != TEXTURE_NONE) {
            t += "out vec4 v_texcoord" + N(s) + ";\n";
        }
    }
    t += "void main() {\n";
    t += key.has_diffuse ? "    vec4 diffuse = a_diffuse;\n" : "    vec4 diffuse = vec4(1.0);\n";
    t +=
        key.has_specular ? "    vec4 specular = a_specular;\n" : "    vec4 specular = vec4(0.0);\n";
    std::string viewport = "u_misc[" + N(MISC_VIEWPORT) + "]";
    // Pre-transformed vertices are in screen pixels. x and y go through the viewport slot, with
    // .xy as the origin and .zw as a reciprocal size, into [-1, 1]. Example: origin 0, .z = 1/640,
    // x = 319.5 gives (320 / 640) * 2 - 1 = 0.
    if (key.transformed) {
        // Scaling the whole position by 1/rhw makes GL's clip w equal that reciprocal, which keeps
        // interpolation perspective-correct. A non-positive rhw falls back to 1.
        t += "    float w = a_position.w > 0.0 ? 1.0 / a_position.w : 1.0;\n";
        t += "    vec2 ndc = (a_position.xy + 0.5 - " + viewport + ".xy) * " + viewport +
             ".zw * 2.0 - 1.0;\n";
        // With clip_control the API's [0, 1] depth passes unchanged. Otherwise it is stretched to
        // GL's [-1, 1]; for example, 0.25 becomes -0.5.
        t += key.clip_control ? "    float z = a_position.z;\n"
                              : "    float z = a_position.z * 2.0 - 1.0;\n";
        t += "    gl_Position = vec4(ndc, z, 1.0) * w;\n";
        // Transformed vertices have no view-space position or normal. These placeholders let the
        // lighting, fog and coordinate code below compile, and depth fog then reads w as the
        // distance.
        t += "    vec3 view_position = vec3(0.0, 0.0, w);\n    vec3 normal = vec3(0.0);\n";
    } else {
        // A mat4 built from four vec4s takes them as columns. If each uniform holds one row of the
        // API matrix, the product equals the API's row vector times that matrix, with no
        // transpose.
        t += "    vec4 view = mat4(u_world_view[0], u_world_view[1], u_world_view[2], "
             "u_world_view[3]) * vec4(a_position.xyz, 1.0);\n";
        t += "    vec3 view_position = view.xyz;\n";
        t += "    vec4 clip = mat4(u_projection[0], u_projection[1], u_projection[2], "
             "u_projection[3]) * view;\n";
        t += "    clip.y = -clip.y;\n";
        // The half-pixel shift is added before the divide, scaled by clip w, so after the divide
        // it is a constant offset of .zw in normalized coordinates.
        t += "    clip.xy += " + viewport + ".zw * clip.w;\n";
        if (!key.clip_control) {
            // The same depth remap in clip space: 2z - w maps z/w from [0, 1] to [-1, 1].
            t += "    clip.z = clip.z * 2.0 - clip.w;\n";
        }
        t += "    gl_Position = clip;\n";
        if (key.has_normal) {
            // Normals use the separate u_normal matrix, upper 3x3 only. If that matrix scales and
            // normalize_normals is off, the normal's length scales the n·l terms.
            t += "    vec3 normal = mat3(u_normal[0].xyz, u_normal[1].xyz, u_normal[2].xyz) * "
                 "a_normal;\n";
            if (key.normalize_normals) {
                t += "    normal = normalize(normal);\n";
            }
        } else {
            t += "    vec3 normal = vec3(0.0);\n";
        }
    }
    if (key.lighting) {
        t += "    vec4 m_diffuse = " +
             Material_Source_Expression(key.diffuse_source, "u_material[0]") + ";\n";
        t += "    vec4 m_ambient = " +
             Material_Source_Expression(key.ambient_source, "u_material[1]") + ";\n";
        t += "    vec4 m_specular = " +
             Material_Source_Expression(key.specular_source, "u_material[2]") + ";\n";
        t += "    vec4 m_emissive = " +
             Material_Source_Expression(key.emissive_source, "u_material[3]") + ";\n";
        // A local viewer aims the eye vector from each vertex toward the view-space origin.
        // Otherwise every vertex uses the same fixed direction.
        t += key.local_viewer ? "    vec3 eye = -normalize(view_position);\n"
                              : "    vec3 eye = vec3(0.0, 0.0, -1.0);\n";
        t += "    vec3 ambient = vec3(0.0), lit = vec3(0.0), shine = vec3(0.0);\n";
        // Light i reads LIGHT_VEC4S consecutive vec4s, as indexed below: 0 diffuse, 1 specular, 2
        // ambient, 3 position with range in .w, 4 direction with falloff in .w, 5 the three
        // attenuation constants, and 6 the spot cosine limits in .x and .y.
        for (size_t i = 0; i < key.light_count; ++i) {
            auto at = [&](size_t offset) { return "u_light[" + N(i * LIGHT_VEC4S + offset) + "]"; };
            t += "    {\n";
            if (key.light_type[i] == D3DLIGHT_DIRECTIONAL) {
                t += "        vec3 l = -" + at(4) + ".xyz;\n        float attenuation = 1.0;\n";
            } else {
                t += "        vec3 to_light = " + at(3) + ".xyz - view_position;\n";
                t += "        float d = length(to_light);\n";
                t += "        vec3 l = to_light / max(d, 1e-20);\n";
                // Beyond the range, attenuation is 0. Inside it is 1 / (a0 + a1·d + a2·d²), with
                // the divisor kept above zero. Example: a0 1, a1 0, a2 0.01 at d 10 gives 1/2.
                t += "        float attenuation = d <= " + at(3) + ".w ? 1.0 / max(" + at(5) +
                     ".x + " + at(5) + ".y * d + " + at(5) + ".z * d * d, 1e-20) : 0.0;\n";
                if (key.light_type[i] == D3DLIGHT_SPOT) {
                    t += "        float rho = dot(" + at(4) + ".xyz, -l);\n";
                    // rho is the cosine between the spot axis and the light-to-vertex direction.
                    // Above .x the light is full, at or below .y it is zero, and between them
                    // ((rho - .y) / (.x - .y)) is raised to the falloff. Example: .x 0.9, .y 0.7,
                    // rho 0.8, falloff 1 gives 0.5.
                    t += "        float spot = rho > " + at(6) + ".x ? 1.0 : (rho <= " + at(6) +
                         ".y ? 0.0 : pow((rho - " + at(6) + ".y) / max(" + at(6) + ".x - " + at(6) +
                         ".y, 1e-20), " + at(4) + ".w));\n";
                    t += "        attenuation *= spot;\n";
                }
            }
            t += "        float n_dot_l = max(dot(normal, l), 0.0);\n";
            // Each light's ambient is attenuated but ignores the normal. It is multiplied by the
            // material ambient later, together with the global ambient.
            t += "        ambient += " + at(2) + ".rgb * attenuation;\n";
            t += "        lit += " + at(0) + ".rgb * n_dot_l * attenuation;\n";
            if (key.specular_enable) {
                t += "        if (n_dot_l > 0.0) {\n";
                // Specular uses the half vector between the light and eye directions. A power of
                // zero or less gives a constant 1, which avoids pow(0, 0).
                t += "            float n_dot_h = max(dot(normal, normalize(l + eye)), 0.0);\n";
                t += "            shine += " + at(1) +
                     ".rgb * (u_material[4].x > 0.0 ? pow(n_dot_h, u_material[4].x) : 1.0) * "
                     "attenuation;\n";
                t += "        }\n";
            }
            t += "    }\n";
        }
        // Colour = emissive + material ambient × (global ambient + light ambient) + material
        // diffuse × summed light, clamped per channel. Alpha comes from the diffuse material
        // source.
        t += "    vec4 lit_diffuse = vec4(clamp(m_emissive.rgb + m_ambient.rgb * (u_misc[" +
             N(MISC_AMBIENT) + "].rgb + ambient) + m_diffuse.rgb * lit, 0.0, 1.0), m_diffuse.a);\n";
        t += key.specular_enable
                 ? "    specular = vec4(clamp(m_specular.rgb * shine, 0.0, 1.0), m_specular.a);\n"
                 : "    specular = vec4(0.0, 0.0, 0.0, m_specular.a);\n";
        t += "    diffuse = lit_diffuse;\n";
    }
    switch (key.fog) {
    case FOG_VERTEX: {
        // Range fog uses the straight-line distance to the eye. Otherwise only the depth along z
        // counts.
        std::string d = key.range_fog ? "length(view_position)" : "abs(view_position.z)";
        t += "    v_fog = clamp(" + Fog_Formula(key.fog_mode, d) + ", 0.0, 1.0);\n";
        break;
    }
    case FOG_SPECULAR_ALPHA:
        // Without a specular input or lighting, specular.a would be the default 0, which means
        // full fog. Fog is therefore set to 1, which leaves the colour unfogged.
        t += key.has_specular || key.lighting ? "    v_fog = specular.a;\n" : "    v_fog = 1.0;\n";
        break;
    default:
        t += "    v_fog = 1.0;\n";
        break;
    }
    for (size_t s = 0; s < key.stage_count; ++s) {
        const StageKey& k = key.stages[s];
        if (k.texture == TEXTURE_NONE) {
            continue;
        }
        std::string coord;
        switch (k.coord_gen) {
        case GEN_NORMAL:
            coord = "vec4(normalize(normal), 1.0)";
            break;
        case GEN_POSITION:
            coord = "vec4(view_position, 1.0)";
            break;
        case GEN_REFLECTION:
            coord = key.local_viewer
                        ? "vec4(reflect(normalize(view_position), normalize(normal)), 1.0)"
                        : "vec4(reflect(vec3(0.0, 0.0, 1.0), normalize(normal)), 1.0)";
            break;
        default: {
            // An input of n values becomes (c0 .. cn-1, 1, 0 ...), as the transform expects.
            std::string a = "a_texcoord" + N(k.coord_set);
            switch (k.coord_floats) {
            case 0:
                coord = "vec4(0.0)";
                break;
            case 1:
                coord = "vec4(" + a + ".x, 1.0, 0.0, 0.0)";
                break;
            case 2:
                coord = "vec4(" + a + ".xy, 1.0, 0.0)";
                break;
            case 3:
                coord = "vec4(" + a + ".xyz, 1.0)";
                break;
            default:
                coord = a;
                break;
            }
            break;
        }
        }
        // The stage's matrix sits at u_texture[4s] to [4s + 3] and is applied after padding. The
        // padded 1 therefore picks up the matrix entries that act as a translation.
        if (k.transform) {
            std::string m = "u_texture[" + N(4 * s);
            coord = "mat4(" + m + "], u_texture[" + N(4 * s + 1) + "], u_texture[" + N(4 * s + 2) +
                    "], u_texture[" + N(4 * s + 3) + "]) * " + coord;
        }
        t += "    v_texcoord" + N(s) + " = " + coord + ";\n";
    }
    // Size comes from the vertex or from the point slot's .x. Scaling multiplies by .w and by
    // 1/sqrt(a + b·dist + c·dist²), then the result is clamped to [.y, .z]. Example: .w 1, size 4,
    // a 1, c 0.25 at distance 2 gives 4/sqrt(2), about 2.83.
    t += "    float size = " +
         std::string(key.has_point_size ? "a_point_size" : "u_misc[" + N(MISC_POINT) + "].x") +
         ";\n";
    if (key.point_scale) {
        std::string scale = "u_misc[" + N(MISC_POINT_SCALE) + "]";
        t += "    float distance = length(view_position);\n";
        t += "    size = u_misc[" + N(MISC_POINT) + "].w * size * sqrt(1.0 / max(" + scale +
             ".x + " + scale + ".y * distance + " + scale + ".z * distance * distance, 1e-20));\n";
    }
    t += "    gl_PointSize = clamp(size, u_misc[" + N(MISC_POINT) + "].y, u_misc[" + N(MISC_POINT) +
         "].z);\n";
    t += "    v_diffuse = diffuse;\n    v_specular = specular;\n}\n";
    return t;
}

// The value of a stage argument (D3DTA_* with modifiers) as a vec4 expression.
std::string Argument(uint8_t arg, size_t stage) {
    std::string value;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        value = "diffuse";
        break;
    case D3DTA_CURRENT:
        value = "current";
        break;
    case D3DTA_TEXTURE:
        // texel<stage> is always declared, as white, by Fragment_Text, so selecting the texture on
        // an untextured stage reads 1.
        value = "texel" + N(stage);
        break;
    case D3DTA_TFACTOR:
        value = "u_misc[" + N(MISC_TFACTOR) + "]";
        break;
    case D3DTA_SPECULAR:
        value = "specular";
        break;
    case D3DTA_TEMP:
        value = "temp";
        break;
    // Unknown selectors read as zero.
    default:
        value = "vec4(0.0)";
        break;
    }
    // Alpha replicate is applied before complement, so both together give 1 - a in every channel.
    if (arg & D3DTA_ALPHAREPLICATE) {
        value = "vec4(" + value + ".a)";
    }
    if (arg & D3DTA_COMPLEMENT) {
        value = "(vec4(1.0) - " + value + ")";
    }
    return value;
}

// DOTPRODUCT3 reads unsigned arguments as signed (x - 0.5) * 2; signed textures as they are.
std::string Signed_Argument(uint8_t arg, size_t stage, bool texture_signed) {
    // Only a plain texture argument from a signed-format texture is used as it is, because any
    // modifier produces an unsigned value. Other inputs are remapped: an unsigned 0.75 becomes
    // 0.5, and 0.5 becomes 0.
    std::string value = Argument(arg, stage);
    bool is_signed = (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE && texture_signed &&
                     !(arg & (D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE));
    return is_signed ? value + ".rgb" : "(" + value + ".rgb * 2.0 - 1.0)";
}

// One channel group (".rgb" or ".a") of a stage operation.
std::string Operation(uint8_t op, const StageKey& k, const uint8_t* args, size_t stage,
                      const std::string& c) {
    // All three arguments are built up front with the requested swizzle. a1_alpha always reads
    // alpha, so the modulate-add variants can mix arg1's alpha into the colour group.
    std::string a0 = Argument(args[0], stage) + c;
    std::string a1 = Argument(args[1], stage) + c;
    std::string a2 = Argument(args[2], stage) + c;
    std::string a1_alpha = Argument(args[1], stage) + ".a";
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
        return a1 + " * " + a2 + " * 2.0";
    case D3DTOP_MODULATE4X:
        return a1 + " * " + a2 + " * 4.0";
    case D3DTOP_ADD:
        return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED:
        return a1 + " + " + a2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
        return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT:
        return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH:
        return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA:
        // mix(a2, a1, t) gives a1·t + a2·(1 - t), so t = 1 selects arg1 and t = 0 selects arg2.
        return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", texel" + N(stage) + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", u_misc[" + N(MISC_TFACTOR) + "].a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return a1 + " + " + a2 + " * (1.0 - texel" + N(stage) + ".a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        // The four modulate-add variants change colour only. For the alpha group they pass arg1
        // through.
        return c == ".a" ? a1 : a1 + " + " + a1_alpha + " * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return c == ".a" ? a1 : a1 + " * " + a2 + " + " + a1_alpha;
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return c == ".a" ? a1 : "(1.0 - " + a1_alpha + ") * " + a2 + " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return c == ".a" ? a1 : "(1.0 - " + a1 + ") * " + a2 + " + " + a1_alpha;
    // The dot product is one scalar, spread over every colour channel. Fragment_Text also takes
    // the stage's alpha from this result.
    case D3DTOP_DOTPRODUCT3: {
        std::string d = "dot(" + Signed_Argument(args[1], stage, k.texture_signed) + ", " +
                        Signed_Argument(args[2], stage, k.texture_signed) + ")";
        return c == ".a" ? d : "vec3(" + d + ")";
    }
    case D3DTOP_MULTIPLYADD:
        return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP:
        // LERP blends from arg2 toward arg1 by arg0. Example: arg0 0.25 gives 0.75·arg2 +
        // 0.25·arg1.
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    case D3DTOP_PREMODULATE: // modulation with the next stage's texture is not kept
        return a1;
    default: // BUMPENVMAP(LUMINANCE) pass the colour on; DISABLE keeps what came before
        return "current" + c;
    }
}

// The comparison text assumes alpha and reference are on a 0 to 255 scale; Fragment_Text rounds
// alpha to it. Unknown functions, including ALWAYS, pass.
std::string Compare(uint8_t func) {
    switch (func) {
    case D3DCMP_NEVER:
        return "false";
    case D3DCMP_LESS:
        return "alpha < reference";
    case D3DCMP_EQUAL:
        return "alpha == reference";
    case D3DCMP_LESSEQUAL:
        return "alpha <= reference";
    case D3DCMP_GREATER:
        return "alpha > reference";
    case D3DCMP_NOTEQUAL:
        return "alpha != reference";
    case D3DCMP_GREATEREQUAL:
        return "alpha >= reference";
    default:
        return "true";
    }
}

bool Is_Bump(uint8_t op) {
    return op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE;
}

std::string Fragment_Text(const FixedKey& key) {
    std::string t = "#version 330 core\n";
    const char* flat = key.flat ? "flat " : "";
    t += std::string(flat) + "in vec4 v_diffuse;\n" + flat + "in vec4 v_specular;\n";
    t += "in float v_fog;\n";
    for (size_t s = 0; s < key.stage_count; ++s) {
        if (key.stages[s].texture == TEXTURE_NONE) {
            continue;
        }
        t += "in vec4 v_texcoord" + N(s) + ";\n";
        t += std::string("uniform ") +
             (key.stages[s].texture == TEXTURE_CUBE ? "samplerCube" : "sampler2D") + " u_sampler" +
             N(s) + ";\n";
    }
    t += "uniform vec4 u_misc[" + N(MISC_COUNT) + "];\nuniform vec4 u_bump[16];\n";
    t += "out vec4 o_color;\n";
    t += "void main() {\n";
    t += "    vec4 diffuse = v_diffuse;\n    vec4 specular = v_specular;\n";
    t += "    vec4 current = diffuse;\n    vec4 temp = vec4(0.0);\n";
    t += "    vec2 bump_offset = vec2(0.0);\n    float bump_luminance = 1.0;\n";
    for (size_t s = 0; s < key.stage_count; ++s) {
        const StageKey& k = key.stages[s];
        // A stage that follows a bump-map stage moves its coordinates by the bump offset. After
        // the luminance variant it also scales its texel colour.
        bool after_bump = s > 0 && Is_Bump(key.stages[s - 1].color_op);
        std::string texel = "texel" + N(s);
        // Declared white for every stage, so operations that name texel<s> still compile on
        // untextured stages.
        t += "    vec4 " + texel + " = vec4(1.0);\n";
        if (k.texture != TEXTURE_NONE) {
            std::string coord = "coord" + N(s);
            // Point sprites replace every stage's coordinates with the position within the sprite,
            // which runs over [0, 1].
            t += "    vec4 " + coord + " = " +
                 (key.point_sprite ? std::string("vec4(gl_PointCoord, 0.0, 1.0)")
                                   : "v_texcoord" + N(s)) +
                 ";\n";
            // A transform value of 1, 2 or 3 picks x, y or z as the divisor, and anything higher
            // picks w. All of xyz are divided, so a picked x, y or z becomes 1.
            if (k.transform && k.projected) {
                const char* last = k.transform == 1   ? "x"
                                   : k.transform == 2 ? "y"
                                   : k.transform == 3 ? "z"
                                                      : "w";
                t += "    " + coord + ".xyz /= " + coord + "." + last + ";\n";
            }
            if (after_bump) {
                t += "    " + coord + ".xy += bump_offset;\n";
            }
            t += "    " + texel + " = texture(u_sampler" + N(s) + ", " + coord +
                 (k.texture == TEXTURE_CUBE ? ".xyz" : ".xy") + ");\n";
            if (after_bump && key.stages[s - 1].color_op == D3DTOP_BUMPENVMAPLUMINANCE) {
                t += "    " + texel + ".rgb *= bump_luminance;\n";
            }
        }
        std::string rgb = Operation(k.color_op, k, k.color_arg, s, ".rgb");
        // When the colour operation is DOTPRODUCT3, it also decides alpha and overrides the alpha
        // operation.
        std::string alpha = k.color_op == D3DTOP_DOTPRODUCT3
                                ? Operation(k.color_op, k, k.color_arg, s, ".a")
                                : Operation(k.alpha_op, k, k.alpha_arg, s, ".a");
        std::string target = k.result_temp ? "temp" : "current";
        // Each stage's result is clamped to [0, 1]. It is stored in current, which feeds the next
        // stage, or in temp.
        t += "    " + target + " = clamp(vec4(" + rgb + ", " + alpha + "), 0.0, 1.0);\n";
        if (Is_Bump(k.color_op)) {
            // u_bump[2s] holds the 2x2 matrix applied to the texel's red and green, and u_bump[2s
            // + 1] holds the luminance scale (.x) and offset (.y). Example: matrix (0.1, 0, 0,
            // 0.1) with rg (0.5, 0.2) gives an offset of (0.05, 0.02).
            std::string m = "u_bump[" + N(2 * s) + "]";
            t += "    bump_offset = vec2(" + m + ".x * " + texel + ".r + " + m + ".z * " + texel +
                 ".g, " + m + ".y * " + texel + ".r + " + m + ".w * " + texel + ".g);\n";
            std::string l = "u_bump[" + N(2 * s + 1) + "]";
            t += "    bump_luminance = clamp(" + texel + ".b * " + l + ".x + " + l +
                 ".y, 0.0, 1.0);\n";
        }
    }
    t += "    vec4 color = current;\n";
    if (key.specular_enable) {
        // Specular is added after all stages, and only when specular_enable is set.
        t += "    color.rgb = clamp(color.rgb + specular.rgb, 0.0, 1.0);\n";
    }
    if (key.fog == FOG_TABLE) {
        // Table fog is computed per pixel. It uses window depth, or with fog_w, 1/gl_FragCoord.w,
        // which recovers the clip-space w.
        std::string d = key.fog_w ? "(1.0 / gl_FragCoord.w)" : "gl_FragCoord.z";
        t += "    float fog = clamp(" + Fog_Formula(key.fog_mode, d) + ", 0.0, 1.0);\n";
    } else if (key.fog != FOG_OFF) {
        t += "    float fog = clamp(v_fog, 0.0, 1.0);\n";
    }
    if (key.fog != FOG_OFF) {
        // A fog factor of 1 keeps the pixel colour and 0 gives the fog colour.
        t += "    color.rgb = mix(u_misc[" + N(MISC_FOG_COLOR) + "].rgb, color.rgb, fog);\n";
    }
    if (key.alpha_func) {
        // Alpha is rounded to 0 to 255, so comparisons match an integer test; 0.5 becomes 128.
        t += "    float alpha = floor(clamp(color.a, 0.0, 1.0) * 255.0 + 0.5);\n";
        t += "    float reference = u_misc[" + N(MISC_ALPHA_REF) + "].x;\n";
        t += "    if (!(" + Compare(key.alpha_func) + ")) discard;\n";
    }
    t += "    o_color = color;\n}\n";
    return t;
}

} // namespace

ProgramText Fixed_Program_Text(const FixedKey& key) {
    // Both texts come from the same key, so the varyings, flat qualifiers and per-stage
    // coordinates declared on each side match.
    return ProgramText{Vertex_Text(key), Fragment_Text(key)};
}

} // namespace d3d8gl
