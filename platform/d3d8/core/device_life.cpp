// The device's life: references, creation of the implicit surfaces, loss and reset, present,
// the screen and the display.

#include "d3d8/core/device.h"
#include "d3d8/core/formats.h"
#include "d3d8/core/globals.h"

#include <algorithm>
#include <cstring>

namespace d3d8core {

// The constructor holds one reference on the Direct3D object, which the destructor releases.
// state_.present_parameters and state_.creation are filled in before the last four calls because
// Create_Implicit_Surfaces, Update_Screen_Size and Take_Window read them. Take_Window finds its
// window through hDeviceWindow or hFocusWindow.
Device::Device(Direct3D* direct3d, UINT adapter, HWND focus_window, DWORD behavior,
               const D3DPRESENT_PARAMETERS& parameters)
    : direct3d_(direct3d), adapter_(adapter), thread_(std::this_thread::get_id()) {
    Object_Created();
    direct3d_->AddRef();
    caps_ = direct3d->Caps_Of(adapter);
    desktop_ = direct3d->Adapter(adapter)->desktop;
    state_.present_parameters = parameters;
    state_.creation =
        D3DDEVICE_CREATION_PARAMETERS{adapter, D3DDEVTYPE_HAL, focus_window, behavior};
    for (int i = 0; i < 256; ++i) {
        // This builds an identity ramp: i * 257 spreads 0..255 over the whole 16-bit range, so
        // entry 0 is 0, entry 128 is 32896 and entry 255 is 65535.
        WORD value = static_cast<WORD>(i * 257);
        state_.gamma_ramp.red[i] = state_.gamma_ramp.green[i] = state_.gamma_ramp.blue[i] = value;
    }
    Create_Implicit_Surfaces();
    Set_Default_States();
    Update_Screen_Size();
    Take_Window();
}

// The destructor runs only when count_ reaches zero in Release or Internal_Release. It gives the
// covered window back and frees the owned surfaces and the pixel path before dropping the Direct3D
// reference.
Device::~Device() {
    Give_Window_Back();
    Destroy_Implicit_Surfaces();
    pixels_.reset();
    direct3d_->Release();
    Object_Destroyed();
}

HRESULT Device::QueryInterface(REFIID riid, void** object) {
    Enter("QueryInterface");
    if (!object) {
        return E_POINTER;
    }
    // Only IUnknown and IDirect3DDevice8 are answered, and both give the same pointer. Each
    // success adds a reference that the caller must release.
    if (riid == IID_IUnknown || riid == IID_IDirect3DDevice8) {
        *object = static_cast<IDirect3DDevice8*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Device::AddRef() {
    return ++count_;
}

ULONG Device::Release() {
    // count_ includes internal_refs_ references held for live resources, so a count at or below
    // internal_refs_ means the caller holds none. Such a call is reported and changes nothing.
    if (count_ <= internal_refs_) {
        Violation("IDirect3DDevice8::Release without a reference of the caller");
        return count_;
    }
    ULONG count = --count_;
    if (count == 0) {
        delete this;
        return 0;
    }
    // Once only internal references remain, the device drops its bindings and reports leaks, and
    // closing_ makes this happen only once. Example: with three live resources and one caller
    // reference, count_ goes from 4 to 3 here and triggers it.
    if (count == internal_refs_ && !closing_) {
        // The caller let go of the device: drop its bindings and report what is still alive.
        closing_ = true;
        // Resource_Destroyed calls Internal_Release. If releasing a binding destroys a resource,
        // count_ falls, and this extra reference keeps it from reaching zero inside Unbind_All.
        ++count_;
        Unbind_All();
        Report_Leaks();
        // This drops the temporary reference. If unbinding destroyed the last resources, the
        // device deletes itself here and returns 0.
        count = --count_;
        if (count == 0) {
            delete this;
            return 0;
        }
    }
    return count;
}

void Device::Internal_AddRef() {
    // Internal references raise both counters, so Release can tell the caller's references apart
    // from those held for resources.
    ++internal_refs_;
    ++count_;
}

void Device::Internal_Release() {
    --internal_refs_;
    // This may delete the device, so the caller must not touch it after this call.
    if (--count_ == 0) {
        delete this;
    }
}

// Each live resource holds one internal reference and sits in live_, which Reset and the leak
// report read. Only default-pool bytes count toward memory_used_, which Fits_Budget checks.
// Resource_Destroyed must subtract the same Bytes() value.
void Device::Resource_Created(ResourceCore* resource) {
    live_.insert(resource);
    if (resource->Pool() == D3DPOOL_DEFAULT) {
        memory_used_ += resource->Bytes();
    }
    Internal_AddRef();
}

void Device::Resource_Destroyed(ResourceCore* resource) {
    live_.erase(resource);
    if (resource->Pool() == D3DPOOL_DEFAULT) {
        memory_used_ -= resource->Bytes();
    }
    Internal_Release();
}

PixelPath* Device::Pixels_For_Drawing() {
    if (std::this_thread::get_id() != thread_) {
        return nullptr; // the context belongs to the device's thread
    }
    // The pixel path is made on the first call from the device's thread. pixels_tried_ makes a
    // failed creation final, so later calls return null without trying again.
    if (!pixels_ && !pixels_tried_) {
        pixels_tried_ = true;
        pixels_ = Make_Gl_Pixel_Path(*this);
    }
    return pixels_.get();
}

void Device::Enter(const char* method, std::initializer_list<uint64_t> args) {
    // Enter does nothing unless instrumentation is on. Otherwise it records the call and its
    // arguments and reports a wrong thread, but the call still goes ahead.
    if (!Instrumented()) {
        return;
    }
    Note_Call(method, args);
    if (std::this_thread::get_id() != thread_) {
        Violation(std::string(method) + " called from a thread other than the device's");
    }
}

unsigned long long Device::Budget() const {
    unsigned long long bytes = 0;
    // An override wins over the adapter's video memory. A result of 0 means no limit to
    // Fits_Budget.
    if (Budget_Override(&bytes)) {
        return bytes;
    }
    return direct3d_->Adapter(adapter_)->video_memory;
}

bool Device::Fits_Budget(unsigned long long bytes) const {
    unsigned long long budget = Budget();
    // Example: with a 64 MiB budget and 60 MiB in use, an 8 MiB request fails because 68 MiB is
    // over 64 MiB.
    return budget == 0 || Memory_Used() + bytes <= budget;
}

bool Device::Create_Implicit_Surfaces() {
    const D3DPRESENT_PARAMETERS& p = state_.present_parameters;
    // Back buffers are lockable only when the present flags ask for it. The depth surface is
    // lockable only for D16_LOCKABLE.
    bool lockable = (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    implicit_bytes_ = 0;
    // All implicit surfaces are default-pool surfaces that the device owns through unique_ptr.
    // Drop_Surface and Bind_Surface take or release no reference for them.
    for (UINT i = 0; i < p.BackBufferCount; ++i) {
        back_buffers_.push_back(std::make_unique<Surface>(
            this, Surface::Role::Implicit, nullptr, p.BackBufferWidth, p.BackBufferHeight,
            p.BackBufferFormat, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, lockable));
        implicit_bytes_ += back_buffers_.back()->Size();
    }
    if (p.EnableAutoDepthStencil) {
        auto_depth_ = std::make_unique<Surface>(
            this, Surface::Role::Implicit, nullptr, p.BackBufferWidth, p.BackBufferHeight,
            p.AutoDepthStencilFormat, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL,
            p.AutoDepthStencilFormat == D3DFMT_D16_LOCKABLE);
        implicit_bytes_ += auto_depth_->Size();
    }
    // The first back buffer becomes the render target and the auto depth surface, or null, becomes
    // the depth stencil. These state pointers are plain pointers into the owned surfaces.
    state_.render_target = back_buffers_.front().get();
    state_.depth_stencil = auto_depth_.get();
    return true;
}

// This leaves state_.render_target and state_.depth_stencil pointing at freed surfaces. Reset
// calls Create_Implicit_Surfaces straight after, and that call rebinds them.
void Device::Destroy_Implicit_Surfaces() {
    back_buffers_.clear();
    auto_depth_.reset();
    implicit_bytes_ = 0;
}

bool Device::Implicit_Surfaces_Referenced() const {
    for (const auto& surface : back_buffers_) {
        // Reset refuses while any implicit surface has an external reference, because rebuilding
        // would free a surface the caller still holds.
        if (surface->External_Count() > 0) {
            return true;
        }
    }
    return auto_depth_ && auto_depth_->External_Count() > 0;
}

namespace {

void Drop_Surface(IDirect3DSurface8*& slot) {
    Surface* surface = As_Surface(slot);
    slot = nullptr;
    // Implicit surfaces were bound without a reference, so only other surfaces are released. The
    // slot is cleared in either case.
    if (surface && surface->Kind() != Surface::Role::Implicit) {
        surface->Release();
    }
}

} // namespace

// Unbind_All releases every reference the state holds. Each slot is cleared before Release, so a
// release that destroys the object never leaves a freed pointer in the state.
void Device::Unbind_All() {
    for (auto& texture : state_.textures) {
        if (IDirect3DBaseTexture8* old = texture) {
            texture = nullptr;
            old->Release();
        }
    }
    for (auto& stream : state_.streams) {
        if (IDirect3DVertexBuffer8* old = stream.buffer) {
            // This resets the whole binding, not only the buffer. The stride is zeroed for empty
            // slots as well.
            stream = StreamBinding{};
            old->Release();
        }
        stream.stride = 0;
    }
    if (IDirect3DIndexBuffer8* old = state_.indices) {
        state_.indices = nullptr;
        old->Release();
    }
    state_.base_vertex_index = 0;
    Drop_Surface(state_.render_target);
    Drop_Surface(state_.depth_stencil);
    // Afterwards the implicit surfaces are the targets again, and render_target is null if there
    // are no back buffers.
    state_.render_target = back_buffers_.empty() ? nullptr : back_buffers_.front().get();
    state_.depth_stencil = auto_depth_.get();
}

void Device::Report_Leaks() {
    for (const std::string& description : Describe_Live()) {
        Violation("device released while " + description + " is alive");
    }
}

std::vector<std::string> Device::Describe_Live() const {
    std::vector<ResourceCore*> sorted(live_.begin(), live_.end());
    // Sorting by Sequence() gives a stable report order that does not depend on the pointer order
    // in live_.
    std::sort(sorted.begin(), sorted.end(), [](const ResourceCore* a, const ResourceCore* b) {
        return a->Sequence() < b->Sequence();
    });
    std::vector<std::string> descriptions;
    for (const ResourceCore* resource : sorted) {
        descriptions.push_back(resource->Describe());
    }
    return descriptions;
}

void Device::Lose() {
    // Loss moves through three states: Lose sets Lost, Permit_Reset moves Lost to NotReset, and
    // only a successful Reset returns to Operational.
    state_.loss = LossState::Lost;
}

void Device::Permit_Reset() {
    // Permit_Reset ignores Operational and NotReset, so it cannot undo a pending Reset
    // requirement.
    if (state_.loss == LossState::Lost) {
        state_.loss = LossState::NotReset;
    }
}

HRESULT Device::TestCooperativeLevel() {
    Enter("TestCooperativeLevel");
    switch (state_.loss) {
    case LossState::Lost:
        return D3DERR_DEVICELOST;
    case LossState::NotReset:
        return D3DERR_DEVICENOTRESET;
    case LossState::Operational:
        break;
    }
    return D3D_OK;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
    Enter("Reset", {Arg(parameters)});
    if (!parameters) {
        return Violation("Reset without present parameters");
    }
    HRESULT failure = D3D_OK;
    // An injected failure leaves an Operational device in NotReset, so the application must call
    // Reset again.
    if (Take_Failure(FailPoint::Reset, &failure)) {
        if (state_.loss == LossState::Operational) {
            state_.loss = LossState::NotReset;
        }
        return failure;
    }
    // A device that is still Lost refuses with DEVICELOST and keeps its state. Permit_Reset has to
    // move it on first.
    if (state_.loss == LossState::Lost) {
        return D3DERR_DEVICELOST;
    }
    std::string alive;
    for (const ResourceCore* resource : live_) {
        if (resource->Pool() == D3DPOOL_DEFAULT) {
            // This builds a comma list such as "a, b". Only default-pool resources block a Reset.
            alive += (alive.empty() ? "" : ", ") + resource->Describe();
        }
    }
    if (!alive.empty()) {
        state_.loss = LossState::NotReset;
        return Violation("Reset while default-pool resources are alive: " + alive);
    }
    if (Implicit_Surfaces_Referenced()) {
        state_.loss = LossState::NotReset;
        return Violation("Reset while the back buffer or depth surface is still referenced");
    }
    // The parameters are checked on a copy. The caller's record and the device's state change only
    // if the check succeeds.
    D3DPRESENT_PARAMETERS checked = *parameters;
    HRESULT result =
        direct3d_->Check_Present_Parameters(adapter_, state_.creation.hFocusWindow, &checked, true);
    if (FAILED(result)) {
        state_.loss = LossState::NotReset;
        return result;
    }
    *parameters = checked;
    state_.present_parameters = checked;
    state_.in_scene = false;
    // Order: bindings are released first, then the implicit surfaces are rebuilt from the new
    // parameters before the defaults, screen and window are set up again.
    Unbind_All();
    Destroy_Implicit_Surfaces();
    Create_Implicit_Surfaces();
    Set_Default_States();
    Update_Screen_Size();
    Take_Window();
    state_.loss = LossState::Operational;
    ++state_.resets;
    return D3D_OK;
}

HRESULT Device::Present(const RECT* source_rect, const RECT* dest_rect, HWND dest_window_override,
                        const RGNDATA* dirty_region) {
    Enter("Present",
          {Arg(source_rect), Arg(dest_rect), Arg(dest_window_override), Arg(dirty_region)});
    // state_.presents counts every call, failing ones included. Example: lose_at_present_ = 5
    // loses the device on the fifth call. allow_reset_at_present_ = 8 moves it to NotReset on the
    // eighth call or later, and that call still returns DEVICELOST.
    unsigned number = ++state_.presents;
    if (lose_at_present_ != 0 && number == lose_at_present_) {
        lose_at_present_ = 0;
        Lose();
    }
    if (allow_reset_at_present_ != 0 && number >= allow_reset_at_present_ &&
        state_.loss == LossState::Lost) {
        allow_reset_at_present_ = 0;
        Permit_Reset();
    }
    HRESULT failure = D3D_OK;
    if (Take_Failure(FailPoint::Present, &failure)) {
        // An injected DEVICELOST also loses the device. Other injected results leave the loss
        // state alone.
        if (failure == D3DERR_DEVICELOST) {
            Lose();
        }
        return failure;
    }
    if (state_.loss != LossState::Operational) {
        return D3DERR_DEVICELOST;
    }
    if (state_.in_scene) {
        return Violation("Present between BeginScene and EndScene");
    }
    // Only the first back buffer is ever presented.
    Surface* back = back_buffers_.front().get();
    if (back->Locked()) {
        return Violation("Present while the back buffer is locked");
    }
    const D3DPRESENT_PARAMETERS& p = state_.present_parameters;
    // Window priority is the override, then the device window, then the focus window.
    HWND window = dest_window_override ? dest_window_override
                  : p.hDeviceWindow    ? p.hDeviceWindow
                                       : state_.creation.hFocusWindow;
    Present_Surface(back, window, source_rect, dest_rect, p);
    ++state_.successful_presents;
    return D3D_OK;
}

void Device::Update_Screen_Size() {
    const D3DPRESENT_PARAMETERS& p = state_.present_parameters;
    // screen_ is the display. It takes the desktop size when windowed and the back buffer size in
    // full screen.
    UINT width = p.Windowed ? desktop_.Width : p.BackBufferWidth;
    UINT height = p.Windowed ? desktop_.Height : p.BackBufferHeight;
    if (screen_.width == width && screen_.height == height) {
        return;
    }
    screen_.width = width;
    screen_.height = height;
    // The pixel array is rebuilt, filled with opaque black, only when the size changes. An
    // unchanged size keeps the last frame.
    screen_.pixels.assign(size_t(width) * height, 0xFF000000u);
}

void Device::Present_Surface(Surface* surface, HWND window, const RECT* source_rect,
                             const RECT* dest_rect, const D3DPRESENT_PARAMETERS& parameters) {
    // When the window path handles the frame, screen_ is passed on unchanged. Otherwise the back
    // buffer is copied into screen_ in software.
    if (Present_To_Window(surface, window, source_rect, dest_rect, parameters)) {
        Call_Present_Sink(window, screen_);
        return;
    }
    // In software, the surface is placed at the window's screen origin when windowed and at 0,0 in
    // full screen. Each pixel is clipped separately, and source and destination rectangles are not
    // used.
    POINT origin = parameters.Windowed ? Window_Origin(window) : POINT{0, 0};
    if (pixels_) {
        // This brings the surface's drawn contents into its memory before Bits() is read.
        pixels_->Before_Cpu_Access(*surface);
    }
    UINT bytes = Format_Bytes(surface->Format());
    for (UINT y = 0; y < surface->Height(); ++y) {
        LONG sy = origin.y + LONG(y);
        if (sy < 0 || sy >= LONG(screen_.height)) {
            continue;
        }
        const BYTE* row = surface->Bits() + size_t(y) * surface->Pitch();
        for (UINT x = 0; x < surface->Width(); ++x) {
            LONG sx = origin.x + LONG(x);
            if (sx < 0 || sx >= LONG(screen_.width)) {
                continue;
            }
            uint32_t argb = 0;
            // Pixels whose format Read_Argb cannot read keep the screen's previous value.
            if (Read_Argb(surface->Format(), row + size_t(x) * bytes, &argb)) {
                screen_.pixels[size_t(sy) * screen_.width + size_t(sx)] = argb;
            }
        }
    }
    Call_Present_Sink(window, screen_);
}

HRESULT Device::GetFrontBuffer(IDirect3DSurface8* dest_surface) {
    Enter("GetFrontBuffer", {Arg(dest_surface)});
    Surface* surface = As_Surface(dest_surface);
    if (!surface) {
        return Violation("GetFrontBuffer without a destination surface");
    }
    // The destination must be A8R8G8B8 at exactly the screen size, because the copy below takes
    // screen_.width * 4 bytes per row.
    if (surface->Format() != D3DFMT_A8R8G8B8 || surface->Width() != screen_.width ||
        surface->Height() != screen_.height) {
        return Violation(
            "GetFrontBuffer into a surface that is not A8R8G8B8 of the display size (" +
            std::to_string(screen_.width) + "x" + std::to_string(screen_.height) + ")");
    }
    if (surface->Pool() != D3DPOOL_SYSTEMMEM && surface->Pool() != D3DPOOL_SCRATCH) {
        return Violation("GetFrontBuffer into a surface outside system memory");
    }
    if (surface->Locked()) {
        return Violation("GetFrontBuffer into a locked surface");
    }
    if (Front_From_Window(surface)) {
        return D3D_OK;
    }
    for (UINT y = 0; y < screen_.height; ++y) {
        std::memcpy(surface->Bits() + size_t(y) * surface->Pitch(),
                    screen_.pixels.data() + size_t(y) * screen_.width, size_t(screen_.width) * 4);
    }
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT back_buffer, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface8** back_buffer_surface) {
    Enter("GetBackBuffer", {back_buffer, type});
    if (!back_buffer_surface) {
        return Violation("GetBackBuffer without a place for the surface");
    }
    *back_buffer_surface = nullptr;
    // Only mono buffers within the count are accepted. Example: with 2 back buffers, index 2
    // fails.
    if (back_buffer >= back_buffers_.size() || type != D3DBACKBUFFER_TYPE_MONO) {
        return Violation("GetBackBuffer " + std::to_string(back_buffer) + " of " +
                         std::to_string(back_buffers_.size()));
    }
    // The caller gets a new reference. Reset refuses until it is released, because
    // Implicit_Surfaces_Referenced checks this.
    back_buffers_[back_buffer]->AddRef();
    *back_buffer_surface = back_buffers_[back_buffer].get();
    return D3D_OK;
}

UINT Device::GetAvailableTextureMem() {
    Enter("GetAvailableTextureMem");
    unsigned long long budget = Budget();
    // With no budget, 512 MiB (536870912 bytes) is assumed. The free amount is clamped to what a
    // UINT can hold.
    unsigned long long total = budget != 0 ? budget : 512ull << 20;
    unsigned long long used = Memory_Used();
    unsigned long long free_bytes = total > used ? total - used : 0;
    return static_cast<UINT>(std::min<unsigned long long>(free_bytes, 0xFFFFFFFFull));
}

HRESULT Device::ResourceManagerDiscardBytes(DWORD bytes) {
    Enter("ResourceManagerDiscardBytes", {bytes});
    // Nothing is discarded. The request is only counted.
    ++state_.discard_bytes_requests;
    return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D8** d3d8) {
    Enter("GetDirect3D");
    if (!d3d8) {
        return Violation("GetDirect3D without a place for the object");
    }
    direct3d_->AddRef();
    *d3d8 = direct3d_;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS8* caps) {
    Enter("GetDeviceCaps");
    if (!caps) {
        return Violation("GetDeviceCaps without a caps record");
    }
    *caps = caps_;
    if (state_.render_states[D3DRS_SOFTWAREVERTEXPROCESSING]) {
        // Software vertex processing: the runtime's own vertex pipeline.
        caps->VertexShaderVersion =
            std::max<DWORD>(caps->VertexShaderVersion & 0xFFFF, 0x0101) | 0xFFFE0000u;
        caps->MaxVertexShaderConst =
            std::max(caps->MaxVertexShaderConst, D3D8_VERTEX_SHADER_CONSTANTS);
        caps->MaxActiveLights = std::max<DWORD>(caps->MaxActiveLights, 8);
    }
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(D3DDISPLAYMODE* mode) {
    Enter("GetDisplayMode");
    if (!mode) {
        return Violation("GetDisplayMode without a mode record");
    }
    const D3DPRESENT_PARAMETERS& p = state_.present_parameters;
    if (p.Windowed) {
        *mode = desktop_;
        return D3D_OK;
    }
    D3DFORMAT format = p.BackBufferFormat;
    // The full-screen mode reports the back buffer format without its alpha. A refresh rate of 0
    // is reported as 60.
    if (format == D3DFMT_A8R8G8B8) {
        format = D3DFMT_X8R8G8B8;
    } else if (format == D3DFMT_A1R5G5B5) {
        format = D3DFMT_X1R5G5B5;
    }
    *mode =
        D3DDISPLAYMODE{p.BackBufferWidth, p.BackBufferHeight,
                       p.FullScreen_RefreshRateInHz ? p.FullScreen_RefreshRateInHz : 60, format};
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    Enter("GetCreationParameters");
    if (!parameters) {
        return Violation("GetCreationParameters without a record");
    }
    *parameters = state_.creation;
    return D3D_OK;
}

HRESULT Device::SetCursorProperties(UINT x_hot_spot, UINT y_hot_spot,
                                    IDirect3DSurface8* cursor_bitmap) {
    Enter("SetCursorProperties", {x_hot_spot, y_hot_spot, Arg(cursor_bitmap)});
    Surface* surface = As_Surface(cursor_bitmap);
    // Only the surface format is checked. The hot spot reaches Enter's record and nothing else.
    if (!surface || surface->Format() != D3DFMT_A8R8G8B8) {
        return Violation("SetCursorProperties needs an A8R8G8B8 surface");
    }
    return D3D_OK;
}

void Device::SetCursorPosition(int x, int y, DWORD flags) {
    // Negative coordinates are recorded as their 32-bit pattern. Example: -1 becomes 0xFFFFFFFF.
    Enter("SetCursorPosition", {uint64_t(uint32_t(x)), uint64_t(uint32_t(y)), flags});
}

BOOL Device::ShowCursor(BOOL show) {
    Enter("ShowCursor", {uint64_t(show)});
    BOOL old = state_.cursor_shown;
    // The stored value is normalized to TRUE or FALSE, and the previous value is returned.
    state_.cursor_shown = show ? TRUE : FALSE;
    return old;
}

HRESULT Device::GetRasterStatus(D3DRASTER_STATUS* raster_status) {
    Enter("GetRasterStatus");
    if (!raster_status) {
        return Violation("GetRasterStatus without a record");
    }
    // The beam moves on with every query; lines past the display height are the blank.
    UINT height = std::max<UINT>(screen_.height, 1);
    // Example: with a 600-line screen the cycle is 630 lines, and each query advances 37. Values
    // 600 to 629 report the blank with ScanLine 0. A zero-height screen counts as one line.
    raster_line_ = (raster_line_ + 37) % (height + 30);
    raster_status->InVBlank = raster_line_ >= height ? TRUE : FALSE;
    raster_status->ScanLine = raster_status->InVBlank ? 0 : raster_line_;
    return D3D_OK;
}

void Device::SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) {
    Enter("SetGammaRamp", {flags, Arg(ramp)});
    if (!ramp) {
        Violation("SetGammaRamp without a ramp");
        return;
    }
    // Only the two documented flags are accepted. A rejected call changes no state and does not
    // count in gamma_calls.
    if (flags != D3DSGR_NO_CALIBRATION && flags != D3DSGR_CALIBRATE) {
        Violation("SetGammaRamp with unknown flags");
        return;
    }
    state_.gamma_ramp = *ramp;
    state_.gamma_flags = flags;
    ++state_.gamma_calls;
}

void Device::GetGammaRamp(D3DGAMMARAMP* ramp) {
    Enter("GetGammaRamp");
    if (!ramp) {
        Violation("GetGammaRamp without a record");
        return;
    }
    *ramp = state_.gamma_ramp;
}

} // namespace d3d8core
