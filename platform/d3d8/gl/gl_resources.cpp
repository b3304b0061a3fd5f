/*
 * Keeps GL copies (mirrors) of the device's surfaces, textures and buffers and tracks which side
 * holds the newer data. Each core resource owns its mirror through Set_Pixel_Mirror. A
 * SurfaceMirror carries cpu_newer, gpu_newer and a dirty rectangle, and a TextureMirror counts in
 * stale how many of its level mirrors await an upload. CPU writes mark mirrors through Cpu_Wrote
 * and Buffer_Wrote, and draws call Gpu_Will_Write; To_Gpu, To_Cpu, For_Sampling and For_Drawing
 * then upload or read back only what is out of date. Framebuffers are cached per colour and depth
 * mirror pair and deleted when either mirror is destroyed.
 */
#include "d3d8/gl/gl_resources.h"

#include "d3d8/core/formats.h"

#include <algorithm>
#include <cstring>

namespace d3d8gl {

using d3d8core::ResourceCore;
using d3d8core::Surface;

SurfaceMirror::SurfaceMirror(GlResources& owner_, GLuint texture_, GLenum image_target_,
                             GLint level_, bool owns_texture_)
    : owner(owner_), texture(texture_), image_target(image_target_), level(level_),
      owns_texture(owns_texture_) {}

// Destroying a mirror first drops every cached framebuffer that uses it. Only a mirror that owns
// its texture deletes it, because level mirrors share the name of their TextureMirror's texture.
SurfaceMirror::~SurfaceMirror() {
    owner.Forget(this);
    if (owns_texture) {
        owner.Delete_Texture(texture);
    }
}

TextureMirror::TextureMirror(GlResources& owner_, GLuint texture_, GLenum target_,
                             bool signed_data_)
    : owner(owner_), texture(texture_), target(target_), signed_data(signed_data_) {}

// The texture name is shared by every level mirror of the resource and is deleted only here;
// Delete_Texture ignores a 0 name, which is used for formats with no GL form.
TextureMirror::~TextureMirror() {
    owner.Delete_Texture(texture);
}

BufferMirror::BufferMirror(GlResources& owner_, GLuint buffer_) : owner(owner_), buffer(buffer_) {}

BufferMirror::~BufferMirror() {
    owner.Delete_Buffer(buffer);
}

namespace {

// Any image target other than GL_TEXTURE_2D is taken as a cube face, which binds through
// GL_TEXTURE_CUBE_MAP.
GLenum Bind_Target(GLenum image_target) {
    return image_target == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
}

void Set_Swizzle(GLenum target, const GlFormat& format) {
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
}

// The level surfaces of a texture resource, [face][level].
std::vector<std::vector<Surface*>> Levels_Of(ResourceCore& texture) {
    // A resource of any other kind, or one whose cast fails, yields no faces, which Texture_Mirror
    // treats like an unsupported format.
    std::vector<std::vector<Surface*>> levels;
    auto collect = [&](auto* typed) {
        if (!typed) {
            return;
        }
        levels.resize(typed->Faces());
        for (UINT face = 0; face < typed->Faces(); ++face) {
            for (UINT level = 0; level < typed->GetLevelCount(); ++level) {
                levels[face].push_back(typed->Level(face, level));
            }
        }
    };
    if (texture.Kind() == D3DRTYPE_TEXTURE) {
        collect(dynamic_cast<d3d8core::Texture*>(&texture));
    } else if (texture.Kind() == D3DRTYPE_CUBETEXTURE) {
        collect(dynamic_cast<d3d8core::CubeTexture*>(&texture));
    }
    return levels;
}

RECT Whole(const Surface& surface) {
    return RECT{0, 0, LONG(surface.Width()), LONG(surface.Height())};
}

} // namespace

GlResources::GlResources(GlContext& context, GlStateCache& state, d3d8core::PixelStats& stats)
    : context_(context), state_(state), stats_(stats) {}

GlResources::~GlResources() {
    if (!context_.Make_Current()) {
        return;
    }
    for (const Framebuffer_Entry& entry : framebuffers_) {
        glDeleteFramebuffers(1, &entry.framebuffer);
    }
    if (scratch_framebuffer_) {
        glDeleteFramebuffers(1, &scratch_framebuffer_);
    }
    // glDeleteBuffers ignores zero names, so stream buffers that were never created need no check.
    glDeleteBuffers(2, stream_buffers_);
}

// Binding goes through the upload unit so that creating a texture leaves the drawing units alone.
// Callers rely on the new texture staying bound there for the glTexImage2D and glTexParameteri
// calls that follow.
GLuint GlResources::New_Texture(GLenum target) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    state_.Bind_Texture(GlStateCache::UPLOAD_UNIT, target, texture);
    return texture;
}

