// Additional swap chains: back buffers that present to their own window.

#include "d3d8/core/device.h"
#include "d3d8/core/formats.h"
#include "d3d8/core/globals.h"

namespace d3d8core {

// Builds one surface per back buffer at the back-buffer size and format. Each is a default-pool
// render target that names this swap chain as its container. bytes is passed to ResourceCore as
// the caller worked it out.
SwapChain::SwapChain(Device* device, const D3DPRESENT_PARAMETERS& parameters,
                     unsigned long long bytes)
    : ResourceCore(device, D3DRTYPE_SURFACE, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET,
                   parameters.BackBufferFormat, bytes),
      parameters_(parameters) {
    // Back buffers accept locks only when the present flags ask for a lockable back buffer.
    bool lockable = (parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    // Index 0 is the buffer Present shows, and GetBackBuffer hands out any of them by index.
    for (UINT i = 0; i < parameters.BackBufferCount; ++i) {
        back_buffers_.push_back(std::make_unique<Surface>(
            device, Surface::Role::Level, static_cast<IDirect3DSwapChain8*>(this),
            parameters.BackBufferWidth, parameters.BackBufferHeight, parameters.BackBufferFormat,
            D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, lockable));
    }
}

SwapChain::~SwapChain() = default;

// Only IUnknown and IDirect3DSwapChain8 are answered, both with the same pointer. A reference is
// added only on success, and on failure *object is set to null.
HRESULT SwapChain::QueryInterface(REFIID riid, void** object) {
    Note_Call("QueryInterface");
    if (!object) {
        return E_POINTER;
    }
    if (riid == IID_IUnknown || riid == IID_IDirect3DSwapChain8) {
        *object = static_cast<IDirect3DSwapChain8*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG SwapChain::Release() {
    // A Release with no references left is reported and changes nothing, so the object is not
    // deleted twice.
    if (count_ == 0) {
        Violation("swap chain Release without references");
        return 0;
    }
    // The new count goes into a local first, because the members are gone once delete runs.
    ULONG count = --count_;
    if (count == 0) {
        delete this;
    }
    return count;
}

HRESULT SwapChain::Present(const RECT* source_rect, const RECT* dest_rect,
                           HWND dest_window_override, const RGNDATA*) {
    Note_Call("SwapChain::Present", {Arg(this)});
    // A lost device refuses before any other check, so the lock test below does not run.
    if (device_->Is_Lost()) {
        return D3DERR_DEVICELOST;
    }
    // Only the first back buffer is checked, since it is the one passed to Present_Surface.
    if (back_buffers_.front()->Locked()) {
        return Violation("Present of a swap chain whose back buffer is locked");
    }
    // A null override presents to the window given in the creation parameters.
    HWND window = dest_window_override ? dest_window_override : parameters_.hDeviceWindow;
    device_->Present_Surface(back_buffers_.front().get(), window, source_rect, dest_rect,
                             parameters_);
    return D3D_OK;
}

HRESULT SwapChain::GetBackBuffer(UINT back_buffer, D3DBACKBUFFER_TYPE type,
                                 IDirect3DSurface8** back_buffer_surface) {
    Note_Call("SwapChain::GetBackBuffer", {back_buffer, type});
    // A null output, an index at or past the back-buffer count, or any type but mono is a usage
    // violation. For example, with 2 back buffers, index 2 fails.
    if (!back_buffer_surface || back_buffer >= back_buffers_.size() ||
        type != D3DBACKBUFFER_TYPE_MONO) {
        return Violation("GetBackBuffer outside the swap chain");
    }
    // The caller receives its own reference and must Release it.
    back_buffers_[back_buffer]->AddRef();
    *back_buffer_surface = back_buffers_[back_buffer].get();
    return D3D_OK;
}

// Builds text for messages, for example "SwapChain #3 640x480 " followed by the name Format_Name
// gives.
std::string SwapChain::Describe() const {
    return "SwapChain #" + std::to_string(sequence_) + " " +
           std::to_string(parameters_.BackBufferWidth) + "x" +
           std::to_string(parameters_.BackBufferHeight) + " " +
           Format_Name(parameters_.BackBufferFormat);
}

// True when any back buffer is locked, not only the one Present shows.
bool SwapChain::Any_Locked() const {
    for (const auto& surface : back_buffers_) {
        if (surface->Locked()) {
            return true;
        }
    }
    return false;
}

} // namespace d3d8core
