/*
 * Creates and hands out OpenGL 3.3 core contexts through EGL, either headless or on an X11
 * display. The_Display opens each display once under a lock and probes it: surfaceless support,
 * optional config-less contexts, and a trial context whose renderer string is recorded and which
 * then seeds a pool. GlContext::Create takes a pooled context or makes a new one, binds it and
 * records capabilities, and the destructor puts the context back in the pool instead of destroying
 * it. Thread-local values remember what this thread bound so Make_Current can skip eglMakeCurrent,
 * and Swap binds a window surface, sets its interval and presents.
 */
#include "d3d8/gl/gl_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace d3d8gl {
namespace {

// The context this thread made current through GlContext. Asking EGL costs a system call on
// some loaders, and the pixel path asks before every draw; whoever else makes contexts current
// on a device's thread must do it through Make_Pixel_Context_Current.
thread_local EGLContext current_here = EGL_NO_CONTEXT;
// Written together with current_here, and only by Make_Current_Here after a bind succeeds.
thread_local EGLSurface surface_here = EGL_NO_SURFACE;

// A non-empty failure makes every Create on this display fail with that text.
struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool no_config = false;
    bool windows = false; // contexts also draw into window surfaces
    std::string failure;  // empty when contexts can be made
    std::string renderer;
    // Guards only pool; the other fields are filled once by Open while The_Display holds its own
    // lock.
    std::mutex mutex;
    std::vector<EGLContext> pool; // contexts of released devices
};

// Matches whole space-separated words: searching for "EGL_EXT_device_base" in
// "EGL_EXT_device_base_x EGL_EXT_device_base" skips the first hit because '_' follows it and
// returns true on the second. A null list, as eglQueryString returns when it fails, gives false.
bool Has_Word(const char* list, const char* word) {
    if (!list) {
        return false;
    }
    const size_t length = std::strlen(word);
    for (const char* at = std::strstr(list, word); at; at = std::strstr(at + 1, word)) {
        bool starts = at == list || at[-1] == ' ';
        bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

// eglInitialize is called only on a real display; its version outputs are not wanted.
bool Initialize(EGLDisplay display) {
    return display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE;
}

// Surfaceless Mesa, then the first EGL device, then the default display.
EGLDisplay Open_Headless_Display() {
    // Client extensions are read from EGL_NO_DISPLAY; each platform is tried only when its
    // extension is listed, and a failed one falls through to the next.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (Has_Word(client, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display =
            eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (Initialize(display)) {
            return display;
        }
    }
    if (Has_Word(client, "EGL_EXT_platform_device") && Has_Word(client, "EGL_EXT_device_base")) {
        // Up to four devices are listed, but only the first is tried.
        EGLDeviceEXT devices[4];
        EGLint count = 0;
        if (eglQueryDevicesEXT(4, devices, &count) && count > 0) {
            EGLDisplay display =
                eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[0], nullptr);
            if (Initialize(display)) {
                return display;
            }
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    return Initialize(display) ? display : EGL_NO_DISPLAY;
}

EGLDisplay Open_X11_Display(void* x11_display) {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // Either X11 platform extension is enough; without one the caller records a failure.
    if (!Has_Word(client, "EGL_EXT_platform_x11") && !Has_Word(client, "EGL_KHR_platform_x11")) {
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_KHR, x11_display, nullptr);
    return Initialize(display) ? display : EGL_NO_DISPLAY;
}

EGLContext New_Context(const Display& d) {
    // With no_config the context is made without a config; otherwise the first config offering
    // desktop OpenGL, and window surfaces when the display serves windows, is used.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!d.no_config) {
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                                 d.windows ? EGL_WINDOW_BIT : 0, EGL_NONE};
        EGLint found = 0;
        if (!eglChooseConfig(d.display, wanted, &config, 1, &found) || found == 0) {
            return EGL_NO_CONTEXT;
        }
    }
    // No share context is passed, so contexts share no objects with one another.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    return eglCreateContext(d.display, config, EGL_NO_CONTEXT, attributes);
}

// After a failed bind the cache is left as it was.
bool Make_Current_Here(EGLDisplay display, EGLSurface surface, EGLContext context) {
    if (eglMakeCurrent(display, surface, surface, context) != EGL_TRUE) {
        return false;
    }
    current_here = context;
    surface_here = surface;
    return true;
}

