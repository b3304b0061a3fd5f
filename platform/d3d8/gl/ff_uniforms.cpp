// Uniform values of the generated programs, from the device state of a draw. Matrices travel as
// their four rows, which GLSL's mat4() takes as columns: M * v is then the API's v * M.

#include "d3d8/core/matrix.h"
#include "d3d8/gl/ff_key.h"

#include "bytes/byte_order.h"

#include <algorithm>
#include <cmath>

namespace d3d8gl {
namespace {

using d3d8core::DeviceState;

// Zero-initialised, so untouched components and array entries are sent as zeros.
struct Vec4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

// A transform that was never set acts as the identity.
D3DMATRIX Transform(const DeviceState& s, DWORD type) {
    auto found = s.transforms.find(type);
    return found == s.transforms.end() ? d3d8core::Identity() : found->second;
}

// Example: 0x80FF0000 gives (1, 0, 0, 128/255 ≈ 0.502); alpha comes from the top byte and goes
// last.
Vec4 Colour(D3DCOLOR argb) {
    return {float((argb >> 16) & 255) / 255.0f, float((argb >> 8) & 255) / 255.0f,
            float(argb & 255) / 255.0f, float(argb >> 24) / 255.0f};
}

Vec4 Colour(const D3DCOLORVALUE& c) {
    return {c.r, c.g, c.b, c.a};
}

// Float render and stage states hold a float's bit pattern in a DWORD.
float Float(DWORD bits) {
    return ByteOrder::Float_From_Bits(bits);
}

// The inverse transpose of the upper 3x3, for normals (row vectors: n * result).
D3DMATRIX Normal_Matrix(const D3DMATRIX& m) {
    float a = m._11, b = m._12, c = m._13;
    float d = m._21, e = m._22, f = m._23;
    float g = m._31, h = m._32, i = m._33;
    float co11 = e * i - f * h, co12 = -(d * i - f * g), co13 = d * h - e * g;
    float co21 = -(b * i - c * h), co22 = a * i - c * g, co23 = -(a * h - b * g);
    float co31 = b * f - c * e, co32 = -(a * f - c * d), co33 = a * e - b * d;
    // Example: a uniform scale of 2 gives det 8 and diagonal cofactors of 4, so the result's
    // diagonal is 0.5.
    float det = a * co11 + b * co12 + c * co13;
    // A near-singular matrix gives an all-zero 3x3 rather than infinities.
    float s = std::fabs(det) > 1e-30f ? 1.0f / det : 0.0f;
    // inverse = adjugate / det = cofactors transposed / det; its transpose is cofactors / det.
    D3DMATRIX n{};
    n._11 = co11 * s;
    n._12 = co12 * s;
    n._13 = co13 * s;
    n._21 = co21 * s;
    n._22 = co22 * s;
    n._23 = co23 * s;
    n._31 = co31 * s;
    n._32 = co32 * s;
    n._33 = co33 * s;
    // The fourth row and column stay zero apart from _44, so the normal matrix has no translation.
    n._44 = 1.0f;
    return n;
}

// A row vector times the matrix: w 1 adds the translation row _41.._43, and w 0 drops it for
// directions. The result's w is left 0 for the caller to fill.
Vec4 Point(const D3DVECTOR& p, const D3DMATRIX& m, float w) {
    return {p.x * m._11 + p.y * m._21 + p.z * m._31 + w * m._41,
            p.x * m._12 + p.y * m._22 + p.z * m._32 + w * m._42,
            p.x * m._13 + p.y * m._23 + p.z * m._33 + w * m._43, 0.0f};
}

Vec4 Normalized(Vec4 v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector is returned unchanged instead of dividing by zero.
    if (length > 0.0f) {
        v.x /= length;
        v.y /= length;
        v.z /= length;
    }
    return v;
}

} // namespace

void FixedFunctionSource::Set_Uniforms(const DrawInputs& inputs, GlProgram& program) {
    const DeviceState& s = *inputs.state;
    const DWORD* rs = s.render_states;
    // This is the key from the last Key() call, which must have been made for this same draw.
    const FixedKey& key = last_key_;

    D3DMATRIX view = Transform(s, D3DTS_VIEW);
    if (!key.transformed) {
        // With row vectors, Multiply(world, view) applies world first.
        D3DMATRIX world_view = d3d8core::Multiply(Transform(s, D3DTS_WORLD), view);
        program.Send(SLOT_WORLD_VIEW, &world_view.m[0][0], 4);
        D3DMATRIX projection = Transform(s, D3DTS_PROJECTION);
        program.Send(SLOT_PROJECTION, &projection.m[0][0], 4);
        if (key.has_normal) {
            D3DMATRIX normal = Normal_Matrix(world_view);
            program.Send(SLOT_NORMAL, &normal.m[0][0], 4);
        }
    }

    D3DMATRIX textures[D3D8_MAX_TEXTURE_STAGES];
    size_t texture_count = 0;
    for (size_t stage = 0; stage < key.stage_count; ++stage) {
        // Stages without a transform get the identity so that array index equals stage; the array
        // is sent only up to the last stage that has one. Example: only stage 2 transformed gives
        // texture_count 3 and 12 vec4, with identities at 0 and 1.
        textures[stage] = key.stages[stage].transform ? Transform(s, D3DTS_TEXTURE0 + DWORD(stage))
                                                      : d3d8core::Identity();
        if (key.stages[stage].transform) {
            texture_count = stage + 1;
        }
    }
    if (texture_count > 0) {
        program.Send(SLOT_TEXTURE, &textures[0].m[0][0], 4 * texture_count);
    }

    if (key.lighting) {
        Vec4 lights[8 * LIGHT_VEC4S];
        size_t count = 0;
        for (const auto& [index, enabled] : s.light_enabled) {
            auto found = s.lights.find(index);
            // The same skips and cap as Make_Fixed_Key, so the count never passes key.light_count.
            if (!enabled || found == s.lights.end() || count == key.light_count) {
                continue;
            }
            const D3DLIGHT8& light = found->second;
            Vec4* l = &lights[count * LIGHT_VEC4S];
            l[0] = Colour(light.Diffuse);
            l[1] = Colour(light.Specular);
            l[2] = Colour(light.Ambient);
            // The light moves into view space: the position with w 1 takes the view translation,
            // the direction with w 0 does not and is then normalised. Range rides in the
            // position's w, Falloff in the direction's.
            l[3] = Point(light.Position, view, 1.0f);
            l[3].w = light.Range;
            l[4] = Normalized(Point(light.Direction, view, 0.0f));
            l[4].w = light.Falloff;
            l[5] = {light.Attenuation0, light.Attenuation1, light.Attenuation2, 0.0f};
            // Half-angle cosines: a Theta of π/2 stores cos(π/4) ≈ 0.707.
            l[6] = {std::cos(light.Theta / 2.0f), std::cos(light.Phi / 2.0f), 0.0f, 0.0f};
            ++count;
        }
        if (count > 0) {
            program.Send(SLOT_LIGHT, &lights[0].x, count * LIGHT_VEC4S);
        }
        const D3DMATERIAL8& m = s.material;
        // Five vec4 in D3DMATERIAL8 field order, with Power in x of the last.
        Vec4 material[5] = {Colour(m.Diffuse), Colour(m.Ambient), Colour(m.Specular),
                            Colour(m.Emissive), Vec4{m.Power, 0.0f, 0.0f, 0.0f}};
        program.Send(SLOT_MATERIAL, &material[0].x, 5);
    }

    Vec4 misc[MISC_COUNT];
    misc[MISC_AMBIENT] = Colour(rs[D3DRS_AMBIENT]);
    misc[MISC_FOG_COLOR] = Colour(rs[D3DRS_FOGCOLOR]);
    float start = Float(rs[D3DRS_FOGSTART]), end = Float(rs[D3DRS_FOGEND]);
    // The reciprocal is precomputed: start 10 and end 110 give 0.01. Equal values give 0 rather
    // than infinity.
    misc[MISC_FOG] = {start, end, Float(rs[D3DRS_FOGDENSITY]),
                      end != start ? 1.0f / (end - start) : 0.0f};
    misc[MISC_TFACTOR] = Colour(rs[D3DRS_TEXTUREFACTOR]);
    // Only the low byte is used, sent unscaled in 0..255.
    misc[MISC_ALPHA_REF] = {float(rs[D3DRS_ALPHAREF] & 255), 0.0f, 0.0f, 0.0f};
    const D3DVIEWPORT8& v = s.viewport;
    // A zero width or height is treated as 1 to avoid dividing by zero.
    misc[MISC_VIEWPORT] = {float(v.X), float(v.Y), 1.0f / float(std::max<DWORD>(v.Width, 1)),
                           1.0f / float(std::max<DWORD>(v.Height, 1))};
    misc[MISC_POINT] = {Float(rs[D3DRS_POINTSIZE]), Float(rs[D3DRS_POINTSIZE_MIN]),
                        Float(rs[D3DRS_POINTSIZE_MAX]), float(v.Height)};
    misc[MISC_POINT_SCALE] = {Float(rs[D3DRS_POINTSCALE_A]), Float(rs[D3DRS_POINTSCALE_B]),
                              Float(rs[D3DRS_POINTSCALE_C]), 0.0f};
    program.Send(SLOT_MISC, &misc[0].x, MISC_COUNT);

    // Each bump stage takes two vec4 at 2 * stage: the 2x2 matrix, then luminance scale and
    // offset. Example: a bump stage only at stage 1 gives bump_count 4, with entries 0 and 1 sent
    // as zeros.
    Vec4 bump[16];
    size_t bump_count = 0;
    for (size_t stage = 0; stage < key.stage_count; ++stage) {
        uint8_t op = key.stages[stage].color_op;
        if (op != D3DTOP_BUMPENVMAP && op != D3DTOP_BUMPENVMAPLUMINANCE) {
            continue;
        }
        const DWORD* ts = s.stage_states[stage];
        bump[2 * stage] = {Float(ts[D3DTSS_BUMPENVMAT00]), Float(ts[D3DTSS_BUMPENVMAT01]),
                           Float(ts[D3DTSS_BUMPENVMAT10]), Float(ts[D3DTSS_BUMPENVMAT11])};
        bump[2 * stage + 1] = {Float(ts[D3DTSS_BUMPENVLSCALE]), Float(ts[D3DTSS_BUMPENVLOFFSET]),
                               0.0f, 0.0f};
        bump_count = 2 * stage + 2;
    }
    if (bump_count > 0) {
        program.Send(SLOT_BUMP, &bump[0].x, bump_count);
    }
}

} // namespace d3d8gl