// The mirror is created once per texture resource and cached on it. A format with no GL form, or a
// resource with no level surfaces, still gets a mirror with texture 0, so later calls find it and
// return early instead of trying again.
TextureMirror* GlResources::Texture_Mirror(ResourceCore& texture) {
    if (d3d8core::Mirror* made = texture.Pixel_Mirror()) {
        return static_cast<TextureMirror*>(made);
    }
    const GlFormat& format = Gl_Format(texture.Format(), context_.Has_S3tc());
    std::vector<std::vector<Surface*>> levels = Levels_Of(texture);
    bool cube = texture.Kind() == D3DRTYPE_CUBETEXTURE;
    GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    if (format.kind == GlFormatKind::NONE || levels.empty() || levels[0].empty()) {
        auto mirror = std::make_unique<TextureMirror>(*this, 0, target, false);
        TextureMirror* result = mirror.get();
        texture.Set_Pixel_Mirror(std::move(mirror));
        return result;
    }
    GLuint name = New_Texture(target);
    auto mirror = std::make_unique<TextureMirror>(*this, name, target, format.signed_data);
    TextureMirror* result = mirror.get();
    // Every level surface gets a SurfaceMirror that shares the texture name and links back through
    // container. Compressed levels are uploaded here at once and start in step. Other levels get
    // storage only and raise stale, so they are left for To_Gpu.
    for (size_t face = 0; face < levels.size(); ++face) {
        GLenum image = cube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D;
        for (size_t level = 0; level < levels[face].size(); ++level) {
            Surface* surface = levels[face][level];
            auto level_mirror =
                std::make_unique<SurfaceMirror>(*this, name, image, GLint(level), false);
            level_mirror->container = result;
            if (format.kind == GlFormatKind::COMPRESSED) {
                glCompressedTexImage2D(image, GLint(level), format.internal,
                                       GLsizei(surface->Width()), GLsizei(surface->Height()), 0,
                                       GLsizei(surface->Size()), surface->Bits());
                level_mirror->cpu_newer = false;
                ++stats_.uploads;
            } else {
                glTexImage2D(image, GLint(level), GLint(format.internal), GLsizei(surface->Width()),
                             GLsizei(surface->Height()), 0, format.format, format.type, nullptr);
                ++result->stale;
            }
            surface->Set_Pixel_Mirror(std::move(level_mirror));
        }
    }
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // The level range follows face 0's level count, so a 5-level texture gets MAX_LEVEL 4.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(levels[0].size() - 1));
    Set_Swizzle(target, format);
    texture.Set_Pixel_Mirror(std::move(mirror));
    return result;
}

// A level surface of a texture gets its mirror by building the whole texture's mirror. A
// standalone surface gets a single-level texture owned by its own mirror. Only colour and depth
// formats qualify; others return null.
SurfaceMirror* GlResources::Mirror_Of(Surface& surface) {
    if (d3d8core::Mirror* made = surface.Pixel_Mirror()) {
        return static_cast<SurfaceMirror*>(made);
    }
    if (surface.Kind() == Surface::Role::Level) {
        auto* texture = dynamic_cast<ResourceCore*>(surface.Container());
        if (texture &&
            (texture->Kind() == D3DRTYPE_TEXTURE || texture->Kind() == D3DRTYPE_CUBETEXTURE)) {
            Texture_Mirror(*texture);
            return static_cast<SurfaceMirror*>(surface.Pixel_Mirror());
        }
    }
    const GlFormat& format = Gl_Format(surface.Format(), context_.Has_S3tc());
    if (format.kind != GlFormatKind::COLOUR && format.kind != GlFormatKind::DEPTH) {
        return nullptr;
    }
    GLuint name = New_Texture(GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format.internal), GLsizei(surface.Width()),
                 GLsizei(surface.Height()), 0, format.format, format.type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    Set_Swizzle(GL_TEXTURE_2D, format);
    auto mirror = std::make_unique<SurfaceMirror>(*this, name, GL_TEXTURE_2D, 0, true);
    SurfaceMirror* result = mirror.get();
    surface.Set_Pixel_Mirror(std::move(mirror));
    return result;
}

