#include "d3d8/gl/gl_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace d3d8gl {
namespace {

// The context this thread made current through GlContext. Asking EGL costs a system call on
// some loaders, and the pixel path asks before every draw; whoever else makes contexts current
// on a device's thread must do it through Make_Pixel_Context_Current.
thread_local EGLContext current_here = EGL_NO_CONTEXT;

struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool no_config = false;
    std::string failure; // empty when contexts can be made
    std::string renderer;
    std::mutex mutex;
    std::vector<EGLContext> pool; // contexts of released devices
};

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

bool Initialize(EGLDisplay display) {
    return display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE;
}

// Surfaceless Mesa, then the first EGL device, then the default display.
EGLDisplay Open_Display() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (Has_Word(client, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display =
            eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (Initialize(display)) {
            return display;
        }
    }
    if (Has_Word(client, "EGL_EXT_platform_device") && Has_Word(client, "EGL_EXT_device_base")) {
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

EGLContext New_Context(const Display& d) {
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!d.no_config) {
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint found = 0;
        if (!eglChooseConfig(d.display, wanted, &config, 1, &found) || found == 0) {
            return EGL_NO_CONTEXT;
        }
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    return eglCreateContext(d.display, config, EGL_NO_CONTEXT, attributes);
}

void Open(Display& d) {
    d.display = Open_Display();
    if (d.display == EGL_NO_DISPLAY) {
        d.failure = "no EGL display";
        return;
    }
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
    EGLContext previous = eglGetCurrentContext();
    current_here = EGL_NO_CONTEXT;
    if (!eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(d.display, context);
        d.failure = "the OpenGL context cannot be made current";
        return;
    }
    const GLubyte* renderer = glGetString(GL_RENDERER);
    d.renderer = renderer ? reinterpret_cast<const char*>(renderer) : "";
    if (eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, previous)) {
        current_here = previous;
    }
    d.pool.push_back(context);
}

// Opened once and kept to the end of the process.
Display& The_Display() {
    static Display* display = [] {
        auto* opened = new Display;
        Open(*opened);
        return opened;
    }();
    return *display;
}

} // namespace

GlContext::GlContext(void* context) : context_(context) {}

std::unique_ptr<GlContext> GlContext::Create(std::string* reason) {
    Display& d = The_Display();
    if (!d.failure.empty()) {
        *reason = d.failure;
        return nullptr;
    }
    EGLContext context = EGL_NO_CONTEXT;
    {
        std::lock_guard lock(d.mutex);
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
    std::unique_ptr<GlContext> made(new GlContext(context));
    if (!made->Make_Current()) {
        *reason = "the OpenGL context cannot be made current";
        return nullptr;
    }
    made->clip_control_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    made->s3tc_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    made->mirror_clamp_ =
        epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge");
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &made->max_anisotropy_);
    }
    return made;
}

GlContext::~GlContext() {
    Display& d = The_Display();
    if (eglGetCurrentContext() == context_ &&
        eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT)) {
        current_here = EGL_NO_CONTEXT;
    }
    std::lock_guard lock(d.mutex);
    d.pool.push_back(context_);
}

bool GlContext::Make_Current() {
    if (current_here == context_) {
        return true;
    }
    if (std::this_thread::get_id() != owner_) {
        return false;
    }
    if (eglMakeCurrent(The_Display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) !=
        EGL_TRUE) {
        return false;
    }
    current_here = context_;
    return true;
}

bool Gl_Available() {
    return The_Display().failure.empty();
}

std::string Gl_Renderer() {
    return The_Display().renderer;
}

} // namespace d3d8gl
