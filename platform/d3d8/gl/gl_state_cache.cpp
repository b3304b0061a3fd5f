/*
 * Each setter compares the requested GL state with a shadow copy and calls GL only when they
 * differ, then records the new value. A shadow slot holding UNKNOWN, a false known-flag, or 2 in
 * enabled_ never matches a request, so the first call after Invalidate always reaches GL. The
 * Forget_* methods reset single slots after a GL object is deleted, so a reused name is bound
 * again rather than skipped. Bind_Texture and Vertex_Attribute go through Active_Unit and
 * Bind_Array_Buffer because those GL calls act on the currently selected unit and array buffer.
 */
#include "d3d8/gl/gl_state_cache.h"

#include <algorithm>

namespace d3d8gl {
namespace {

// The order of this list gives each capability its slot in enabled_; the eight entries match the
// eight slots, and a capability not listed has no slot.
constexpr GLenum CAPS[] = {GL_BLEND,
                           GL_DEPTH_TEST,
                           GL_STENCIL_TEST,
                           GL_CULL_FACE,
                           GL_POLYGON_OFFSET_FILL,
                           GL_SCISSOR_TEST,
                           GL_PROGRAM_POINT_SIZE,
                           GL_POLYGON_OFFSET_LINE};

} // namespace

void GlStateCache::Invalidate() {
    // 2 matches neither 0 nor 1, so every listed capability is sent on its next Enable.
    enabled_.fill(2);
    blend_func_.fill(UNKNOWN);
    blend_equation_ = UNKNOWN;
    depth_func_ = UNKNOWN;
    depth_mask_ = UNKNOWN;
    stencil_func_.fill(UNKNOWN);
    stencil_op_.fill(UNKNOWN);
    stencil_mask_ = UNKNOWN;
    cull_face_ = UNKNOWN;
    polygon_mode_ = UNKNOWN;
    color_mask_ = UNKNOWN;
    // Floats and rectangles have no spare value to mark unknown, hence the separate flags.
    polygon_offset_known_ = false;
    viewport_known_ = false;
    depth_range_known_ = false;
    scissor_known_ = false;
    program_ = UNKNOWN;
    vertex_array_ = UNKNOWN;
    array_buffer_ = UNKNOWN;
    framebuffer_ = UNKNOWN;
    active_unit_ = UNKNOWN;
    textures_.fill(UNKNOWN);
    texture_targets_.fill(UNKNOWN);
    samplers_.fill(UNKNOWN);
    // Buffer UNKNOWN makes the next Vertex_Attribute on each register differ and also call
    // glEnableVertexAttribArray, since GL's enable state is not known either.
    attributes_.fill(Attribute{UNKNOWN, 0, 0, GL_FALSE, 0, 0});
    element_buffer_ = UNKNOWN;
}

void GlStateCache::Enable(GLenum cap, bool on) {
    // An unlisted cap yields index 8, past the array, so it is never cached and every call reaches
    // GL.
    size_t index = std::find(std::begin(CAPS), std::end(CAPS), cap) - std::begin(CAPS);
    uint8_t wanted = on ? 1 : 0;
    if (index < enabled_.size() && enabled_[index] == wanted) {
        return;
    }
    if (index < enabled_.size()) {
        enabled_[index] = wanted;
    }
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

void GlStateCache::Blend_Func(GLenum source, GLenum destination) {
    if (blend_func_[0] == source && blend_func_[1] == destination) {
        return;
    }
    blend_func_ = {source, destination};
    glBlendFunc(source, destination);
}

void GlStateCache::Blend_Equation(GLenum equation) {
    if (blend_equation_ == equation) {
        return;
    }
    blend_equation_ = equation;
    glBlendEquation(equation);
}

void GlStateCache::Depth_Func(GLenum func) {
    if (depth_func_ == func) {
        return;
    }
    depth_func_ = func;
    glDepthFunc(func);
}

void GlStateCache::Depth_Mask(bool write) {
    // The shadow holds 0 or 1; UNKNOWN never compares equal to either.
    if (depth_mask_ == uint32_t(write)) {
        return;
    }
    depth_mask_ = write;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlStateCache::Stencil_Func(GLenum func, GLint ref, GLuint mask) {
    std::array<uint32_t, 3> wanted{func, uint32_t(ref), mask};
    if (stencil_func_ == wanted) {
        return;
    }
    stencil_func_ = wanted;
    glStencilFunc(func, ref, mask);
}

void GlStateCache::Stencil_Op(GLenum fail, GLenum zfail, GLenum pass) {
    std::array<uint32_t, 3> wanted{fail, zfail, pass};
    if (stencil_op_ == wanted) {
        return;
    }
    stencil_op_ = wanted;
    glStencilOp(fail, zfail, pass);
}

void GlStateCache::Stencil_Mask(GLuint mask) {
    if (stencil_mask_ == mask) {
        return;
    }
    stencil_mask_ = mask;
    glStencilMask(mask);
}

void GlStateCache::Cull_Face(GLenum face) {
    if (cull_face_ == face) {
        return;
    }
    cull_face_ = face;
    glCullFace(face);
}

void GlStateCache::Polygon_Mode(GLenum mode) {
    if (polygon_mode_ == mode) {
        return;
    }
    polygon_mode_ = mode;
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void GlStateCache::Color_Mask(bool r, bool g, bool b, bool a) {
    // Packs the mask into four bits, e.g. red, green and blue on with alpha off gives 1|2|4 = 7.
    uint32_t bits = uint32_t(r) | uint32_t(g) << 1 | uint32_t(b) << 2 | uint32_t(a) << 3;
    if (color_mask_ == bits) {
        return;
    }
    color_mask_ = bits;
    glColorMask(r, g, b, a);
}

void GlStateCache::Polygon_Offset(GLfloat factor, GLfloat units) {
    if (polygon_offset_known_ && polygon_offset_[0] == factor && polygon_offset_[1] == units) {
        return;
    }
    polygon_offset_known_ = true;
    polygon_offset_ = {factor, units};
    glPolygonOffset(factor, units);
}

void GlStateCache::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    std::array<GLint, 4> wanted{x, y, width, height};
    if (viewport_known_ && viewport_ == wanted) {
        return;
    }
    viewport_known_ = true;
    viewport_ = wanted;
    glViewport(x, y, width, height);
}

void GlStateCache::Depth_Range(GLfloat near, GLfloat far) {
    if (depth_range_known_ && depth_range_[0] == near && depth_range_[1] == far) {
        return;
    }
    depth_range_known_ = true;
    depth_range_ = {near, far};
    glDepthRange(near, far);
}

void GlStateCache::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    std::array<GLint, 4> wanted{x, y, width, height};
    if (scissor_known_ && scissor_ == wanted) {
        return;
    }
    scissor_known_ = true;
    scissor_ = wanted;
    glScissor(x, y, width, height);
}

void GlStateCache::Use_Program(GLuint program) {
    if (program_ == program) {
        return;
    }
    program_ = program;
    glUseProgram(program);
}

void GlStateCache::Bind_Vertex_Array(GLuint array) {
    if (vertex_array_ == array) {
        return;
    }
    vertex_array_ = array;
    glBindVertexArray(array);
}

void GlStateCache::Bind_Array_Buffer(GLuint buffer) {
    if (array_buffer_ == buffer) {
        return;
    }
    array_buffer_ = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GlStateCache::Bind_Framebuffer(GLuint framebuffer) {
    if (framebuffer_ == framebuffer) {
        return;
    }
    framebuffer_ = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void GlStateCache::Active_Unit(GLuint unit) {
    if (active_unit_ == unit) {
        return;
    }
    active_unit_ = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void GlStateCache::Bind_Texture(GLuint unit, GLenum target, GLuint texture) {
    if (textures_[unit] == texture && texture_targets_[unit] == target) {
        return;
    }
    // glBindTexture acts on the active unit, so the unit is selected first.
    Active_Unit(unit);
    // The clear is skipped when the old binding is unknown or already 0, as there is nothing to
    // unbind.
    if (texture_targets_[unit] != target && texture_targets_[unit] != UNKNOWN &&
        textures_[unit] != 0) {
        glBindTexture(texture_targets_[unit], 0); // one texture per unit
    }
    textures_[unit] = texture;
    texture_targets_[unit] = target;
    glBindTexture(target, texture);
}

// glBindSampler names the unit itself, so the active unit is left alone.
void GlStateCache::Bind_Sampler(GLuint unit, GLuint sampler) {
    if (samplers_[unit] == sampler) {
        return;
    }
    samplers_[unit] = sampler;
    glBindSampler(unit, sampler);
}

void GlStateCache::Vertex_Attribute(GLuint reg, GLuint buffer, GLint size, GLenum type,
                                    GLboolean normalized, GLsizei stride, GLuint offset) {
    Attribute wanted{buffer, size, type, normalized, stride, offset};
    if (attributes_[reg] == wanted) {
        return;
    }
    // A disabled (0) or unknown register gets its array enabled; one already holding a buffer is
    // enabled already.
    if (attributes_[reg].buffer == 0 || attributes_[reg].buffer == UNKNOWN) {
        glEnableVertexAttribArray(reg);
    }
    attributes_[reg] = wanted;
    // glVertexAttribPointer captures whichever buffer is bound to GL_ARRAY_BUFFER, so that binding
    // must come first; the offset travels in the pointer argument, as GL expects for buffer-backed
    // attributes.
    Bind_Array_Buffer(buffer);
    glVertexAttribPointer(reg, size, type, normalized, stride,
                          reinterpret_cast<const void*>(uintptr_t(offset)));
}

void GlStateCache::Disable_Attribute(GLuint reg) {
    // Buffer 0 marks a register already disabled; an UNKNOWN one is still disabled in GL.
    if (attributes_[reg].buffer == 0) {
        return;
    }
    attributes_[reg] = Attribute{0, 0, 0, GL_FALSE, 0, 0};
    glDisableVertexAttribArray(reg);
}

void GlStateCache::Element_Buffer(GLuint buffer) {
    if (element_buffer_ == buffer) {
        return;
    }
    element_buffer_ = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

// GL may hand a deleted name out again, so a slot naming it becomes UNKNOWN and the next bind of
// that name is sent. Only the texture slot is cleared; the target slot keeps its value.
void GlStateCache::Forget_Texture(GLuint texture) {
    for (GLuint unit = 0; unit < UNITS; ++unit) {
        if (textures_[unit] == texture) {
            textures_[unit] = UNKNOWN;
        }
    }
}

// Attributes naming the buffer become UNKNOWN rather than 0, so the next Vertex_Attribute both
// points them again and enables them again.
void GlStateCache::Forget_Buffer(GLuint buffer) {
    if (array_buffer_ == buffer) {
        array_buffer_ = UNKNOWN;
    }
    if (element_buffer_ == buffer) {
        element_buffer_ = UNKNOWN;
    }
    for (Attribute& attribute : attributes_) {
        if (attribute.buffer == buffer) {
            attribute.buffer = UNKNOWN;
        }
    }
}

void GlStateCache::Forget_Framebuffer(GLuint framebuffer) {
    if (framebuffer_ == framebuffer) {
        framebuffer_ = UNKNOWN;
    }
}

void GlStateCache::Forget_Viewport_And_Scissor() {
    viewport_known_ = false;
    scissor_known_ = false;
}

} // namespace d3d8gl
