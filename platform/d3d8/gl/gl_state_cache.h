#pragma once
// A shadow of the GL state the pixel path sets, so that a draw sends only what changed.
// Invalidate() forgets it (a new context, or someone else's GL calls in between).

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

namespace d3d8gl {

class GlStateCache {
public:
    static constexpr GLuint UNITS = 16;
    // The unit uploads bind textures on, apart from the eight stages.
    static constexpr GLuint UPLOAD_UNIT = UNITS - 1;

    void Invalidate();

    void Enable(GLenum cap, bool on);
    void Blend_Func(GLenum source, GLenum destination);
    void Blend_Equation(GLenum equation);
    void Depth_Func(GLenum func);
    void Depth_Mask(bool write);
    void Stencil_Func(GLenum func, GLint ref, GLuint mask);
    void Stencil_Op(GLenum fail, GLenum zfail, GLenum pass);
    void Stencil_Mask(GLuint mask);
    void Cull_Face(GLenum face);
    void Polygon_Mode(GLenum mode);
    void Color_Mask(bool r, bool g, bool b, bool a);
    void Polygon_Offset(GLfloat factor, GLfloat units);
    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void Depth_Range(GLfloat near, GLfloat far);
    void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    void Use_Program(GLuint program);
    void Bind_Vertex_Array(GLuint array);
    void Bind_Array_Buffer(GLuint buffer);
    void Bind_Framebuffer(GLuint framebuffer);
    void Bind_Texture(GLuint unit, GLenum target, GLuint texture);
    void Bind_Sampler(GLuint unit, GLuint sampler);
    // Attributes of the one vertex array the pixel path draws with.
    void Vertex_Attribute(GLuint reg, GLuint buffer, GLint size, GLenum type, GLboolean normalized,
                          GLsizei stride, GLuint offset);
    void Disable_Attribute(GLuint reg);
    void Element_Buffer(GLuint buffer);

    // A texture or buffer was deleted: forget the bindings that named it.
    void Forget_Texture(GLuint texture);
    void Forget_Buffer(GLuint buffer);
    void Forget_Framebuffer(GLuint framebuffer);
    // The context was bound to another drawable, which may have set both.
    void Forget_Viewport_And_Scissor();

private:
    static constexpr uint32_t UNKNOWN = 0xFFFFFFFFu;

    void Active_Unit(GLuint unit);

    std::array<uint8_t, 8> enabled_{}; // 0 off, 1 on, 2 unknown
    std::array<uint32_t, 2> blend_func_{};
    uint32_t blend_equation_ = UNKNOWN;
    uint32_t depth_func_ = UNKNOWN;
    uint32_t depth_mask_ = UNKNOWN;
    std::array<uint32_t, 3> stencil_func_{};
    std::array<uint32_t, 3> stencil_op_{};
    uint32_t stencil_mask_ = UNKNOWN;
    uint32_t cull_face_ = UNKNOWN;
    uint32_t polygon_mode_ = UNKNOWN;
    uint32_t color_mask_ = UNKNOWN;
    std::array<float, 2> polygon_offset_{};
    bool polygon_offset_known_ = false;
    std::array<GLint, 4> viewport_{};
    bool viewport_known_ = false;
    std::array<float, 2> depth_range_{};
    bool depth_range_known_ = false;
    std::array<GLint, 4> scissor_{};
    bool scissor_known_ = false;
    uint32_t program_ = UNKNOWN;
    uint32_t vertex_array_ = UNKNOWN;
    uint32_t array_buffer_ = UNKNOWN;
    uint32_t framebuffer_ = UNKNOWN;
    uint32_t active_unit_ = UNKNOWN;
    std::array<uint32_t, UNITS> textures_{};
    std::array<uint32_t, UNITS> texture_targets_{};
    std::array<uint32_t, UNITS> samplers_{};
    struct Attribute {
        uint32_t buffer; // UNKNOWN: unknown; 0: disabled
        GLint size;
        GLenum type;
        GLboolean normalized;
        GLsizei stride;
        GLuint offset;
        bool operator==(const Attribute&) const = default;
    };
    std::array<Attribute, 16> attributes_{};
    uint32_t element_buffer_ = UNKNOWN;
};

} // namespace d3d8gl