// Copies the dirty part of the surface into the GL image, or all of it when dirty_all is set;
// compressed formats always send the whole level.
void GlResources::Upload(Surface& surface, SurfaceMirror& mirror) {
    const GlFormat& format = Gl_Format(surface.Format(), context_.Has_S3tc());
    state_.Bind_Texture(GlStateCache::UPLOAD_UNIT, Bind_Target(mirror.image_target),
                        mirror.texture);
    if (format.kind == GlFormatKind::COMPRESSED) {
        glCompressedTexSubImage2D(mirror.image_target, mirror.level, 0, 0, GLsizei(surface.Width()),
                                  GLsizei(surface.Height()), format.internal,
                                  GLsizei(surface.Size()), surface.Bits());
    } else {
        RECT whole = Whole(surface);
        RECT r = mirror.dirty_all ? whole : mirror.dirty;
        // The rectangle is clamped to the surface and kept non-negative. For a 64x64 surface,
        // dirty {-5,10,70,20} becomes {0,10,64,20}, which is 64 wide and 10 high. An empty result
        // skips the GL call but still clears the flags below.
        r.left = std::clamp<LONG>(r.left, 0, whole.right);
        r.right = std::clamp(r.right, r.left, whole.right);
        r.top = std::clamp<LONG>(r.top, 0, whole.bottom);
        r.bottom = std::clamp(r.bottom, r.top, whole.bottom);
        size_t width = size_t(r.right - r.left);
        size_t height = size_t(r.bottom - r.top);
        // bytes is the API's pixel size, used to step through source rows; gl_bytes is the tightly
        // packed size GL receives. A format with an upload function converts each row, and any
        // other format is copied byte for byte.
        UINT bytes = d3d8core::Format_Bytes(surface.Format());
        rows_.resize(width * height * format.gl_bytes);
        for (size_t y = 0; y < height; ++y) {
            const BYTE* from =
                surface.Bits() + (size_t(r.top) + y) * surface.Pitch() + size_t(r.left) * bytes;
            BYTE* to = rows_.data() + y * width * format.gl_bytes;
            if (format.upload) {
                format.upload(from, to, UINT(width));
            } else {
                std::memcpy(to, from, width * bytes);
            }
        }
        if (width > 0 && height > 0) {
            glTexSubImage2D(mirror.image_target, mirror.level, r.left, r.top, GLsizei(width),
                            GLsizei(height), format.format, format.type, rows_.data());
        }
    }
    // Clearing cpu_newer and lowering the container's stale count pairs with the raise in
    // Cpu_Wrote or at creation; in this file Upload is only called while cpu_newer is set.
    mirror.cpu_newer = false;
    mirror.dirty_all = false;
    if (mirror.container) {
        --mirror.container->stale;
    }
    ++stats_.uploads;
}

GLuint GlResources::Scratch_Framebuffer() {
    if (!scratch_framebuffer_) {
        glGenFramebuffers(1, &scratch_framebuffer_);
    }
    return scratch_framebuffer_;
}

// Reads the whole level back through the scratch framebuffer, then turns each tightly packed GL
// row into a surface row at the surface's pitch. Depth formats attach as depth or depth-stencil
// and select no read colour buffer.
void GlResources::Download(Surface& surface, SurfaceMirror& mirror) {
    const GlFormat& format = Gl_Format(surface.Format(), context_.Has_S3tc());
    state_.Bind_Framebuffer(Scratch_Framebuffer());
    GLenum attachment = format.kind != GlFormatKind::DEPTH  ? GL_COLOR_ATTACHMENT0
                        : format.format == GL_DEPTH_STENCIL ? GL_DEPTH_STENCIL_ATTACHMENT
                                                            : GL_DEPTH_ATTACHMENT;
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, mirror.image_target, mirror.texture,
                           mirror.level);
    glDrawBuffer(GL_NONE);
    glReadBuffer(attachment == GL_COLOR_ATTACHMENT0 ? GL_COLOR_ATTACHMENT0 : GL_NONE);
    size_t width = surface.Width();
    size_t height = surface.Height();
    rows_.resize(width * height * format.gl_bytes);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), format.format, format.type, rows_.data());
    // Detaching leaves the scratch framebuffer holding no reference to the texture before the next
    // download.
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, mirror.image_target, 0, 0);
    UINT bytes = d3d8core::Format_Bytes(surface.Format());
    for (size_t y = 0; y < height; ++y) {
        const BYTE* from = rows_.data() + y * width * format.gl_bytes;
        BYTE* to = surface.Bits() + y * surface.Pitch();
        if (format.download) {
            format.download(from, to, UINT(width));
        } else {
            std::memcpy(to, from, width * bytes);
        }
    }
    ++stats_.readbacks;
}

