// Presents into an X11 window of the test Xvfb: the stand-in's Present of a frame of a given size
// against the same blit and swap done with plain EGL and GL on the same display (a context and
// window of its own, made current for its block of frames and the stand-in's put back after, so
// that both sides pay one change of context per block). The two windows lie on one another; the
// side that presents raises its own first, so that the server draws all of every frame.
// BM_Present_Versus_Plain runs blocks of both alternately and reports time_ratio, the stand-in's
// time over plain GL's (goal: at most 1.2), and the milliseconds of one frame of each.
#include <benchmark/benchmark.h>

#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8.h"
#include "d3d8/d3d8_test_control.h"
#include "tests/support/x_server.h"
#include "tests/support/x_windows.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// Each side presents BLOCK frames per call, so its context change and window raise are shared by
// 20 frames.
constexpr int BLOCK = 20; // presents per timed block

// The stand-in's device presenting into its own window.
class StandIn {
public:
    // Creates the window and a device that presents into it, then clears and presents once.
    // Returns true only if both calls succeed and the stats report the device drawing.
    bool Open(vn::test::XWindows& windows, int width, int height) {
        D3D8_Set_Adapters({D3D8_Builtin_Adapter()});
        d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
        windows_ = &windows;
        window_ = windows.Create(0, 0, width, height);
        HWND window = window_;
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = UINT(width);
        p.BackBufferHeight = UINT(height);
        // X8R8G8B8 with no depth buffer, since only presenting is measured.
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.hDeviceWindow = window;
        p.Windowed = TRUE;
        if (!d3d_ || d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_MIXED_VERTEXPROCESSING,
                                        &p, &device_) != D3D_OK) {
            return false;
        }
        return device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3060C0u, 1.0f, 0) == D3D_OK &&
               device_->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK &&
               d3d8core::Pixel_Stats(device_).drawing;
    }
    ~StandIn() {
        if (device_) {
            device_->Release();
        }
        if (d3d_) {
            d3d_->Release();
        }
    }

    // The window is raised before the clock starts, so the raise itself is not timed.
    Clock::duration Present(int frames) {
        windows_->Raise(window_);
        Clock::time_point start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            // Return values are not checked here; Open has already shown that a present succeeds.
            device_->Present(nullptr, nullptr, nullptr, nullptr);
        }
        return Clock::now() - start;
    }

private:
    vn::test::XWindows* windows_ = nullptr;
    HWND window_ = nullptr;
    IDirect3D8* d3d_ = nullptr;
    IDirect3DDevice8* device_ = nullptr;
};

// The same frame as a GL texture blitted into a window surface and swapped, immediately.
class PlainGl {
public:
    // Creates a second window of the same size, an EGL context and window surface on the same X
    // connection, and a texture framebuffer that stands in for the frame. Returns true only if the
    // context, the surface and the framebuffer all exist.
    bool Open(Display* x11, vn::test::XWindows& windows, int width, int height) {
        width_ = width;
        height_ = height;
        windows_ = &windows;
        handle_ = windows.Create(0, 0, width, height);
        HWND handle = handle_;
        Window window = windows.Id(handle);
        win32::NativeWindow native;
        windows.Describe(handle, &native);
        display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_KHR, x11, nullptr);
        if (!eglInitialize(display_, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) {
            return false;
        }
        // A window config of the window's visual.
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
        EGLConfig configs[64];
        EGLint found = 0;
        // At most 64 matching configs are examined.
        eglChooseConfig(display_, wanted, configs, 64, &found);
        EGLConfig config = nullptr;
        // The loop stops at the first config whose native visual is the window's; a mismatch sets
        // config back to null, so the loop goes on.
        for (EGLint i = 0; i < found && !config; ++i) {
            EGLint visual = 0;
            eglGetConfigAttrib(display_, configs[i], EGL_NATIVE_VISUAL_ID, &visual);
            config = uint64_t(visual) == native.visual ? configs[i] : nullptr;
        }
        if (!config) {
            return false;
        }
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
        // A 3.3 core-profile context.
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, attributes);
        surface_ = eglCreatePlatformWindowSurfaceEXT(display_, config, &window, nullptr);
        bool made = false;
        While_Current([&] {
            glGenTextures(1, &texture_);
            glBindTexture(GL_TEXTURE_2D, texture_);
            // GL_RGB8 with no data; the single clear below gives it content, and nothing draws
            // into it afterwards.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         nullptr);
            glGenFramebuffers(1, &framebuffer_);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_,
                                   0);
            glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            // A swap interval of 0 means eglSwapBuffers does not wait for a vertical blank. The
            // setting applies to the current surface, so it runs inside While_Current.
            eglSwapInterval(display_, 0);
            made = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        });
        return context_ != EGL_NO_CONTEXT && surface_ != EGL_NO_SURFACE && made;
    }

    Clock::duration Present(int frames) {
        Clock::duration spent{};
        windows_->Raise(handle_);
        While_Current([&] {
            Clock::time_point start = Clock::now();
            for (int i = 0; i < frames; ++i) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                glDrawBuffer(GL_BACK);
                // Destination rows run from height_ down to 0, so the blit flips the frame
                // vertically into the window's back buffer, which the swap then shows.
                glBlitFramebuffer(0, 0, width_, height_, 0, height_, width_, 0, GL_COLOR_BUFFER_BIT,
                                  GL_NEAREST);
                eglSwapBuffers(display_, surface_);
            }
            spent = Clock::now() - start;
        });
        return spent;
    }

