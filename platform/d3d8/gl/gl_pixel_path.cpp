/*
 * Carries out the device core's pixel path on an OpenGL context: clears, draws, and the handoff of
 * surface and buffer contents between CPU and GPU. Each entry point first calls Begin, which makes
 * the context current and redoes the fixed context setup while state_unknown_ is set. Draw
 * resolves a vertex layout and looks up each bound texture through resources_. It then picks the
 * fixed-function or shader program source and binds the framebuffer, render states, textures,
 * samplers, vertices and indices before issuing one GL draw. Surfaces a clear or draw writes are
 * first announced to resources_ through Gpu_Will_Write. Make_Gl_Pixel_Path builds the context,
 * preferring the X11 display of the presentation window.
 */
#include "d3d8/gl/gl_pixel_path.h"

#include "d3d8/core/formats.h"
#include "d3d8/core/globals.h"
#include "d3d8/d3d8_primitives.h"
#include "win32/debug/debug.h"

#include <string>

namespace d3d8gl {

using d3d8core::Surface;

namespace {

// Only the first five GL errors are written to the debug output; later ones are still counted in
// stats_.gl_errors.
constexpr unsigned long long REPORTED_ERRORS = 5;

// D3DPT_TRIANGLELIST, and any value not listed, maps to GL_TRIANGLES.
GLenum Mode(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// True when the rectangle reaches every edge of the surface. For example, {0,0,640,480} covers a
// 640x480 surface, but {1,0,640,480} does not.
bool Covers(const D3DRECT& area, const Surface& surface) {
    return area.x1 <= 0 && area.y1 <= 0 && area.x2 >= LONG(surface.Width()) &&
           area.y2 >= LONG(surface.Height());
}

} // namespace

// resources_, samplers_ and windows_ are built from *context_, so context_ must be declared before
// them in the class.
GlPixelPath::GlPixelPath(d3d8core::Device& device, std::unique_ptr<GlContext> context)
    : device_(device), context_(std::move(context)), resources_(*context_, state_, stats_),
      programs_(state_, stats_), samplers_(*context_), shaders_(Make_Shader_Program_Source()),
      windows_(*context_) {
    stats_.drawing = true;
    // If Begin fails here nothing is reported; every later entry point calls Begin again.
    Begin();
}

GlPixelPath::~GlPixelPath() {
    // GL objects can only be deleted while the context is current. When Make_Current fails, for
    // example on a thread other than the creator's, they are left alone.
    if (!context_->Make_Current()) {
        return;
    }
    programs_.Clear();
    samplers_.Clear();
    if (vertex_array_) {
        glDeleteVertexArrays(1, &vertex_array_);
    }
}

bool GlPixelPath::Begin() {
    if (!context_->Make_Current()) {
        return false;
    }
    // The setup runs again only after Make_Current_For_Caller has handed the context out, because
    // the caller's GL changes are not seen by state_.
    if (state_unknown_) {
        Set_Up_Context();
    }
    return true;
}

void GlPixelPath::Set_Up_Context() {
    state_.Invalidate();
    if (!vertex_array_) {
        glGenVertexArrays(1, &vertex_array_);
    }
    state_.Bind_Vertex_Array(vertex_array_);
    // With clip control, GL clips depth to 0..1 the way Direct3D does. Whether it is available is
    // also passed to program sources through inputs.clip_control.
    if (context_->Has_Clip_Control()) {
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    }
    // Rows are tightly packed with no padding, matching rows of gl_bytes per pixel.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glFrontFace(GL_CCW);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Point sprite (0, 0) at the API's top left, which is GL's row 0.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    state_.Enable(GL_PROGRAM_POINT_SIZE, true);
    state_unknown_ = false;
}

bool GlPixelPath::Make_Current_For_Caller() {
    if (!context_->Make_Current()) {
        return false;
    }
    // The caller may change GL state behind state_, so the next Begin redoes Set_Up_Context.
    state_unknown_ = true;
    return true;
}

void GlPixelPath::Check_Errors() {
    // Drains every queued error, since glGetError returns one error flag per call until none is
    // left.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (++stats_.gl_errors <= REPORTED_ERRORS) {
            std::string message =
                "Direct3D 8 stand-in: GL error 0x" + std::to_string(error) + " while drawing\n";
            OutputDebugStringA(message.c_str());
        }
    }
}