void GlResources::To_Gpu(Surface& surface) {
    auto* mirror = static_cast<SurfaceMirror*>(surface.Pixel_Mirror());
    if (mirror && mirror->cpu_newer) {
        Upload(surface, *mirror);
    }
}

// Reads back only when the GL copy is newer; a surface without a mirror has no GL copy to be
// newer.
void GlResources::To_Cpu(Surface& surface) {
    auto* mirror = static_cast<SurfaceMirror*>(surface.Pixel_Mirror());
    if (!mirror || !mirror->gpu_newer) {
        return;
    }
    Download(surface, *mirror);
    mirror->gpu_newer = false;
}

// A CPU write makes the CPU side newest. The first write since the last upload records the rect,
// or the whole surface when rect is null, and raises the container's stale count. Later writes
// grow the rect to a bounding box: {0,0,8,8} then {16,4,20,12} gives {0,0,20,12}. Once dirty_all
// is set, further rects change nothing.
void GlResources::Cpu_Wrote(Surface& surface, const RECT* rect) {
    auto* mirror = static_cast<SurfaceMirror*>(surface.Pixel_Mirror());
    if (!mirror) {
        return;
    }
    mirror->gpu_newer = false;
    if (!mirror->cpu_newer) {
        mirror->cpu_newer = true;
        mirror->dirty_all = rect == nullptr;
        if (rect) {
            mirror->dirty = *rect;
        }
        if (mirror->container) {
            ++mirror->container->stale;
        }
    } else if (!mirror->dirty_all) {
        if (!rect) {
            mirror->dirty_all = true;
        } else {
            mirror->dirty.left = std::min(mirror->dirty.left, rect->left);
            mirror->dirty.top = std::min(mirror->dirty.top, rect->top);
            mirror->dirty.right = std::max(mirror->dirty.right, rect->right);
            mirror->dirty.bottom = std::max(mirror->dirty.bottom, rect->bottom);
        }
    }
}

// Called before GL writes the surface. A whole write would overwrite pending CPU changes anyway,
// so they are dropped without an upload. A partial write uploads them first so the untouched
// pixels stay correct. Either way the GL copy becomes the newer one.
void GlResources::Gpu_Will_Write(Surface& surface, bool whole) {
    SurfaceMirror* mirror = Mirror_Of(surface);
    if (!mirror) {
        return;
    }
    if (mirror->cpu_newer) {
        if (whole) {
            mirror->cpu_newer = false;
            if (mirror->container) {
                --mirror->container->stale;
            }
        } else {
            Upload(surface, *mirror);
        }
    }
    mirror->gpu_newer = true;
}

// A null or unrecognised texture, and one with no GL form, both give an empty SampledTexture
// (texture 0). While any level is stale, every level goes through To_Gpu, which uploads only those
// with cpu_newer set.
SampledTexture GlResources::For_Sampling(IDirect3DBaseTexture8* texture) {
    ResourceCore* core = d3d8core::Bound_Texture(texture);
    if (!core) {
        return {};
    }
    TextureMirror* mirror = Texture_Mirror(*core);
    if (!mirror->texture) {
        return {};
    }
    if (mirror->stale > 0) {
        for (const std::vector<Surface*>& face : Levels_Of(*core)) {
            for (Surface* level : face) {
                To_Gpu(*level);
            }
        }
    }
    SampledTexture sampled;
    sampled.texture = mirror->texture;
    sampled.target = mirror->target;
    sampled.cube = mirror->target == GL_TEXTURE_CUBE_MAP;
    sampled.signed_data = mirror->signed_data;
    return sampled;
}

// A colour mirror is required. If a depth surface is given but cannot be mirrored, the call
// returns 0 instead of a framebuffer without depth. Cached framebuffers are searched linearly by
// mirror pair.
GLuint GlResources::Framebuffer(Surface* color, Surface* depth) {
    SurfaceMirror* c = color ? Mirror_Of(*color) : nullptr;
    SurfaceMirror* d = depth ? Mirror_Of(*depth) : nullptr;
    if (!c || (depth && !d)) {
        return 0;
    }
    for (const Framebuffer_Entry& entry : framebuffers_) {
        if (entry.color == c && entry.depth == d) {
            return entry.framebuffer;
        }
    }
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    state_.Bind_Framebuffer(framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, c->image_target, c->texture,
                           c->level);
    if (d) {
        const GlFormat& format = Gl_Format(depth->Format(), false);
        GLenum attachment = format.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, d->image_target, d->texture, d->level);
    }
    // An incomplete framebuffer is deleted and not cached, so a later call with the same pair
    // builds and checks it again.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        state_.Forget_Framebuffer(framebuffer);
        glDeleteFramebuffers(1, &framebuffer);
        return 0;
    }
    framebuffers_.push_back({c, d, framebuffer});
    return framebuffer;
}

