// The Direct3D object: adapters, formats and device creation, answered from the adapter list.

#include "d3d8/core/device.h"
#include "d3d8/core/formats.h"
#include "d3d8/core/globals.h"

#include <algorithm>

namespace d3d8core {
namespace {

// A format the adapter can display: listed, the desktop's, or that of a listed mode.
bool Is_Display_Format(const D3D8AdapterDescription& adapter, D3DFORMAT format) {
    // A format counts as a display format if it is in the adapter's list, is the desktop format,
    // or is the format of any listed mode.
    if (D3D8_Has_Format(adapter.display_formats, format) || adapter.desktop.Format == format) {
        return true;
    }
    for (const D3DDISPLAYMODE& mode : adapter.modes) {
        if (mode.Format == format) {
            return true;
        }
    }
    return false;
}

} // namespace

// Each adapter's forced CreateDevice failure count is copied once, so the counts run down per
// Direct3D object and line up with the adapter list by index.
Direct3D::Direct3D() : adapters_(D3D8_Adapters()) {
    for (const D3D8AdapterDescription& adapter : adapters_) {
        create_failures_left_.push_back(adapter.failures.create_device_count);
    }
    Object_Created();
}

Direct3D::~Direct3D() {
    Object_Destroyed();
}

HRESULT Direct3D::QueryInterface(REFIID riid, void** object) {
    Note_Call("QueryInterface");
    if (!object) {
        return E_POINTER;
    }
    if (riid == IID_IUnknown || riid == IID_IDirect3D8) {
        *object = static_cast<IDirect3D8*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Direct3D::AddRef() {
    return ++count_;
}

ULONG Direct3D::Release() {
    // A release with no references left is reported and does nothing, so the object is never
    // deleted twice.
    if (count_ == 0) {
        Violation("IDirect3D8::Release of an object already released");
        return 0;
    }
    ULONG count = --count_;
    // The count is copied before delete, because the members are gone afterwards.
    if (count == 0) {
        delete this;
    }
    return count;
}

const D3D8AdapterDescription* Direct3D::Adapter(UINT adapter) const {
    // Returns null for any index past the adapter list; the public methods use this as their
    // bounds check.
    return adapter < adapters_.size() ? &adapters_[adapter] : nullptr;
}

// Does no bounds check, so callers must pass an index that Adapter() accepts. The stored caps are
// kept, but the ordinal and the HAL device type are always filled in.
D3DCAPS8 Direct3D::Caps_Of(UINT adapter) const {
    D3DCAPS8 caps = adapters_[adapter].caps;
    caps.AdapterOrdinal = adapter;
    caps.DeviceType = D3DDEVTYPE_HAL;
    return caps;
}

HRESULT Direct3D::RegisterSoftwareDevice(void* initialize_function) {
    Note_Call("RegisterSoftwareDevice", {Arg(initialize_function)});
    // Software devices cannot be registered; the call is only recorded.
    return D3DERR_INVALIDCALL;
}

UINT Direct3D::GetAdapterCount() {
    Note_Call("GetAdapterCount");
    return static_cast<UINT>(adapters_.size());
}

HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD flags,
                                       D3DADAPTER_IDENTIFIER8* identifier) {
    Note_Call("GetAdapterIdentifier", {adapter, flags});
    if (!identifier) {
        return Violation("GetAdapterIdentifier without an identifier");
    }
    const D3D8AdapterDescription* description = Adapter(adapter);
    // Flags other than D3DENUM_NO_WHQL_LEVEL are refused, and an adapter whose identifier is
    // marked as failing refuses too.
    if (!description || (flags & ~D3DENUM_NO_WHQL_LEVEL) != 0 || description->failures.identifier) {
        return D3DERR_INVALIDCALL;
    }
    *identifier = description->identifier;
    // With that flag the returned identifier reports a WHQL level of 0 instead of the stored one.
    if (flags & D3DENUM_NO_WHQL_LEVEL) {
        identifier->WHQLLevel = 0;
    }
    return D3D_OK;
}

UINT Direct3D::GetAdapterModeCount(UINT adapter) {
    Note_Call("GetAdapterModeCount", {adapter});
    const D3D8AdapterDescription* description = Adapter(adapter);
    // An unknown adapter reports zero modes and not an error.
    return description ? static_cast<UINT>(description->modes.size()) : 0;
}

HRESULT Direct3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* display_mode) {
    Note_Call("EnumAdapterModes", {adapter, mode});
    if (!display_mode) {
        return Violation("EnumAdapterModes without a mode record");
    }
    const D3D8AdapterDescription* description = Adapter(adapter);
    if (!description || mode >= description->modes.size()) {
        return D3DERR_INVALIDCALL;
    }
    const std::vector<UINT>& failing = description->failures.mode_indices;
    // Modes listed as failing are refused even though they are in range, and the mode count still
    // includes them.
    if (std::find(failing.begin(), failing.end(), mode) != failing.end()) {
        return D3DERR_INVALIDCALL;
    }
    *display_mode = description->modes[mode];
    return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* display_mode) {
    Note_Call("GetAdapterDisplayMode", {adapter});
    if (!display_mode) {
        return Violation("GetAdapterDisplayMode without a mode record");
    }
    const D3D8AdapterDescription* description = Adapter(adapter);
    if (!description || description->failures.display_mode) {
        return D3DERR_INVALIDCALL;
    }
    *display_mode = description->desktop;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE check_type, D3DFORMAT display_format,
                                  D3DFORMAT back_buffer_format, BOOL windowed) {
    Note_Call("CheckDeviceType", {adapter, check_type, display_format, back_buffer_format,
                                  static_cast<uint64_t>(windowed)});
    const D3D8AdapterDescription* description = Adapter(adapter);
    if (!description) {
        return D3DERR_INVALIDCALL;
    }
    // Only HAL devices are offered; any other device type is reported as not available rather than
    // invalid.
    if (check_type != D3DDEVTYPE_HAL) {
        return D3DERR_NOTAVAILABLE;
    }
    // A windowed device must use the desktop's format.
    if (windowed && display_format != description->desktop.Format) {
        return D3DERR_NOTAVAILABLE;
    }
    if (!Is_Display_Format(*description, display_format) ||
        !D3D8_Has_Format(description->back_buffer_formats, back_buffer_format)) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE device_type, D3DFORMAT adapter_format,
                                    DWORD usage, D3DRESOURCETYPE resource_type,
                                    D3DFORMAT check_format) {
    Note_Call("CheckDeviceFormat",
              {adapter, device_type, adapter_format, usage, resource_type, check_format});
    const D3D8AdapterDescription* description = Adapter(adapter);
    if (!description) {
        return D3DERR_INVALIDCALL;
    }
    if (device_type != D3DDEVTYPE_HAL || !Is_Display_Format(*description, adapter_format)) {
        return D3DERR_NOTAVAILABLE;
    }
    switch (resource_type) {
    // Buffers accept only their fixed formats: vertex data for vertex buffers, and 16 or 32-bit
    // indices for index buffers.
    case D3DRTYPE_VERTEXBUFFER:
        return check_format == D3DFMT_VERTEXDATA ? D3D_OK : D3DERR_NOTAVAILABLE;
    case D3DRTYPE_INDEXBUFFER:
        return check_format == D3DFMT_INDEX16 || check_format == D3DFMT_INDEX32
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    // Volumes and volume textures are never available.
    case D3DRTYPE_VOLUME:
    case D3DRTYPE_VOLUMETEXTURE:
        return D3DERR_NOTAVAILABLE;
    case D3DRTYPE_CUBETEXTURE:
        // Cube textures need the cube map caps bit, and after that they are checked like plain
        // textures.
        if (!(description->caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP)) {
            return D3DERR_NOTAVAILABLE;
        }
        break;
    case D3DRTYPE_SURFACE:
    case D3DRTYPE_TEXTURE:
        break;
    // Resource types outside the handled ones are an invalid call, not just unavailable.
    default:
        return D3DERR_INVALIDCALL;
    }
    bool ok = true;
    // Depth-stencil usage wins over render-target usage. Depth surfaces are checked against the
    // depth list and depth textures against the depth texture list.
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
        ok = D3D8_Has_Format(resource_type == D3DRTYPE_SURFACE ? description->depth_formats
                                                               : description->depth_texture_formats,
                             check_format);
    } else if (usage & D3DUSAGE_RENDERTARGET) {
        ok = D3D8_Has_Format(description->render_target_formats, check_format);
    } else {
        // With no special usage, plain surfaces also accept any render target format, while
        // textures accept only texture formats.
        ok = D3D8_Has_Format(description->texture_formats, check_format) ||
             (resource_type == D3DRTYPE_SURFACE &&
              D3D8_Has_Format(description->render_target_formats, check_format));
    }
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE device_type,
                                             D3DFORMAT surface_format, BOOL windowed,
                                             D3DMULTISAMPLE_TYPE multi_sample_type) {
    Note_Call("CheckDeviceMultiSampleType", {adapter, device_type, surface_format,
                                             static_cast<uint64_t>(windowed), multi_sample_type});
    if (!Adapter(adapter)) {
        return D3DERR_INVALIDCALL;
    }
    // Multisampling is not offered: only D3DMULTISAMPLE_NONE on a HAL device passes.
    return device_type == D3DDEVTYPE_HAL && multi_sample_type == D3DMULTISAMPLE_NONE
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE device_type,
                                         D3DFORMAT adapter_format, D3DFORMAT render_target_format,
                                         D3DFORMAT depth_stencil_format) {
    Note_Call("CheckDepthStencilMatch",
              {adapter, device_type, adapter_format, render_target_format, depth_stencil_format});
    const D3D8AdapterDescription* description = Adapter(adapter);
    if (!description) {
        return D3DERR_INVALIDCALL;
    }
    // The depth format has to be a listed depth format and must also match the render target
    // format for this adapter.
    if (device_type != D3DDEVTYPE_HAL || !Is_Display_Format(*description, adapter_format) ||
        !D3D8_Has_Format(description->depth_formats, depth_stencil_format) ||
        !D3D8_Depth_Stencil_Matches(*description, render_target_format, depth_stencil_format)) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE device_type, D3DCAPS8* caps) {
    Note_Call("GetDeviceCaps", {adapter, device_type});
    if (!caps) {
        return Violation("GetDeviceCaps without a caps record");
    }
    const D3D8AdapterDescription* description = Adapter(adapter);
    if (!description || description->failures.caps) {
        return D3DERR_INVALIDCALL;
    }
    if (device_type != D3DDEVTYPE_HAL) {
        return D3DERR_NOTAVAILABLE;
    }
    *caps = Caps_Of(adapter);
    return D3D_OK;
}

