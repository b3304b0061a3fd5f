#pragma once
// The render states that map to GL state rather than to program text: depth, stencil, blend,
// cull, fill mode, colour write and z bias; and the texture stage states that map to GL sampler
// objects (filters, addressing, border colour, level bias and limits).

#include "d3d8/gl/gl_context.h"
#include "d3d8/gl/gl_state_cache.h"

#include "d3d8/d3d8.h"

#include <array>
#include <map>

namespace d3d8gl {

struct RasterTarget {
    bool depth = false;   // a depth surface is bound
    bool stencil = false; // and it has stencil bits
};

// The API's comparison (D3DCMP_*) as a GL function.
GLenum Gl_Compare(DWORD func);

void Apply_Render_States(GlStateCache& state, const DWORD* render_states,
                         const RasterTarget& target);

// Sampler objects, one per distinct set of sampling states.
class GlSamplers {
public:
    explicit GlSamplers(const GlContext& context) : context_(context) {}
    ~GlSamplers();
    GlSamplers(const GlSamplers&) = delete;
    GlSamplers& operator=(const GlSamplers&) = delete;

    // The sampler for a stage's states; `lod` is the texture's own level limit (SetLOD).
    GLuint For_Stage(const DWORD* stage_states, DWORD lod);
    void Clear();

private:
    const GlContext& context_;
    std::map<std::array<DWORD, 10>, GLuint> samplers_;
};

} // namespace d3d8gl