void GlPixelPath::Before_Cpu_Access(Surface& surface) {
    auto* mirror = static_cast<SurfaceMirror*>(surface.Pixel_Mirror());
    // Pixels are copied back only when the mirror marks the GPU copy as newer and the context can
    // be made current; otherwise the CPU copy is used as it is.
    if (mirror && mirror->gpu_newer && Begin()) {
        resources_.To_Cpu(surface);
    }
}

void GlPixelPath::After_Cpu_Write(Surface& surface, const RECT* rect) {
    resources_.Cpu_Wrote(surface, rect);
}

void GlPixelPath::After_Buffer_Write(d3d8core::ResourceCore& buffer, UINT offset, UINT size,
                                     bool discard) {
    resources_.Buffer_Wrote(buffer, offset, size, discard);
}

// Clears each listed rectangle through the scissor and skips empty or inverted ones. Returns false
// when there is no target, no current context or no framebuffer.
bool GlPixelPath::Clear(const std::vector<D3DRECT>& areas, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil) {
    const d3d8core::DeviceState& s = device_.State();
    Surface* target = d3d8core::Bound_Surface(s.render_target);
    Surface* depth = d3d8core::Bound_Surface(s.depth_stencil);
    if (!target || !Begin()) {
        return false;
    }
    GLuint framebuffer = resources_.Framebuffer(target, depth);
    if (!framebuffer) {
        return false;
    }
    // `whole` is passed to Gpu_Will_Write and is true only for a single rectangle covering the
    // entire target.
    bool whole = areas.size() == 1 && Covers(areas[0], *target);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        resources_.Gpu_Will_Write(*target, whole);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth && (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))) {
        bool stencil_bits = Gl_Format(depth->Format(), false).stencil;
        // The depth surface counts as wholly overwritten only when depth is cleared over all of it
        // and, if it has stencil bits, stencil is cleared too. For example, clearing only Z on
        // D24S8 gives false.
        bool all_of_it = areas.size() == 1 && Covers(areas[0], *depth) &&
                         (flags & D3DCLEAR_ZBUFFER) &&
                         (!stencil_bits || (flags & D3DCLEAR_STENCIL));
        resources_.Gpu_Will_Write(*depth, all_of_it);
        if (flags & D3DCLEAR_ZBUFFER) {
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if ((flags & D3DCLEAR_STENCIL) && stencil_bits) {
            mask |= GL_STENCIL_BUFFER_BIT;
        }
    }
    state_.Bind_Framebuffer(framebuffer);
    // glClear obeys the write masks, so they are opened fully; otherwise a previous draw's masks
    // would limit the clear.
    state_.Color_Mask(true, true, true, true);
    state_.Depth_Mask(true);
    state_.Stencil_Mask(0xFF);
    state_.Enable(GL_SCISSOR_TEST, true);
    // D3DCOLOR packs A8R8G8B8 into 32 bits: red is bits 16-23, green 8-15, blue 0-7 and alpha
    // 24-31. For example, 0xFF0000FF gives (0, 0, 1, 1).
    glClearColor(float((color >> 16) & 255) / 255.0f, float((color >> 8) & 255) / 255.0f,
                 float(color & 255) / 255.0f, float(color >> 24) / 255.0f);
    glClearDepth(z);
    // Only the low 8 bits are used, which matches the 8 stencil bits of the GL depth-stencil
    // formats.
    glClearStencil(GLint(stencil & 0xFF));
    for (const D3DRECT& area : areas) {
        if (area.x2 <= area.x1 || area.y2 <= area.y1) {
            continue;
        }
        state_.Scissor(area.x1, area.y1, area.x2 - area.x1, area.y2 - area.y1);
        glClear(mask);
    }
    // The scissor is turned off again so that later draws are not clipped to the last rectangle.
    state_.Enable(GL_SCISSOR_TEST, false);
    Check_Errors();
    return true;
}