// Called from ~SurfaceMirror. It drops every cached framebuffer that attaches the mirror as colour
// or depth, telling the state cache before each deletion. Nothing happens when the context cannot
// be made current.
void GlResources::Forget(SurfaceMirror* mirror) {
    if (!context_.Make_Current()) {
        return;
    }
    auto gone = [&](const Framebuffer_Entry& entry) {
        if (entry.color != mirror && entry.depth != mirror) {
            return false;
        }
        state_.Forget_Framebuffer(entry.framebuffer);
        glDeleteFramebuffers(1, &entry.framebuffer);
        return true;
    };
    framebuffers_.erase(std::remove_if(framebuffers_.begin(), framebuffers_.end(), gone),
                        framebuffers_.end());
}

// Zero names are skipped, as is any call when the context cannot be made current. The state cache
// forgets the name before deletion, so it does not keep a deleted name as bound.
void GlResources::Delete_Texture(GLuint texture) {
    if (!texture || !context_.Make_Current()) {
        return;
    }
    state_.Forget_Texture(texture);
    glDeleteTextures(1, &texture);
}

void GlResources::Delete_Buffer(GLuint buffer) {
    if (!buffer || !context_.Make_Current()) {
        return;
    }
    state_.Forget_Buffer(buffer);
    glDeleteBuffers(1, &buffer);
}

// The first call creates the GL buffer from the whole data, with a dynamic or static hint taken
// from D3DUSAGE_DYNAMIC. Later calls upload only what Buffer_Wrote marked: the whole buffer after
// a discard, otherwise the byte range [begin, end).
GLuint GlResources::For_Drawing(ResourceCore& buffer, const BYTE* data, UINT length) {
    auto* mirror = static_cast<BufferMirror*>(buffer.Pixel_Mirror());
    if (!mirror) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        state_.Bind_Array_Buffer(name);
        glBufferData(GL_ARRAY_BUFFER, length, data,
                     (buffer.Usage() & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        buffer.Set_Pixel_Mirror(std::make_unique<BufferMirror>(*this, name));
        ++stats_.uploads;
        return name;
    }
    if (mirror->dirty) {
        state_.Bind_Array_Buffer(mirror->buffer);
        if (mirror->whole) {
            // A discard replaces the whole store with the current data, using the dynamic hint
            // whatever the buffer's usage.
            glBufferData(GL_ARRAY_BUFFER, length, data, GL_DYNAMIC_DRAW);
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, mirror->begin, mirror->end - mirror->begin,
                            data + mirror->begin);
        }
        mirror->dirty = false;
        mirror->whole = false;
        ++stats_.uploads;
    }
    return mirror->buffer;
}

// Before the first For_Drawing there is no mirror and nothing to mark, because creation uploads
// the data as it is then. Ranges merge into one span: writes at 0..16 and 64..80 give 0..80.
void GlResources::Buffer_Wrote(ResourceCore& buffer, UINT offset, UINT size, bool discard) {
    auto* mirror = static_cast<BufferMirror*>(buffer.Pixel_Mirror());
    if (!mirror) {
        return;
    }
    // After a discard, whole takes precedence over begin and end until the next upload clears it.
    if (discard) {
        mirror->whole = true;
    } else if (!mirror->dirty) {
        mirror->begin = offset;
        mirror->end = offset + size;
    } else {
        mirror->begin = std::min(mirror->begin, offset);
        mirror->end = std::max(mirror->end, offset + size);
    }
    mirror->dirty = true;
}

// Two reused buffers, one for vertices and one for indices, are refilled on each call with data
// that belongs to no resource. Both are filled through GL_ARRAY_BUFFER; glBufferData on any target
// fills the same buffer object.
GLuint GlResources::Stream(const void* data, size_t bytes, bool indices) {
    GLuint& name = stream_buffers_[indices ? 1 : 0];
    if (!name) {
        glGenBuffers(1, &name);
    }
    state_.Bind_Array_Buffer(name);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
    return name;
}

} // namespace d3d8gl
