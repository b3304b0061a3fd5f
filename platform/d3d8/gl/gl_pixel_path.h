#pragma once
// The OpenGL pixel path of one device: clears and draws the validated calls into GL copies of
// the device's surfaces, and keeps those copies and the CPU ones in step.

#include "d3d8/core/device.h"
#include "d3d8/gl/ff_key.h"
#include "d3d8/gl/gl_raster_state.h"
#include "d3d8/gl/gl_window_surfaces.h"

#include <memory>

namespace d3d8gl {

// Programs for draws with vertex or pixel shader functions (a translation of their tokens).
std::unique_ptr<GlProgramSource> Make_Shader_Program_Source();

class GlPixelPath final : public d3d8core::PixelPath {
public:
    GlPixelPath(d3d8core::Device& device, std::unique_ptr<GlContext> context);
    ~GlPixelPath() override;

    void Before_Cpu_Access(d3d8core::Surface& surface) override;
    void After_Cpu_Write(d3d8core::Surface& surface, const RECT* rect) override;
    void After_Buffer_Write(d3d8core::ResourceCore& buffer, UINT offset, UINT size,
                            bool discard) override;
    bool Clear(const std::vector<D3DRECT>& areas, DWORD flags, D3DCOLOR color, float z,
               DWORD stencil) override;
    void Draw(const d3d8core::PixelDraw& draw) override;
    bool Present(d3d8core::Surface& surface, const RECT& source, HWND window,
                 const win32::NativeWindow& native, const RECT& dest, int interval) override;
    bool Read_Window(HWND window, const win32::NativeWindow& native, UINT width, UINT height,
                     BYTE* rows, UINT pitch) override;
    void Forget_Window(HWND window) override;
    d3d8core::PixelStats Stats() const override { return stats_; }
    bool Make_Current_For_Caller() override;

private:
    // Makes the context current and, when someone else used it, sets the state afresh.
    bool Begin();
    void Set_Up_Context();
    // Makes the context current drawing into a window surface.
    bool Draw_Into_Window(void* surface);
    bool Bind_Vertices(const d3d8core::PixelDraw& draw, const VertexLayout& layout);
    GLuint Bind_Indices(const d3d8core::PixelDraw& draw, GLenum* type, uintptr_t* offset);
    void Check_Errors();

    d3d8core::Device& device_;
    std::unique_ptr<GlContext> context_;
    d3d8core::PixelStats stats_;
    GlStateCache state_;
    GlResources resources_;
    GlProgramCache programs_;
    GlSamplers samplers_;
    FixedFunctionSource fixed_;
    std::unique_ptr<GlProgramSource> shaders_;
    GlWindowSurfaces windows_;
    GLuint vertex_array_ = 0;
    bool state_unknown_ = true;
};

} // namespace d3d8gl
