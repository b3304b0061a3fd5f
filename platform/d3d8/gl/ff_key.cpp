// The key of a fixed-function draw, read from the device state.

#include "d3d8/gl/ff_key.h"

#include <cstring>

namespace d3d8gl {
namespace {

// Stored as the first word in Key(), ahead of the key's own words.
constexpr uint32_t FIXED_SOURCE_TAG = 0x46495844; // "FIXD"

// Stage ops the combiner knows; anything else ends the stages as DISABLE does.
bool Known_Op(DWORD op) {
    // DISABLE and LERP are the ends of a contiguous range, so 0 and anything past LERP fail; the
    // stage loop then stops at that stage.
    return op >= D3DTOP_DISABLE && op <= D3DTOP_LERP;
}

// The arguments (bit i: argument i) an operation reads; the others stay out of the key.
unsigned Used_Arguments(DWORD op) {
    // Examples: SELECTARG1 gives 2 (argument 1 only), MODULATE falls to the default 6 (arguments 1
    // and 2), and LERP gives 7 (all three). DISABLE and the two bump ops read none here, so their
    // argument bytes stay zero.
    switch (op) {
    case D3DTOP_DISABLE:
    case D3DTOP_BUMPENVMAP:
    case D3DTOP_BUMPENVMAPLUMINANCE:
        return 0;
    case D3DTOP_SELECTARG1:
    case D3DTOP_PREMODULATE:
        return 2;
    case D3DTOP_SELECTARG2:
        return 4;
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP:
        return 7;
    default:
        return 6;
    }
}

// Resolves a requested source against what the vertex supplies. Without COLORVERTEX, or when the
// chosen colour is missing from the layout, the result is MATERIAL. So COLOR2 with no specular in
// the vertex gets the same key byte as MATERIAL.
uint8_t Material_Source(DWORD source, bool color_vertex, bool has_diffuse, bool has_specular) {
    if (!color_vertex) {
        return D3DMCS_MATERIAL;
    }
    if (source == D3DMCS_COLOR1 && has_diffuse) {
        return D3DMCS_COLOR1;
    }
    if (source == D3DMCS_COLOR2 && has_specular) {
        return D3DMCS_COLOR2;
    }
    return D3DMCS_MATERIAL;
}

// A stage needs its texture when any argument's selector, with modifier bits masked off, is
// D3DTA_TEXTURE, when it bump-maps, or when either op blends by texture alpha. Unread argument
// bytes are zero, which is D3DTA_DIFFUSE, so they never count.
bool Uses_Texture(const StageKey& stage) {
    auto reads = [](uint8_t arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
    bool bump = stage.color_op == D3DTOP_BUMPENVMAP || stage.color_op == D3DTOP_BUMPENVMAPLUMINANCE;
    bool blends = stage.color_op == D3DTOP_BLENDTEXTUREALPHA ||
                  stage.color_op == D3DTOP_BLENDTEXTUREALPHAPM ||
                  stage.alpha_op == D3DTOP_BLENDTEXTUREALPHA ||
                  stage.alpha_op == D3DTOP_BLENDTEXTUREALPHAPM;
    for (int i = 0; i < 3; ++i) {
        if (reads(stage.color_arg[i]) || reads(stage.alpha_arg[i])) {
            return true;
        }
    }
    return bump || blends;
}

// Whether the projection leaves eye depth in w, so table fog can use it.
bool W_Friendly(const D3DMATRIX& p) {
    // With row vectors the fourth column yields clip w. Only _34 set gives w = eye z * _34, the
    // usual perspective shape; any other shape turns fog_w off.
    return p._14 == 0.0f && p._24 == 0.0f && p._34 != 0.0f && p._44 == 0.0f;
}

} // namespace

// Fields that no rule below sets stay zero, so two draws with the same relevant state give
// byte-identical keys.
FixedKey Make_Fixed_Key(const DrawInputs& inputs) {
    FixedKey key;
    std::memset(&key, 0, sizeof key);
    const d3d8core::DeviceState& s = *inputs.state;
    const DWORD* rs = s.render_states;
    const VertexLayout& layout = *inputs.layout;
    key.transformed = layout.transformed;
    key.has_normal = layout.Has(REGISTER_NORMAL);
    key.has_point_size = layout.Has(REGISTER_POINT_SIZE);
    key.has_diffuse = layout.Has(REGISTER_DIFFUSE);
    key.has_specular = layout.Has(REGISTER_SPECULAR);
    key.clip_control = inputs.clip_control;
    key.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    key.specular_enable = rs[D3DRS_SPECULARENABLE] != 0;
    // Pre-transformed vertices are never lit, whatever D3DRS_LIGHTING says, and the lighting
    // fields then stay zero.
    key.lighting = !layout.transformed && rs[D3DRS_LIGHTING] != 0;
    if (key.lighting) {
        key.local_viewer = rs[D3DRS_LOCALVIEWER] != 0;
        key.normalize_normals = rs[D3DRS_NORMALIZENORMALS] != 0;
        bool color_vertex = rs[D3DRS_COLORVERTEX] != 0;
        key.diffuse_source = Material_Source(rs[D3DRS_DIFFUSEMATERIALSOURCE], color_vertex,
                                             key.has_diffuse, key.has_specular);
        key.ambient_source = Material_Source(rs[D3DRS_AMBIENTMATERIALSOURCE], color_vertex,
                                             key.has_diffuse, key.has_specular);
        key.specular_source = Material_Source(rs[D3DRS_SPECULARMATERIALSOURCE], color_vertex,
                                              key.has_diffuse, key.has_specular);
        key.emissive_source = Material_Source(rs[D3DRS_EMISSIVEMATERIALSOURCE], color_vertex,
                                              key.has_diffuse, key.has_specular);
        // The walk follows the container's order and stops filling after 8 lights. An enabled
        // index with no stored light takes no slot. Set_Uniforms walks the same way with the same
        // cap, so light i there matches light_type[i].
        for (const auto& [index, enabled] : s.light_enabled) {
            if (!enabled || key.light_count == 8) {
                continue;
            }
            auto light = s.lights.find(index);
            if (light != s.lights.end()) {
                key.light_type[key.light_count++] = uint8_t(light->second.Type);
            }
        }
    }
    if (rs[D3DRS_FOGENABLE]) {
        DWORD table = rs[D3DRS_FOGTABLEMODE];
        DWORD vertex = rs[D3DRS_FOGVERTEXMODE];
        // Table fog wins over vertex fog. A mode outside EXP..LINEAR, such as NONE, counts as off
        // for that source.
        if (table >= D3DFOG_EXP && table <= D3DFOG_LINEAR) {
            key.fog = FOG_TABLE;
            key.fog_mode = uint8_t(table);
            auto projection = s.transforms.find(D3DTS_PROJECTION);
            key.fog_w = projection != s.transforms.end() && W_Friendly(projection->second);
        } else if (vertex >= D3DFOG_EXP && vertex <= D3DFOG_LINEAR && !layout.transformed) {
            key.fog = FOG_VERTEX;
            key.fog_mode = uint8_t(vertex);
            key.range_fog = rs[D3DRS_RANGEFOGENABLE] != 0;
        } else {
            key.fog = FOG_SPECULAR_ALPHA;
        }
    }
    // ALWAYS and out-of-range functions leave alpha_func 0, which is the key for no alpha test.
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS &&
        rs[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER && rs[D3DRS_ALPHAFUNC] <= D3DCMP_ALWAYS) {
        key.alpha_func = uint8_t(rs[D3DRS_ALPHAFUNC]);
    }
    // Point state applies to point lists and to any primitive drawn in point fill mode; scaling
    // also needs untransformed vertices.
    bool points = inputs.type == D3DPT_POINTLIST || rs[D3DRS_FILLMODE] == D3DFILL_POINT;
    key.point_scale = points && !layout.transformed && rs[D3DRS_POINTSCALEENABLE] != 0;
    key.point_sprite = points && rs[D3DRS_POINTSPRITEENABLE] != 0;

    for (UINT stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        const DWORD* ts = s.stage_states[stage];
        // Example: stage 0 MODULATE and stage 1 DISABLE give stage_count 1, and stages 1 onward
        // stay all zero even if later stages are set.
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE || !Known_Op(ts[D3DTSS_COLOROP])) {
            break;
        }
        StageKey& k = key.stages[stage];
        k.color_op = uint8_t(ts[D3DTSS_COLOROP]);
        // An unknown alpha op becomes DISABLE, which reads no arguments.
        k.alpha_op =
            uint8_t(Known_Op(ts[D3DTSS_ALPHAOP]) ? ts[D3DTSS_ALPHAOP] : DWORD(D3DTOP_DISABLE));
        if (k.color_op == D3DTOP_DOTPRODUCT3) {
            k.alpha_op = D3DTOP_DISABLE; // the dot product fills alpha too
        }
        const DWORD colour_args[3] = {ts[D3DTSS_COLORARG0], ts[D3DTSS_COLORARG1],
                                      ts[D3DTSS_COLORARG2]};
        const DWORD alpha_args[3] = {ts[D3DTSS_ALPHAARG0], ts[D3DTSS_ALPHAARG1],
                                     ts[D3DTSS_ALPHAARG2]};
        for (unsigned i = 0; i < 3; ++i) {
            if (Used_Arguments(k.color_op) & (1u << i)) {
                // 0x3F keeps the selector plus the complement and alpha-replicate modifiers.
                k.color_arg[i] = uint8_t(colour_args[i] & 0x3F);
            }
            if (Used_Arguments(k.alpha_op) & (1u << i)) {
                k.alpha_arg[i] = uint8_t(alpha_args[i] & 0x3F);
            }
        }
        k.result_temp = (ts[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
        const SampledTexture& texture = inputs.textures[stage];
        // Texture and coordinate fields are set only when a texture is bound and the stage reads
        // it; otherwise the stage keys as TEXTURE_NONE.
        if (texture.texture != 0 && Uses_Texture(k)) {
            k.texture = texture.cube ? TEXTURE_CUBE : TEXTURE_2D;
            k.texture_signed = texture.signed_data;
            DWORD index = ts[D3DTSS_TEXCOORDINDEX];
            // Bits 16–17 give the CoordGen mode and the low three bits the set. Example:
            // CAMERASPACEPOSITION | 1 = 0x20001 gives gen 2 and set 1.
            k.coord_gen = uint8_t((index >> 16) & 3);
            k.coord_set = uint8_t(index & 7);
            // Generation needs untransformed vertices; the normal and reflection modes also need a
            // normal in the layout, while position does not.
            bool can_generate =
                !layout.transformed && (k.coord_gen == GEN_POSITION || key.has_normal);
            if (!can_generate) {
                k.coord_gen = GEN_NONE; // nothing to generate from: the set's coordinates
            }
            // Generated coordinates take three floats; otherwise the set's count from the layout
            // is used, 0 when the set is absent.
            k.coord_floats = k.coord_gen == GEN_NONE ? layout.texcoord_floats[k.coord_set] : 3;
            DWORD flags = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
            // Only counts 1–4 on untransformed vertices give a transform; otherwise transform and
            // projected stay 0.
            if (!layout.transformed && (flags & 0xFF) >= D3DTTFF_COUNT1 &&
                (flags & 0xFF) <= D3DTTFF_COUNT4) {
                k.transform = uint8_t(flags & 0xFF);
                k.projected = (flags & D3DTTFF_PROJECTED) != 0;
            }
        }
        ++key.stage_count;
    }
    return key;
}

// Only draws without a pixel shader qualify. An even handle is an FVF code; an odd one is looked
// up and qualifies only when its declaration has no function, so an unknown handle gives false.
bool FixedFunctionSource::Draws(const DrawInputs& inputs) const {
    const d3d8core::DeviceState& s = *inputs.state;
    if (s.pixel_shader != 0) {
        return false;
    }
    if (!(s.vertex_shader & 1)) {
        return true; // an FVF code
    }
    auto shader = s.vertex_shaders.find(s.vertex_shader);
    return shader != s.vertex_shaders.end() && shader->second.function.empty();
}

// Besides appending the tag and the key words, this stores the key in last_key_, which
// Set_Uniforms reads. Key must therefore run for a draw before that draw's uniforms are set.
void FixedFunctionSource::Key(const DrawInputs& inputs, std::vector<uint32_t>& key) const {
    last_key_ = Make_Fixed_Key(inputs);
    size_t start = key.size();
    // The static_assert in the header makes this division exact, so memcpy fills whole words.
    key.resize(start + 1 + sizeof last_key_ / 4);
    key[start] = FIXED_SOURCE_TAG;
    std::memcpy(&key[start + 1], &last_key_, sizeof last_key_);
}

ProgramText FixedFunctionSource::Text(const DrawInputs& inputs) const {
    // The key is rebuilt from the inputs, so Text does not depend on last_key_.
    return Fixed_Program_Text(Make_Fixed_Key(inputs));
}

void FixedFunctionSource::Prepare(GlProgram& program) const {
    for (size_t slot = 0; slot < SLOT_COUNT; ++slot) {
        program.Add_Slot(slot, FIXED_SLOT_NAMES[slot]);
    }
    for (GLint stage = 0; stage < GLint(D3D8_MAX_TEXTURE_STAGES); ++stage) {
        std::string name = "u_sampler" + std::to_string(stage);
        // Sampler n is bound to texture unit n, so stage n's texture must be bound on unit n.
        program.Set_Sampler(name.c_str(), stage);
    }
}

} // namespace d3d8gl