void Open(Display& d, void* x11_display) {
    d.windows = x11_display != nullptr;
    d.display = d.windows ? Open_X11_Display(x11_display) : Open_Headless_Display();
    if (d.display == EGL_NO_DISPLAY) {
        d.failure = d.windows ? "no EGL display for the X11 display" : "no EGL display";
        return;
    }
    // Required because contexts are first made current with EGL_NO_SURFACE, here and in Create.
    if (!Has_Word(eglQueryString(d.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        d.failure = "the EGL display has no surfaceless contexts";
        return;
    }
    d.no_config = Has_Word(eglQueryString(d.display, EGL_EXTENSIONS), "EGL_KHR_no_config_context");
    if (!eglBindAPI(EGL_OPENGL_API)) {
        d.failure = "the EGL display has no OpenGL";
        return;
    }
    EGLContext context = New_Context(d);
    if (context == EGL_NO_CONTEXT) {
        d.failure = "no OpenGL 3.3 core context";
        return;
    }
    // The thread's current binding is saved so that probing the display leaves a caller's context
    // bound afterwards.
    EGLDisplay previous_display = eglGetCurrentDisplay();
    EGLContext previous = eglGetCurrentContext();
    EGLSurface previous_surface = eglGetCurrentSurface(EGL_DRAW);
    if (!Make_Current_Here(d.display, EGL_NO_SURFACE, context)) {
        eglDestroyContext(d.display, context);
        d.failure = "the OpenGL context cannot be made current";
        return;
    }
    // glGetString needs the trial context current; a null result is stored as an empty renderer.
    const GLubyte* renderer = glGetString(GL_RENDERER);
    d.renderer = renderer ? reinterpret_cast<const char*>(renderer) : "";
    if (previous == EGL_NO_CONTEXT) {
        Make_Current_Here(d.display, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    } else {
        Make_Current_Here(previous_display, previous_surface, previous);
    }
    // The trial context is kept, so the first Create on this display reuses it rather than making
    // another.
    d.pool.push_back(context);
}

// Opened once per X11 display (null: the headless one) and kept to the end of the process.
Display& The_Display(void* x11_display) {
    // The lock is held across Open, so concurrent first callers for one display wait and then see
    // the finished result. The map is never freed, and map nodes do not move, so returned
    // references stay valid.
    static std::mutex mutex;
    static auto* displays = new std::map<void*, Display>;
    std::lock_guard lock(mutex);
    auto [found, made] = displays->try_emplace(x11_display);
    if (made) {
        Open(found->second, x11_display);
    }
    return found->second;
}

// A window config for the window's visual, or the first of 8-bit red, green and blue when the
// visual is unknown; kept pixels after a swap where the display offers it.
EGLConfig Window_Config(EGLDisplay display, uint64_t visual, bool* preserved) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_NONE};
    EGLint count = 0;
    // Asked twice: first for the count, then to fill a vector of that size.
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) {
        return nullptr;
    }
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    eglChooseConfig(display, wanted, configs.data(), count, &count);
    EGLConfig best = nullptr;
    int best_score = -1;
    for (EGLConfig config : configs) {
        EGLint id = 0;
        EGLint surface_type = 0;
        eglGetConfigAttrib(display, config, EGL_NATIVE_VISUAL_ID, &id);
        eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &surface_type);
        // A visual of 0 accepts every config.
        if (visual != 0 && uint64_t(id) != visual) {
            continue;
        }
        // Configs that keep pixels after a swap score higher; because the test is strictly
        // greater, ties keep the earlier config, and *preserved follows the config picked.
        int score = (surface_type & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) ? 1 : 0;
        if (score > best_score) {
            best = config;
            best_score = score;
            *preserved = score == 1;
        }
    }
    return best;
}

} // namespace

GlContext::GlContext(void* display, void* x11_display, void* context)
    : display_(display), x11_display_(x11_display), context_(context) {}