private:
    // Saves whatever EGL display, surfaces and context are current and makes this object's own
    // current for work. Afterwards it restores the saved ones, or releases everything if nothing
    // was current.
    template <class Work> void While_Current(Work&& work) {
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface draw = eglGetCurrentSurface(EGL_DRAW);
        EGLSurface read = eglGetCurrentSurface(EGL_READ);
        EGLContext context = eglGetCurrentContext();
        eglMakeCurrent(display_, surface_, surface_, context_);
        work();
        if (context != EGL_NO_CONTEXT) {
            eglMakeCurrent(display, draw, read, context);
        } else {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
    }

    vn::test::XWindows* windows_ = nullptr;
    HWND handle_ = nullptr;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    GLuint texture_ = 0, framebuffer_ = 0;
    int width_ = 0, height_ = 0;
};

// The test Xvfb and windows described to the stand-in; null with the reason when there is none.
std::unique_ptr<vn::test::XWindows> Windows(std::string* why) {
    // Test_X_Display sets why when it finds no display; the prefix tells which step failed.
    std::string name = vn::test::Test_X_Display(why);
    Display* display = name.empty() ? nullptr : vn::test::X_Connection(name);
    if (!display) {
        *why = "no X server: " + *why;
        return nullptr;
    }
    auto windows = std::make_unique<vn::test::XWindows>(display);
    win32::Register_Native_Window_Source(windows.get());
    return windows;
}

void BM_Present(benchmark::State& state) {
    std::string why;
    auto windows = Windows(&why);
    StandIn stand_in;
    if (!windows || !stand_in.Open(*windows, int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError(windows ? "no OpenGL context for the window" : why.c_str());
        return;
    }
    for (auto _ : state) {
        stand_in.Present(1);
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    win32::Register_Native_Window_Source(nullptr);
}
// UseRealTime measures wall time, which includes waiting on the X server, rather than only this
// process's CPU time.
BENCHMARK(BM_Present)
    ->Args({256, 256})
    ->Args({640, 480})
    ->Args({1024, 768})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_Present_Versus_Plain(benchmark::State& state) {
    std::string why;
    auto windows = Windows(&why);
    StandIn stand_in;
    PlainGl plain;
    const int width = int(state.range(0)), height = int(state.range(1));
    if (!windows || !stand_in.Open(*windows, width, height)) {
        state.SkipWithError(windows ? "no OpenGL context for the window" : why.c_str());
        return;
    }
    if (!plain.Open(windows->Connection(), *windows, width, height)) {
        state.SkipWithError("plain EGL cannot draw into the window");
        return;
    }
    Clock::duration stand_in_time{}, plain_time{};
    bool stand_in_first = true; // turns each round, so that neither side always follows the other
    for (auto _ : state) {
        if (stand_in_first) {
            stand_in_time += stand_in.Present(BLOCK);
        }
        plain_time += plain.Present(BLOCK);
        if (!stand_in_first) {
            stand_in_time += stand_in.Present(BLOCK);
        }
        stand_in_first = !stand_in_first;
    }
    state.counters["time_ratio"] =
        std::chrono::duration<double>(stand_in_time).count() /
        std::max(1e-9, std::chrono::duration<double>(plain_time).count());
    // Per-frame milliseconds. Each iteration presents BLOCK frames on each side, so 5 iterations
    // average over 100 frames.
    state.counters["stand_in_ms"] =
        std::chrono::duration<double, std::milli>(stand_in_time).count() /
        double(state.iterations() * BLOCK);
    state.counters["plain_ms"] = std::chrono::duration<double, std::milli>(plain_time).count() /
                                 double(state.iterations() * BLOCK);
    win32::Register_Native_Window_Source(nullptr);
}
BENCHMARK(BM_Present_Versus_Plain)
    ->Args({256, 256})
    ->Args({640, 480})
    ->Args({1024, 768})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
