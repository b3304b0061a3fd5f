#pragma once
// OpenGL 3.3 core contexts through EGL, without a window: the Mesa surfaceless platform first
// (llvmpipe where there is no GPU, the GPU's driver where there is one), then the EGL device
// platform, then the default display. The display is opened once per process; a released
// context goes back to a pool for the next device.

#include <memory>
#include <string>
#include <thread>

namespace d3d8gl {

class GlContext {
public:
    // A context, or null with the reason in `reason`.
    static std::unique_ptr<GlContext> Create(std::string* reason);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes the context current; false on any thread but the one that created it (a device's
    // thread: a texture loader thread touching a level must not take the context away).
    bool Make_Current();

    // What the context offers beyond OpenGL 3.3.
    bool Has_Clip_Control() const { return clip_control_; }
    bool Has_S3tc() const { return s3tc_; }
    bool Has_Mirror_Clamp() const { return mirror_clamp_; }
    float Max_Anisotropy() const { return max_anisotropy_; }

private:
    explicit GlContext(void* context);

    void* context_;
    std::thread::id owner_ = std::this_thread::get_id();
    bool clip_control_ = false;
    bool s3tc_ = false;
    bool mirror_clamp_ = false;
    float max_anisotropy_ = 1.0f;
};

// Whether a context can be made on this machine (the display is opened on the first call).
bool Gl_Available();
// GL_RENDERER of the display's contexts; empty without one.
std::string Gl_Renderer();

} // namespace d3d8gl