// Points each layout element's register at a GL buffer. Stream 0 comes from user memory in
// user-pointer draws; other streams come from their bound vertex buffer, fetched once per call.
// Registers that no element uses are disabled. Returns false when an element's stream has no
// vertex buffer bound.
bool GlPixelPath::Bind_Vertices(const d3d8core::PixelDraw& draw, const VertexLayout& layout) {
    const d3d8core::DeviceState& s = device_.State();
    GLuint buffers[16] = {};
    if (draw.user_vertices) {
        // User vertices are copied up to the highest one the draw can reach. For indexed draws
        // that is min_index + num_vertices; otherwise it is the primitive's vertex count, so a
        // list of 10 triangles copies 30 * stride bytes.
        uint64_t vertices = draw.indexed
                                ? uint64_t(draw.min_index) + draw.num_vertices
                                : D3D8_Primitive_Vertex_Count(draw.type, draw.primitive_count);
        buffers[0] = resources_.Stream(draw.user_vertices, vertices * draw.user_stride, false);
    }
    bool used[MAX_VERTEX_REGISTERS] = {};
    for (UINT i = 0; i < layout.count; ++i) {
        const VertexElement& e = layout.elements[i];
        GLsizei stride = GLsizei(s.streams[e.stream].stride);
        if (draw.user_vertices && e.stream == 0) {
            stride = GLsizei(draw.user_stride);
        } else if (!buffers[e.stream]) {
            d3d8core::VertexBuffer* vertices = d3d8core::Bound_Vertices(s.streams[e.stream].buffer);
            if (!vertices) {
                return false;
            }
            buffers[e.stream] =
                resources_.For_Drawing(*vertices, vertices->Data(), vertices->Length());
        }
        AttributeFormat format = Attribute_Format(e.type);
        state_.Vertex_Attribute(e.reg, buffers[e.stream], format.size, format.type,
                                format.normalized, stride, e.offset);
        used[e.reg] = true;
    }
    for (GLuint reg = 0; reg < MAX_VERTEX_REGISTERS; ++reg) {
        if (!used[reg]) {
            state_.Disable_Attribute(reg);
        }
    }
    return true;
}

// Returns the bound element buffer, or 0 when no index buffer is bound. User indices are streamed
// from their first entry, so the offset is 0. A bound buffer's offset is start_index times the
// index size; start 6 with 16-bit indices gives 12 bytes.
GLuint GlPixelPath::Bind_Indices(const d3d8core::PixelDraw& draw, GLenum* type, uintptr_t* offset) {
    const d3d8core::DeviceState& s = device_.State();
    GLuint buffer = 0;
    if (draw.user_indices) {
        UINT size = draw.user_index_format == D3DFMT_INDEX32 ? 4 : 2;
        *type = size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        *offset = 0;
        buffer = resources_.Stream(
            draw.user_indices, D3D8_Primitive_Vertex_Count(draw.type, draw.primitive_count) * size,
            true);
    } else {
        d3d8core::IndexBuffer* indices = d3d8core::Bound_Indices(s.indices);
        if (!indices) {
            return 0;
        }
        UINT size = indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
        *type = size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        *offset = uintptr_t(draw.start_index) * size;
        buffer = resources_.For_Drawing(*indices, indices->Data(), indices->Length());
    }
    state_.Element_Buffer(buffer);
    return buffer;
}

