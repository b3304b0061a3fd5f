#pragma once
// The GL copies of a device's resources. The device core's memory stays the copy the API
// locks; each surface's mirror records which copy is newer. A CPU write marks the GL copy stale
// and it is sent before GL next uses it (only the written rectangle); a GL draw or clear marks
// the CPU copy stale and it is read back before the CPU next looks at it. Textures keep all
// levels (and faces) in one GL texture; render targets, back buffers and depth surfaces are
// textures of their own that framebuffers attach.

#include "d3d8/core/objects.h"
#include "d3d8/gl/gl_context.h"
#include "d3d8/gl/gl_formats.h"
#include "d3d8/gl/gl_state_cache.h"

#include <memory>
#include <vector>

namespace d3d8gl {

class GlResources;
class TextureMirror;

// A surface's image in GL.
class SurfaceMirror final : public d3d8core::Mirror {
public:
    SurfaceMirror(GlResources& owner, GLuint texture, GLenum image_target, GLint level,
                  bool owns_texture);
    ~SurfaceMirror() override;

    GlResources& owner;
    GLuint texture;
    GLenum image_target; // GL_TEXTURE_2D or a cube face
    GLint level;
    bool owns_texture;
    bool cpu_newer = true;
    bool gpu_newer = false;
    bool dirty_all = true; // otherwise `dirty` holds the stale rectangle
    RECT dirty{};
    TextureMirror* container = nullptr; // for the levels of a texture
};

// The GL texture of a texture resource (its levels' mirrors point into it).
class TextureMirror final : public d3d8core::Mirror {
public:
    TextureMirror(GlResources& owner, GLuint texture, GLenum target, bool signed_data);
    ~TextureMirror() override;

    GlResources& owner;
    GLuint texture; // 0 for a format GL does not keep
    GLenum target;  // GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP
    bool signed_data;
    unsigned stale = 0; // levels whose CPU copy is newer
};

class BufferMirror final : public d3d8core::Mirror {
public:
    BufferMirror(GlResources& owner, GLuint buffer);
    ~BufferMirror() override;

    GlResources& owner;
    GLuint buffer;
    bool dirty = false;
    bool whole = false; // discarded: send all of it again
    UINT begin = 0;
    UINT end = 0;
};

struct SampledTexture {
    GLuint texture = 0;
    GLenum target = GL_TEXTURE_2D;
    bool cube = false;
    bool signed_data = false;
};

class GlResources {
public:
    GlResources(GlContext& context, GlStateCache& state, d3d8core::PixelStats& stats);
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    GlContext& Context() { return context_; }

    // The surface's mirror, made on first use (with its texture's, for a level).
    SurfaceMirror* Mirror_Of(d3d8core::Surface& surface);
    // Sends the CPU copy when it is newer; reads the GL copy back when that is newer.
    void To_Gpu(d3d8core::Surface& surface);
    void To_Cpu(d3d8core::Surface& surface);
    void Cpu_Wrote(d3d8core::Surface& surface, const RECT* rect);
    // GL drew into the surface. `whole`: every pixel of it, so an older CPU copy need not be
    // sent first.
    void Gpu_Will_Write(d3d8core::Surface& surface, bool whole);

    // The GL texture to sample for a bound texture, with every stale level sent; texture 0 for
    // formats GL does not keep (the stage then reads opaque white).
    SampledTexture For_Sampling(IDirect3DBaseTexture8* texture);

    // The framebuffer drawing into `color` with `depth` (null: none); 0 when GL refuses it.
    GLuint Framebuffer(d3d8core::Surface* color, d3d8core::Surface* depth);

    // A buffer for drawing, its stale bytes sent.
    GLuint For_Drawing(d3d8core::ResourceCore& buffer, const BYTE* data, UINT length);
    void Buffer_Wrote(d3d8core::ResourceCore& buffer, UINT offset, UINT size, bool discard);
    // A buffer holding `bytes` of user memory for one draw.
    GLuint Stream(const void* data, size_t bytes, bool indices);

    // Mirrors going away.
    void Forget(SurfaceMirror* mirror);
    void Delete_Texture(GLuint texture);
    void Delete_Buffer(GLuint buffer);

private:
    TextureMirror* Texture_Mirror(d3d8core::ResourceCore& texture);
    GLuint New_Texture(GLenum target);
    void Upload(d3d8core::Surface& surface, SurfaceMirror& mirror);
    void Download(d3d8core::Surface& surface, SurfaceMirror& mirror);
    GLuint Scratch_Framebuffer();

    struct Framebuffer_Entry {
        SurfaceMirror* color;
        SurfaceMirror* depth;
        GLuint framebuffer;
    };

    GlContext& context_;
    GlStateCache& state_;
    d3d8core::PixelStats& stats_;
    std::vector<Framebuffer_Entry> framebuffers_;
    GLuint scratch_framebuffer_ = 0;
    GLuint stream_buffers_[2] = {};
    std::vector<BYTE> rows_; // staging for converted rows
};

} // namespace d3d8gl
