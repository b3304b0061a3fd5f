// Per-device test control: state read-back, loss scripts, draws, screen and live resources.

#include "d3d8/core/device.h"
#include "d3d8/d3d8_surface_access.h"
#include "d3d8/gl/gl_context.h"

namespace d3d8core {

// Each entry point here converts the interface with As_Device. When that gives no device, it does
// nothing or answers null, empty or zero.
const DeviceState* State(IDirect3DDevice8* device) {
    Device* own = As_Device(device);
    return own ? &own->State() : nullptr;
}

void Lose_Device(IDirect3DDevice8* device) {
    if (Device* own = As_Device(device)) {
        own->Lose();
    }
}

void Allow_Reset(IDirect3DDevice8* device) {
    if (Device* own = As_Device(device)) {
        own->Permit_Reset();
    }
}

void Lose_At_Present(IDirect3DDevice8* device, unsigned n) {
    if (Device* own = As_Device(device)) {
        own->Lose_At(n);
    }
}

void Allow_Reset_At_Present(IDirect3DDevice8* device, unsigned n) {
    if (Device* own = As_Device(device)) {
        own->Permit_Reset_At(n);
    }
}

std::vector<DrawRecord> Draws(IDirect3DDevice8* device) {
    Device* own = As_Device(device);
    // The history is returned as its own vector, so later draws do not change what the caller
    // holds.
    return own ? own->Draw_History() : std::vector<DrawRecord>{};
}

void Clear_Draws(IDirect3DDevice8* device) {
    if (Device* own = As_Device(device)) {
        own->Clear_Draw_History();
    }
}

bool Pixels_Available() {
    return d3d8gl::Gl_Available();
}

std::string Pixels_Renderer() {
    return d3d8gl::Gl_Renderer();
}

PixelStats Pixel_Stats(IDirect3DDevice8* device) {
    Device* own = As_Device(device);
    // A device without a pixel path reports default-constructed stats.
    return own && own->Pixels() ? own->Pixels()->Stats() : PixelStats{};
}

// Uses Pixels_For_Drawing rather than Pixels. It answers false when the device or its path is
// absent or the path cannot be made current.
bool Make_Pixel_Context_Current(IDirect3DDevice8* device) {
    Device* own = As_Device(device);
    PixelPath* pixels = own ? own->Pixels_For_Drawing() : nullptr;
    return pixels && pixels->Make_Current_For_Caller();
}

const ScreenImage* Screen(IDirect3DDevice8* device) {
    Device* own = As_Device(device);
    // The answer points at what Device::Screen returns rather than at a copy.
    return own ? &own->Screen() : nullptr;
}

std::vector<std::string> Live_Resources(IDirect3DDevice8* device) {
    Device* own = As_Device(device);
    return own ? own->Describe_Live() : std::vector<std::string>{};
}

unsigned long long Video_Memory_Used(IDirect3DDevice8* device) {
    Device* own = As_Device(device);
    return own ? own->Memory_Used() : 0;
}

// A surface answers from its own lock. Other resources answer through ResourceCore::Any_Locked, so
// a texture or swap chain counts as locked when any of its surfaces is. Null and anything else
// read as unlocked.
bool Is_Locked(IUnknown* resource) {
    if (!resource) {
        return false;
    }
    if (auto* surface = dynamic_cast<Surface*>(resource)) {
        return surface->Locked();
    }
    ResourceCore* core = dynamic_cast<ResourceCore*>(resource);
    return core && core->Any_Locked();
}

} // namespace d3d8core

// Gives the caller direct access to a surface's memory. An unknown surface or a null memory output
// gives false, and nothing is written.
bool D3D8_Surface_Memory(IDirect3DSurface8* surface, D3D8SurfaceMemory* memory,
                         D3D8SurfaceUse use) {
    d3d8core::Surface* own = d3d8core::As_Surface(surface);
    if (!own || !memory) {
        return false;
    }
    // The caller may read the memory from here on, and write it unless it only reads.
    if (d3d8core::PixelPath* pixels = own->Owner()->Pixels()) {
        pixels->Before_Cpu_Access(*own);
        if (use == D3D8SurfaceUse::WRITE) {
            pixels->After_Cpu_Write(*own, nullptr);
        }
    }
    memory->bits = own->Bits();
    memory->pitch = own->Pitch();
    memory->width = own->Width();
    memory->height = own->Height();
    memory->format = own->Format();
    // locked reports the surface's own lock state; this call does not lock the surface.
    memory->locked = own->Locked();
    return true;
}