HMONITOR Direct3D::GetAdapterMonitor(UINT adapter) {
    Note_Call("GetAdapterMonitor", {adapter});
    if (!Adapter(adapter)) {
        return nullptr;
    }
    // Each known adapter gets its own non-null handle value, made from its index.
    return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x4D00 + adapter));
}

namespace {

// A mode matches when the size agrees, the refresh rate agrees unless the request leaves it 0, and
// the back buffer format is either the mode's own format or the alpha form of an X8R8G8B8 or
// X1R5G5B5 mode.
bool Mode_Matches(const D3DDISPLAYMODE& mode, const D3DPRESENT_PARAMETERS& parameters) {
    if (mode.Width != parameters.BackBufferWidth || mode.Height != parameters.BackBufferHeight) {
        return false;
    }
    if (parameters.FullScreen_RefreshRateInHz != 0 &&
        mode.RefreshRate != parameters.FullScreen_RefreshRateInHz) {
        return false;
    }
    D3DFORMAT back = parameters.BackBufferFormat;
    return mode.Format == back || (mode.Format == D3DFMT_X8R8G8B8 && back == D3DFMT_A8R8G8B8) ||
           (mode.Format == D3DFMT_X1R5G5B5 && back == D3DFMT_A1R5G5B5);
}

bool Valid_Interval(UINT interval) {
    return interval == D3DPRESENT_INTERVAL_DEFAULT || interval == D3DPRESENT_INTERVAL_IMMEDIATE ||
           interval == D3DPRESENT_INTERVAL_ONE || interval == D3DPRESENT_INTERVAL_TWO ||
           interval == D3DPRESENT_INTERVAL_THREE || interval == D3DPRESENT_INTERVAL_FOUR;
}

} // namespace

