/*
 * Translates the API's render-state and texture-stage-state arrays into GL state.
 * Apply_Render_States reads the render-state array indexed by D3DRS_* values and sets depth,
 * stencil, blend, cull, fill, colour mask and polygon offset through the GlStateCache. GlSamplers
 * turns a stage's sampling states into a sampler object, creating one per distinct ten-word key
 * and reusing it afterwards. The small switch helpers map each API enumeration to its GL
 * counterpart and fall back to a fixed default for anything unlisted.
 */
#include "d3d8/gl/gl_raster_state.h"

#include <algorithm>
#include <cstring>

namespace d3d8gl {
namespace {

// Unlisted values give GL_ONE; these include D3DBLEND_ONE and the BOTH* pair, which the caller
// handles before reaching here.
GLenum Blend_Factor(DWORD blend) {
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

// D3DBLENDOP_ADD and any unknown op give GL_FUNC_ADD.
GLenum Blend_Equation(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// The API's saturating INCRSAT and DECRSAT map to GL's clamping INCR and DECR, and its wrapping
// INCR and DECR map to the _WRAP variants. KEEP and unknown ops give GL_KEEP.
GLenum Stencil_Op(DWORD op) {
    switch (op) {
    case D3DSTENCILOP_ZERO:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
        return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
        return GL_DECR;
    case D3DSTENCILOP_INVERT:
        return GL_INVERT;
    case D3DSTENCILOP_INCR:
        return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

// MIRRORONCE needs mirror-clamp support from the context and otherwise falls back to
// GL_MIRRORED_REPEAT. WRAP and unknown modes give GL_REPEAT.
GLint Address(DWORD mode, bool mirror_clamp) {
    switch (mode) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
        return mirror_clamp ? GL_MIRROR_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT;
    default:
        return GL_REPEAT;
    }
}

// The anisotropic and both cubic filters are treated as plain linear filtering here.
bool Linear(DWORD filter) {
    return filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC ||
           filter == D3DTEXF_FLATCUBIC || filter == D3DTEXF_GAUSSIANCUBIC;
}

// Combines the minifying filter with the mip filter. NONE samples only the base level, POINT picks
// the nearest level, and LINEAR or any other value blends two levels. For example, MINFILTER
// LINEAR with MIPFILTER POINT gives GL_LINEAR_MIPMAP_NEAREST.
GLint Min_Filter(DWORD min, DWORD mip) {
    bool linear = Linear(min);
    switch (mip) {
    case D3DTEXF_NONE:
        return linear ? GL_LINEAR : GL_NEAREST;
    case D3DTEXF_POINT:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    default:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
}

} // namespace

// Inside the range, the offset from D3DCMP_NEVER is added to GL_NEVER, so D3DCMP_LESS, one past
// NEVER, gives GL_LESS.
GLenum Gl_Compare(DWORD func) {
    if (func < D3DCMP_NEVER || func > D3DCMP_ALWAYS) {
        return GL_ALWAYS;
    }
    return GL_NEVER + (func - D3DCMP_NEVER); // both lists run NEVER .. ALWAYS in one order
}

void Apply_Render_States(GlStateCache& state, const DWORD* rs, const RasterTarget& target) {
    // Depth testing needs both a bound depth surface and a nonzero ZENABLE, so D3DZB_TRUE and
    // D3DZB_USEW both enable it. While the test is off, the depth function and write mask are not
    // touched.
    bool depth = target.depth && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    state.Enable(GL_DEPTH_TEST, depth);
    if (depth) {
        state.Depth_Func(Gl_Compare(rs[D3DRS_ZFUNC]));
        state.Depth_Mask(rs[D3DRS_ZWRITEENABLE] != 0);
    }
    // Likewise, stencil state is set only when the depth surface has stencil bits and
    // STENCILENABLE is on.
    bool stencil = target.stencil && rs[D3DRS_STENCILENABLE] != 0;
    state.Enable(GL_STENCIL_TEST, stencil);
    if (stencil) {
        state.Stencil_Func(Gl_Compare(rs[D3DRS_STENCILFUNC]), GLint(rs[D3DRS_STENCILREF]),
                           rs[D3DRS_STENCILMASK]);
        state.Stencil_Op(Stencil_Op(rs[D3DRS_STENCILFAIL]), Stencil_Op(rs[D3DRS_STENCILZFAIL]),
                         Stencil_Op(rs[D3DRS_STENCILPASS]));
        state.Stencil_Mask(rs[D3DRS_STENCILWRITEMASK]);
    }
    bool blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    state.Enable(GL_BLEND, blend);
    if (blend) {
        DWORD source = rs[D3DRS_SRCBLEND], destination = rs[D3DRS_DESTBLEND];
        // BOTHSRCALPHA and BOTHINVSRCALPHA set both factors from the source blend alone and ignore
        // DESTBLEND.
        if (source == D3DBLEND_BOTHSRCALPHA) {
            state.Blend_Func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
            state.Blend_Func(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
        } else {
            state.Blend_Func(Blend_Factor(source), Blend_Factor(destination));
        }
        state.Blend_Equation(Blend_Equation(rs[D3DRS_BLENDOP]));
    }
    // The vertex stage turns the picture upside down, so the API's clockwise faces are GL's
    // counter-clockwise (front) faces.
    DWORD cull = rs[D3DRS_CULLMODE];
    // D3DCULL_NONE or any other value turns culling off.
    state.Enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    if (cull == D3DCULL_CW) {
        state.Cull_Face(GL_FRONT);
    } else if (cull == D3DCULL_CCW) {
        state.Cull_Face(GL_BACK);
    }
    DWORD fill = rs[D3DRS_FILLMODE];
    // Any fill mode other than point or wireframe draws solid.
    state.Polygon_Mode(fill == D3DFILL_POINT       ? GL_POINT
                       : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                   : GL_FILL);
    DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    // Each bit gates one channel. A mask of 0 writes no colour, while depth and stencil are still
    // updated when enabled.
    state.Color_Mask((mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                     (mask & D3DCOLORWRITEENABLE_BLUE) != 0,
                     (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);
    // Z bias: a larger bias draws nearer, one depth step per unit.
    DWORD bias = std::min<DWORD>(rs[D3DRS_ZBIAS], 16);
    // With a bias of 3, the offset has 0 slope and -3 units, pulling filled and line polygons 3
    // depth steps nearer; point fill mode gets no offset.
    state.Enable(GL_POLYGON_OFFSET_FILL, bias != 0);
    state.Enable(GL_POLYGON_OFFSET_LINE, bias != 0);
    if (bias != 0) {
        state.Polygon_Offset(0.0f, -float(bias));
    }
}

GlSamplers::~GlSamplers() {
    Clear();
}

// Deletes every sampler and empties the map, so later For_Stage calls create new ones.
void GlSamplers::Clear() {
    for (const auto& [key, sampler] : samplers_) {
        glDeleteSamplers(1, &sampler);
    }
    samplers_.clear();
}

// The level limit is the larger of the stage's MAXMIPLEVEL and the texture's LOD, and it becomes
// part of the key. With LOD 2 and MAXMIPLEVEL 0, MIN_LOD is 2, so levels 0 and 1 are never
// sampled.
GLuint GlSamplers::For_Stage(const DWORD* ts, DWORD lod) {
    DWORD max_level = std::max(ts[D3DTSS_MAXMIPLEVEL], lod);
    // Only the states that feed sampler parameters form the key, so stages that differ only in
    // their colour or alpha ops share a sampler.
    std::array<DWORD, 10> key = {ts[D3DTSS_ADDRESSU],      ts[D3DTSS_ADDRESSV],
                                 ts[D3DTSS_ADDRESSW],      ts[D3DTSS_BORDERCOLOR],
                                 ts[D3DTSS_MAGFILTER],     ts[D3DTSS_MINFILTER],
                                 ts[D3DTSS_MIPFILTER],     ts[D3DTSS_MAXANISOTROPY],
                                 ts[D3DTSS_MIPMAPLODBIAS], max_level};
    auto found = samplers_.find(key);
    if (found != samplers_.end()) {
        return found->second;
    }
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    bool mirror_clamp = context_.Has_Mirror_Clamp();
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Address(key[0], mirror_clamp));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Address(key[1], mirror_clamp));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, Address(key[2], mirror_clamp));
    DWORD border = key[3];
    // The border colour is an ARGB word: red is bits 16-23, green 8-15, blue 0-7 and alpha 24-31,
    // each scaled to 0..1. 0x80FF0000 gives red 1 and alpha about 0.5.
    float colour[4] = {float((border >> 16) & 255) / 255.0f, float((border >> 8) & 255) / 255.0f,
                       float(border & 255) / 255.0f, float(border >> 24) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, colour);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, Linear(key[4]) ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, Min_Filter(key[5], key[6]));
    // MIPMAPLODBIAS holds a float's bits in a DWORD, so the bits are copied rather than the number
    // converted.
    float bias;
    std::memcpy(&bias, &key[8], sizeof bias);
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(max_level));
    // Anisotropy is set only when the context allows more than 1 and either the magnifying or the
    // minifying filter asks for it. MAXANISOTROPY is clamped between 1 and the context's limit, so
    // 0 becomes 1 and 16 becomes 8 on a limit of 8.
    if (context_.Max_Anisotropy() > 1.0f &&
        (key[4] == D3DTEXF_ANISOTROPIC || key[5] == D3DTEXF_ANISOTROPIC)) {
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                            std::clamp(float(key[7]), 1.0f, context_.Max_Anisotropy()));
    }
    samplers_.emplace(key, sampler);
    return sampler;
}

} // namespace d3d8gl