// On failure it returns null with *reason set; a display that failed to open keeps failing with
// its first reason.
std::unique_ptr<GlContext> GlContext::Create(void* x11_display, std::string* reason) {
    Display& d = The_Display(x11_display);
    if (!d.failure.empty()) {
        *reason = d.failure;
        return nullptr;
    }
    EGLContext context = EGL_NO_CONTEXT;
    {
        std::lock_guard lock(d.mutex);
        // Only the pool access is locked; making a new context happens outside the lock.
        if (!d.pool.empty()) {
            context = d.pool.back();
            d.pool.pop_back();
        }
    }
    if (context == EGL_NO_CONTEXT) {
        context = New_Context(d);
    }
    if (context == EGL_NO_CONTEXT) {
        *reason = "no OpenGL 3.3 core context";
        return nullptr;
    }
    std::unique_ptr<GlContext> made(new GlContext(d.display, x11_display, context));
    // The context must be current before the epoxy queries below, which read the bound context.
    if (!made->Make_Current()) {
        *reason = "the OpenGL context cannot be made current";
        return nullptr;
    }
    // Clip control comes with GL 4.5 or the ARB extension; mirror clamp with GL 4.4 or its
    // extension.
    made->clip_control_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    made->s3tc_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    made->mirror_clamp_ =
        epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge");
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        // Without either extension max_anisotropy_ keeps its initial value.
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &made->max_anisotropy_);
    }
    return made;
}

GlContext::~GlContext() {
    Display& d = The_Display(x11_display_);
    // This asks EGL rather than the cache; a context bound here is unbound first so it does not
    // stay current on this thread while it sits in the pool.
    if (eglGetCurrentContext() == context_) {
        Make_Current_Here(display_, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    std::lock_guard lock(d.mutex);
    d.pool.push_back(context_);
}

bool GlContext::Make_Current() {
    // A cached match skips EGL entirely, which is the cheap path taken before every draw.
    if (current_here == context_ && surface_here == surface_) {
        return true;
    }
    // Any thread other than owner_ is refused, so a context is only ever bound on its owner's
    // thread.
    if (std::this_thread::get_id() != owner_) {
        return false;
    }
    return Make_Current_Here(display_, surface_, context_);
}

// A null surface means surfaceless drawing. If the bind fails, surface_ gets back its previous
// value so it still names the surface that was bound.
bool GlContext::Draw_Into(void* surface) {
    if (std::this_thread::get_id() != owner_) {
        return false;
    }
    void* previous = surface_;
    surface_ = surface;
    if (Make_Current()) {
        return true;
    }
    surface_ = previous;
    return false;
}

void* GlContext::Create_Window_Surface(const win32::NativeWindow& window, bool* preserved) {
    // Only X11 windows on this context's own X11 display are served; anything else returns null.
    if (window.system != win32::WindowSystem::X11 || window.display != x11_display_) {
        return nullptr;
    }
    *preserved = false;
    EGLConfig config = Window_Config(display_, window.visual, preserved);
    if (!config) {
        return nullptr;
    }
    // The X11 platform call takes a pointer to the Window value rather than the value itself.
    auto handle = static_cast<unsigned long>(window.handle); // the X11 Window
    EGLSurface surface = eglCreatePlatformWindowSurfaceEXT(display_, config, &handle, nullptr);
    if (surface == EGL_NO_SURFACE) {
        return nullptr;
    }
    // Preservation is requested only when the config supports it, and *preserved drops to false if
    // EGL refuses the attribute.
    if (*preserved) {
        *preserved = eglSurfaceAttrib(display_, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) ==
                     EGL_TRUE;
    }
    return surface;
}

void GlContext::Destroy_Window_Surface(void* surface) {
    // The surface is unbound before it is destroyed. Its interval record is also dropped, so a
    // later surface at the same address gets its interval set again.
    if (surface_ == surface) {
        Draw_Into(nullptr);
    }
    if (interval_surface_ == surface) {
        interval_surface_ = nullptr;
    }
    eglDestroySurface(display_, surface);
}

bool GlContext::Swap(void* surface, int interval) {
    // eglSwapInterval applies to the surface bound to the current context, so the surface is bound
    // first; a failed bind returns false without swapping.
    if (!Draw_Into(surface)) {
        return false;
    }
    // The interval is set only when the surface or the interval changes, not on every frame.
    if (interval_surface_ != surface || interval_ != interval) {
        eglSwapInterval(display_, interval);
        interval_surface_ = surface;
        interval_ = interval;
    }
    return eglSwapBuffers(display_, surface) == EGL_TRUE;
}

// Reports on the headless display, opening it on first use.
bool Gl_Available() {
    return The_Display(nullptr).failure.empty();
}

std::string Gl_Renderer() {
    return The_Display(nullptr).renderer;
}

} // namespace d3d8gl
