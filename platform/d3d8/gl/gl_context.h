#pragma once
// OpenGL 3.3 core contexts through EGL. Without a window system: the Mesa surfaceless platform
// first (llvmpipe where there is no GPU, the GPU's driver where there is one), then the EGL device
// platform, then the default display. For a device that presents into X11 windows: the EGL
// display of that X11 display, whose contexts also draw into window surfaces. Each display is
// opened once per process; a released context goes back to its display's pool.

#include "win32/display/native_window.h"

#include <memory>
#include <string>
#include <thread>

namespace d3d8gl {

class GlContext {
public:
    // A context, or null with the reason in `reason`. `x11_display`: the X11 Display whose
    // windows the context draws into; null for none.
    static std::unique_ptr<GlContext> Create(void* x11_display, std::string* reason);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes the context current; false on any thread but the one that created it (a device's
    // thread: a texture loader thread touching a level must not take the context away).
    bool Make_Current();

    // Window surfaces of windows on the context's X11 display; null when EGL refuses the window.
    // `preserved`: the surface keeps its pixels after a swap.
    void* Create_Window_Surface(const win32::NativeWindow& window, bool* preserved);
    void Destroy_Window_Surface(void* surface);
    // Makes the context current drawing into `surface` (null: none).
    bool Draw_Into(void* surface);
    // Shows the surface's back buffer; `interval`: vertical blanks to wait (0: none).
    bool Swap(void* surface, int interval);
    void* X11_Display() const { return x11_display_; }

    // What the context offers beyond OpenGL 3.3.
    bool Has_Clip_Control() const { return clip_control_; }
    bool Has_S3tc() const { return s3tc_; }
    bool Has_Mirror_Clamp() const { return mirror_clamp_; }
    float Max_Anisotropy() const { return max_anisotropy_; }

private:
    GlContext(void* display, void* x11_display, void* context);

    void* display_; // the EGL display
    void* x11_display_;
    void* context_;
    void* surface_ = nullptr; // drawn into while current
    std::thread::id owner_ = std::this_thread::get_id();
    bool clip_control_ = false;
    bool s3tc_ = false;
    bool mirror_clamp_ = false;
    float max_anisotropy_ = 1.0f;
    void* interval_surface_ = nullptr; // the surface whose swap interval was last set
    int interval_ = -1;
};

// Whether a context can be made on this machine (the display is opened on the first call).
bool Gl_Available();
// GL_RENDERER of the display's contexts; empty without one.
std::string Gl_Renderer();

} // namespace d3d8gl