// Checks the present parameters and fills in defaults in place: the client size and desktop format
// for windowed back buffers, and a back buffer count of 1 when the count is 0. Callers that must
// not change their own parameters on failure pass a copy.
HRESULT Direct3D::Check_Present_Parameters(UINT adapter, HWND focus_window,
                                           D3DPRESENT_PARAMETERS* parameters, bool for_device) {
    const D3D8AdapterDescription* description = Adapter(adapter);
    if (!description) {
        return D3DERR_INVALIDCALL;
    }
    D3DPRESENT_PARAMETERS& p = *parameters;
    // The device window falls back to the focus window, and one of the two is required.
    HWND window = p.hDeviceWindow ? p.hDeviceWindow : focus_window;
    if (!window) {
        return D3DERR_INVALIDCALL;
    }
    if (p.BackBufferCount > D3DPRESENT_BACK_BUFFERS_MAX) {
        return D3DERR_INVALIDCALL;
    }
    if (p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY_VSYNC) {
        return D3DERR_INVALIDCALL;
    }
    // A count of 0 means one back buffer; copy swap effects allow only one.
    UINT count = p.BackBufferCount == 0 ? 1 : p.BackBufferCount;
    if ((p.SwapEffect == D3DSWAPEFFECT_COPY || p.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC) &&
        count > 1) {
        return D3DERR_INVALIDCALL;
    }
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE) {
        return D3DERR_NOTAVAILABLE;
    }
    if ((p.Flags & ~D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0) {
        return D3DERR_INVALIDCALL;
    }
    if (!Valid_Interval(p.FullScreen_PresentationInterval)) {
        return D3DERR_INVALIDCALL;
    }
    if (p.Windowed) {
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
            // Only the sizes left at 0 are taken from the window's client area.
            UINT width = 0, height = 0;
            Client_Size(window, &width, &height);
            if (p.BackBufferWidth == 0) {
                p.BackBufferWidth = width;
            }
            if (p.BackBufferHeight == 0) {
                p.BackBufferHeight = height;
            }
        }
        if (p.BackBufferFormat == D3DFMT_UNKNOWN) {
            p.BackBufferFormat = description->desktop.Format;
        }
        // The refresh rate and the presentation interval belong to full screen only.
        if (p.FullScreen_RefreshRateInHz != 0 ||
            p.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT) {
            return D3DERR_INVALIDCALL;
        }
        // A window with an empty client area still leaves a zero size, so this check also covers
        // the filled-in values.
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0 ||
            !D3D8_Has_Format(description->back_buffer_formats, p.BackBufferFormat)) {
            return D3DERR_INVALIDCALL;
        }
    } else {
        // CreateDevice needs a focus window for full screen even when a device window is given.
        if (for_device && !focus_window) {
            return D3DERR_INVALIDCALL;
        }
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0 ||
            !D3D8_Has_Format(description->back_buffer_formats, p.BackBufferFormat)) {
            return D3DERR_INVALIDCALL;
        }
        bool found = false;
        // At least one listed mode has to match the size, rate and format asked for.
        for (const D3DDISPLAYMODE& mode : description->modes) {
            found = found || Mode_Matches(mode, p);
        }
        if (!found) {
            return D3DERR_INVALIDCALL;
        }
        UINT interval = p.FullScreen_PresentationInterval;
        UINT supported = description->caps.PresentationIntervals;
        // Caps reporting no intervals allow every interval; otherwise the interval's bit must be
        // in the caps.
        if (interval != D3DPRESENT_INTERVAL_DEFAULT && supported != 0 &&
            (supported & interval) == 0) {
            return D3DERR_INVALIDCALL;
        }
    }
    // A back buffer past what one resource may hold cannot be made.
    if (Surface_Bytes(p.BackBufferFormat, p.BackBufferWidth, p.BackBufferHeight) == 0) {
        // Surface_Bytes gives 0 when the surface cannot be made, and that is reported as a
        // shortage of video memory.
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    if (p.EnableAutoDepthStencil) {
        // The automatic depth format must be a depth format, be listed for the adapter and match
        // the back buffer format.
        if (!Is_Depth_Format(p.AutoDepthStencilFormat) ||
            !D3D8_Has_Format(description->depth_formats, p.AutoDepthStencilFormat) ||
            !D3D8_Depth_Stencil_Matches(*description, p.BackBufferFormat,
                                        p.AutoDepthStencilFormat)) {
            return D3DERR_INVALIDCALL;
        }
    }
    // The back buffer count is written back only when every check has passed.
    p.BackBufferCount = count;
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE device_type, HWND focus_window,
                               DWORD behavior_flags, D3DPRESENT_PARAMETERS* parameters,
                               IDirect3DDevice8** returned_device) {
    Note_Call("CreateDevice", {adapter, device_type, Arg(focus_window), behavior_flags});
    if (!returned_device) {
        return Violation("CreateDevice without a place for the device");
    }
    *returned_device = nullptr;
    if (!parameters) {
        return Violation("CreateDevice without present parameters");
    }
    const D3D8AdapterDescription* description = Adapter(adapter);
    if (!description) {
        return D3DERR_INVALIDCALL;
    }
    if (device_type != D3DDEVTYPE_HAL) {
        return D3DERR_NOTAVAILABLE;
    }
    DWORD processing =
        behavior_flags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                          D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
    // Exactly one processing mode must be given: none, or two at once, is invalid.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    bool hardware_tnl = (description->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && !hardware_tnl) {
        return D3DERR_INVALIDCALL;
    }
    // A pure device requires hardware processing and the pure-device caps bit.
    if ((behavior_flags & D3DCREATE_PUREDEVICE) &&
        (processing != D3DCREATE_HARDWARE_VERTEXPROCESSING ||
         !(description->caps.DevCaps & D3DDEVCAPS_PUREDEVICE))) {
        return D3DERR_INVALIDCALL;
    }

    HRESULT failure = D3D_OK;
    // A forced failure for this call comes before the per-adapter counter and returns its own
    // result.
    if (Take_Failure(FailPoint::CreateDevice, &failure)) {
        return failure;
    }
    // The counter is read by reference so the decrement persists. A positive count fails that many
    // calls and then stops: with 2, the first two calls fail and the third goes on. A negative
    // count is never decremented, so every call fails.
    int& left = create_failures_left_[adapter];
    if (left != 0 && FAILED(description->failures.create_device_result)) {
        if (left > 0) {
            --left;
        }
        return description->failures.create_device_result;
    }

    // The parameters are checked on a copy; the caller's record is updated only when the device is
    // actually made.
    D3DPRESENT_PARAMETERS checked = *parameters;
    HRESULT result = Check_Present_Parameters(adapter, focus_window, &checked, true);
    if (FAILED(result)) {
        return result;
    }
    if (checked.EnableAutoDepthStencil) {
        // Depth formats listed as refused fail as a shortage of video memory, after the parameter
        // checks have passed.
        const std::vector<D3DFORMAT>& refused = description->failures.create_device_depth_formats;
        if (std::find(refused.begin(), refused.end(), checked.AutoDepthStencilFormat) !=
            refused.end()) {
            return D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    // The memory needed is the back buffer pitch times the height times the number of back
    // buffers, plus one depth surface at the back buffer size, in 64 bits to avoid overflow. If
    // the pitch is 2560, a 480-row buffer with two back buffers needs 2560*480*2 = 2,457,600
    // bytes.
    unsigned long long bytes = static_cast<unsigned long long>(Format_Pitch(
                                   checked.BackBufferFormat, checked.BackBufferWidth)) *
                               checked.BackBufferHeight * checked.BackBufferCount;
    if (checked.EnableAutoDepthStencil) {
        bytes += static_cast<unsigned long long>(
                     Format_Pitch(checked.AutoDepthStencilFormat, checked.BackBufferWidth)) *
                 checked.BackBufferHeight;
    }
    unsigned long long budget = description->video_memory;
    unsigned long long override_bytes = 0;
    // An override replaces the adapter's video memory as the budget.
    if (Budget_Override(&override_bytes)) {
        budget = override_bytes;
    }
    // A budget of 0 sets no limit.
    if (budget != 0 && bytes > budget) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }

    *parameters = checked;
    *returned_device = new Device(this, adapter, focus_window, behavior_flags, checked);
    return D3D_OK;
}

} // namespace d3d8core

IDirect3D8* Direct3DCreate8(UINT sdk_version) {
    d3d8core::Note_Call("Direct3DCreate8", {sdk_version});
    HRESULT ignored = D3D_OK;
    // A forced failure makes creation return null before the SDK version is checked; its result
    // code is not used.
    if (d3d8core::Take_Failure(d3d8core::FailPoint::Direct3DCreate, &ignored)) {
        return nullptr;
    }
    // Only the exact SDK version the headers define is accepted.
    if (sdk_version != D3D_SDK_VERSION) {
        return nullptr;
    }
    return new d3d8core::Direct3D();
}