// Every early return counts the draw in draws_skipped. That happens when there is no describable
// layout, no target, no current context, no source able to draw, no framebuffer, no program, or
// when vertices or indices cannot be bound.
void GlPixelPath::Draw(const d3d8core::PixelDraw& draw) {
    const d3d8core::DeviceState& s = device_.State();
    VertexLayout layout;
    bool described = false;
    // An even vertex_shader value is read as FVF flags; an odd one is looked up in vertex_shaders.
    if (!(s.vertex_shader & 1)) {
        described = Layout_From_Fvf(s.vertex_shader, &layout);
    } else {
        auto shader = s.vertex_shaders.find(s.vertex_shader);
        described = shader != s.vertex_shaders.end() &&
                    Layout_From_Declaration(shader->second.declaration, &layout);
    }
    Surface* target = d3d8core::Bound_Surface(s.render_target);
    Surface* depth = d3d8core::Bound_Surface(s.depth_stencil);
    if (!described || !target || !Begin()) {
        ++stats_.draws_skipped;
        return;
    }
    DrawInputs inputs;
    inputs.state = &s;
    inputs.layout = &layout;
    inputs.type = draw.type;
    inputs.clip_control = context_->Has_Clip_Control();
    inputs.target_width = float(target->Width());
    inputs.target_height = float(target->Height());
    for (UINT stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        if (s.textures[stage]) {
            inputs.textures[stage] = resources_.For_Sampling(s.textures[stage]);
        }
    }
    // The fixed-function source is tried first. The shader source is used only if it exists and
    // the fixed source cannot draw these inputs.
    GlProgramSource* source = fixed_.Draws(inputs)                  ? &fixed_
                              : shaders_ && shaders_->Draws(inputs) ? shaders_.get()
                                                                    : nullptr;
    GLuint framebuffer = source ? resources_.Framebuffer(target, depth) : 0;
    GlProgram* program = framebuffer ? programs_.Find(*source, inputs) : nullptr;
    if (!program) {
        ++stats_.draws_skipped;
        return;
    }

    const DWORD* rs = s.render_states;
    RasterTarget raster;
    raster.depth = depth != nullptr;
    raster.stencil = depth && Gl_Format(depth->Format(), false).stencil;
    // The target is passed as never wholly replaced, since a draw may touch only part of it.
    resources_.Gpu_Will_Write(*target, false);
    if (depth) {
        // Depth is marked as written when z writes or an enabled stencil test can change it. A
        // read-only depth test only needs the GPU copy brought up to date with To_Gpu.
        bool writes = (rs[D3DRS_ZENABLE] && rs[D3DRS_ZWRITEENABLE]) ||
                      (raster.stencil && rs[D3DRS_STENCILENABLE]);
        if (writes) {
            resources_.Gpu_Will_Write(*depth, false);
        } else if (rs[D3DRS_ZENABLE]) {
            resources_.To_Gpu(*depth);
        }
    }
    state_.Bind_Framebuffer(framebuffer);
    const D3DVIEWPORT8& v = s.viewport;
    state_.Viewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
    if (layout.transformed) {
        state_.Depth_Range(0.0f, 1.0f); // screen-space z is the depth itself
    } else {
        state_.Depth_Range(v.MinZ, v.MaxZ);
    }
    Apply_Render_States(state_, rs, raster);

    state_.Use_Program(program->Name());
    source->Set_Uniforms(inputs, *program);
    for (UINT stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        const SampledTexture& texture = inputs.textures[stage];
        if (!texture.texture) {
            continue;
        }
        state_.Bind_Texture(stage, texture.target, texture.texture);
        state_.Bind_Sampler(
            stage, samplers_.For_Stage(s.stage_states[stage], s.textures[stage]->GetLOD()));
    }

    if (!Bind_Vertices(draw, layout)) {
        ++stats_.draws_skipped;
        return;
    }
    GLenum mode = Mode(draw.type);
    GLsizei count = GLsizei(D3D8_Primitive_Vertex_Count(draw.type, draw.primitive_count));
    if (draw.indexed) {
        GLenum type = GL_UNSIGNED_SHORT;
        uintptr_t offset = 0;
        if (!Bind_Indices(draw, &type, &offset)) {
            ++stats_.draws_skipped;
            return;
        }
        // base_vertex_index is added only for bound index buffers; draws with user indices use 0.
        GLint base = draw.user_indices ? 0 : GLint(s.base_vertex_index);
        glDrawElementsBaseVertex(mode, count, type, reinterpret_cast<const void*>(offset), base);
    } else {
        // User vertices are streamed starting from their first vertex, so the draw starts at 0
        // rather than at start_vertex.
        glDrawArrays(mode, draw.user_vertices ? 0 : GLint(draw.start_vertex), count);
    }
    ++stats_.draws;
    Check_Errors();
}

} // namespace d3d8gl

namespace d3d8core {

// Returns null when pixels are turned off or no context can be made. `reason` starts with the
// test-control text and is replaced by each Create attempt. The notice is printed only when
// Take_No_Pixels_Notice allows it.
std::unique_ptr<PixelPath> Make_Gl_Pixel_Path(Device& device) {
    std::string reason = "turned off by the test control";
    std::unique_ptr<d3d8gl::GlContext> context;
    if (!Pixels_Off()) {
        // On the display of the device window when it is a real one, so that presents can draw
        // into it; otherwise (or when that display makes no context) without a window system.
        win32::NativeWindow native;
        if (win32::Describe_Native_Window(device.Presentation_Window(), &native) &&
            native.system == win32::WindowSystem::X11) {
            context = d3d8gl::GlContext::Create(native.display, &reason);
        }
        if (!context) {
            // When this attempt fails too, its reason overwrites the one from the X11 attempt.
            context = d3d8gl::GlContext::Create(nullptr, &reason);
        }
    }
    if (!context) {
        if (Take_No_Pixels_Notice()) {
            std::string message = "Direct3D 8 stand-in: no OpenGL context (" + reason +
                                  "); devices validate and record their calls but draw "
                                  "nothing.\n";
            OutputDebugStringA(message.c_str());
        }
        return nullptr;
    }
    return std::make_unique<d3d8gl::GlPixelPath>(device, std::move(context));
}

} // namespace d3d8core
