/*
 * Chooses an adapter and display settings, then rebuilds the device on them. Select_Device merges
 * its arguments into the stored resolution, bit depth and windowed flag, fills the present
 * parameters, and calls Apply_Window_Mode, which styles the window and picks back-buffer and depth
 * formats through Find_Fullscreen_Format, Find_Display_Mode and Find_Depth_Format, all querying
 * the adapter of the current device. Selection by name, the first-working search and the step to
 * the next adapter all end in Select_Device. The old device is dropped only after the formats are
 * settled.
 */
#include "device/wrapper/dx8_window.h"
#include "device/wrapper/dx8_wrapper.h"

// Each argument of -1 keeps the stored value, and the first call with index -1 takes adapter 0.
// The stored settings change even when the call then returns false. Example: with adapter 2
// current, Select_Device(-1, 800, -1, -1, -1, false) keeps adapter 2 and changes only the width to
// 800.
bool DX8Wrapper::Select_Device(int index, int width, int height, int bits, int windowed,
                               bool resize_window) {
    if (CurrentDeviceIndex == -1) {
        CurrentDeviceIndex = (index == -1) ? 0 : index;
    } else if (index != -1) {
        CurrentDeviceIndex = index;
    }
    if (width != -1) {
        ResolutionWidth = width;
    }
    if (height != -1) {
        ResolutionHeight = height;
    }
    if (bits != -1) {
        BitDepth = bits;
    }
    Set_Screen_Rect_To_Resolution();
    if (windowed != -1) {
        IsWindowed = windowed != 0;
    }

    // An index outside the list names no adapter at all.
    if (D3DInterface == nullptr || CurrentDeviceIndex < 0 ||
        CurrentDeviceIndex >= DeviceDescriptions.Get_Count()) {
        return false;
    }

    // Zeroing drops every format of an earlier select; the depth format starts as D3DFMT_UNKNOWN,
    // which the fallback below tests for.
    PresentParameters = D3DPRESENT_PARAMETERS{};
    PresentParameters.BackBufferWidth = static_cast<UINT>(ResolutionWidth);
    PresentParameters.BackBufferHeight = static_cast<UINT>(ResolutionHeight);
    PresentParameters.BackBufferCount = IsWindowed ? 1 : 2;
    PresentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    PresentParameters.SwapEffect = IsWindowed ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_FLIP;
    PresentParameters.hDeviceWindow = Window;
    PresentParameters.Windowed = IsWindowed ? TRUE : FALSE;
    PresentParameters.EnableAutoDepthStencil = TRUE;

    DesktopMode = D3DDISPLAYMODE{};
    D3DInterface->GetAdapterDisplayMode(static_cast<UINT>(Adapter_Of_Current_Device()),
                                        &DesktopMode);
    PresentParameters.BackBufferFormat = DesktopMode.Format;

    if (!Apply_Window_Mode(resize_window)) {
        return false;
    }

    // Reached when no checked depth format was found: 32 bits takes D3DFMT_D32, any other depth
    // D3DFMT_D16, with no check against the adapter.
    if (PresentParameters.AutoDepthStencilFormat == D3DFMT_UNKNOWN) {
        PresentParameters.AutoDepthStencilFormat = BitDepth == 32 ? D3DFMT_D32 : D3DFMT_D16;
    }

    // A device that exists already goes first, with everything built on it; the window keeps
    // the place just given to it.
    Drop_Device();
    return Create_Device();
}

// Returns false only for a windowed desktop format outside the list below; full screen returns
// true even when no matching mode or depth format exists.
bool DX8Wrapper::Apply_Window_Mode(bool resize_window) {
    if (IsWindowed) {
        // A child window keeps its style and is resized only on request; a top-level window gets a
        // fixed caption style and is always resized.
        if ((DX8Window::Get_Style(Window) & WS_CHILD) == 0) {
            DX8Window::Set_Style(Window,
                                 WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
            resize_window = true;
        }
        // The windowed back buffer is the desktop format, so the bit depth follows it: X8R8G8B8
        // gives 32, R5G6B5 gives 16. Any format not listed fails the select.
        switch (DesktopMode.Format) {
        case D3DFMT_R8G8B8:
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            BitDepth = 32;
            break;
        case D3DFMT_R5G6B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
            BitDepth = 16;
            break;
        case D3DFMT_A8:
        case D3DFMT_P8:
        case D3DFMT_L8:
            BitDepth = 8;
            break;
        default:
            return false;
        }
        D3DFORMAT depth_format = D3DFMT_UNKNOWN;
        // Depth is checked with the desktop format as both adapter and target. A 32-bit desktop
        // with no match drops to an R5G6B5 back buffer and tries again; if that fails too, the
        // depth format stays unknown for the default in Select_Device.
        if (Find_Depth_Format(DesktopMode.Format, DesktopMode.Format, depth_format)) {
            PresentParameters.AutoDepthStencilFormat = depth_format;
        } else if (BitDepth == 32) {
            BitDepth = 16;
            PresentParameters.BackBufferFormat = D3DFMT_R5G6B5;
            if (Find_Depth_Format(D3DFMT_R5G6B5, D3DFMT_R5G6B5, depth_format)) {
                PresentParameters.AutoDepthStencilFormat = depth_format;
            }
        }
        // The client rect of the resolution is grown by frame, menu and extended style, so the
        // drawable area matches the back buffer.
        if (resize_window) {
            const DWORD style = DX8Window::Get_Style(Window);
            const RECT client = {0, 0, ResolutionWidth, ResolutionHeight};
            const RECT outer = win32::Adjust_Window_Rect(client, style, DX8Window::Has_Menu(Window),
                                                         DX8Window::Get_Ex_Style(Window));
            DX8Window::Set_Position(Window, false, 0, 0, outer.right - outer.left,
                                    outer.bottom - outer.top, SWP_NOCOPYBITS | SWP_SHOWWINDOW);
        }
        return true;
    }

    // Full screen takes a borderless popup covering the desktop mode. A failed format search
    // leaves the desktop format and unknown depth in place.
    DX8Window::Set_Style(Window, WS_POPUP);
    DX8Window::Set_Position(Window, true, 0, 0, static_cast<int>(DesktopMode.Width),
                            static_cast<int>(DesktopMode.Height), SWP_NOCOPYBITS | SWP_SHOWWINDOW);
    D3DFORMAT format = PresentParameters.BackBufferFormat;
    D3DFORMAT depth_format = PresentParameters.AutoDepthStencilFormat;
    Find_Fullscreen_Format(ResolutionWidth, ResolutionHeight, BitDepth, format, depth_format);
    PresentParameters.BackBufferFormat = format;
    PresentParameters.AutoDepthStencilFormat = depth_format;
    return true;
}

bool DX8Wrapper::Select_Device_By_Name(const char* name, int width, int height, int bits,
                                       int windowed, bool resize_window) {
    if (name == nullptr) {
        return false;
    }
    for (int i = 0; i < DeviceNames.Get_Count(); ++i) {
        if (DeviceNames[i] == name) {
            return Select_Device(i, width, height, bits, windowed, resize_window);
        }
    }
    return false;
}

// Keeps the stored resolution and depth and tries every adapter full screen first, then every
// adapter windowed, stopping at the first that creates a device.
bool DX8Wrapper::Select_First_Working_Device() {
    const int count = Get_Device_Count();
    for (int i = 0; i < count; ++i) {
        if (Select_Device(i, -1, -1, -1, 0, false)) {
            return true;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (Select_Device(i, -1, -1, -1, 1, false)) {
            return true;
        }
    }
    return false;
}

// Wraps around: with three adapters and adapter 2 current it selects 0, and with none chosen yet
// (-1) it selects 0.
bool DX8Wrapper::Select_Next_Device() {
    const int count = Get_Device_Count();
    if (count == 0) {
        return false;
    }
    return Select_Device((CurrentDeviceIndex + 1) % count, -1, -1, -1, -1, false);
}

// The bits argument is unused; the member BitDepth picks the list, 16 giving 16-bit formats and
// anything else 32-bit ones. The first format with an exact mode of that size wins, and the result
// then rests on its depth search alone, without trying later formats.
bool DX8Wrapper::Find_Fullscreen_Format(int width, int height, int /*bits*/, D3DFORMAT& format,
                                        D3DFORMAT& depth_format) {
    static constexpr D3DFORMAT FORMATS_16[] = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5};
    static constexpr D3DFORMAT FORMATS_32[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8};
    const D3DFORMAT* candidates = BitDepth == 16 ? FORMATS_16 : FORMATS_32;
    for (int i = 0; i < 3; ++i) {
        if (Find_Display_Mode(candidates[i], width, height)) {
            format = candidates[i];
            return Find_Depth_Format(format, format, depth_format);
        }
    }
    return false;
}

// Exact format, width and height only; refresh rate is not compared, and modes that fail to
// enumerate are skipped.
bool DX8Wrapper::Find_Display_Mode(D3DFORMAT format, int width, int height) {
    if (D3DInterface == nullptr) {
        return false;
    }
    const UINT adapter = static_cast<UINT>(Adapter_Of_Current_Device());
    const UINT count = D3DInterface->GetAdapterModeCount(adapter);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        if (FAILED(D3DInterface->EnumAdapterModes(adapter, i, &mode))) {
            continue;
        }
        if (mode.Format == format && static_cast<int>(mode.Width) == width &&
            static_cast<int>(mode.Height) == height) {
            return true;
        }
    }
    return false;
}

// Candidates run from widest to narrowest, so D32 is taken whenever the adapter accepts it;
// depth_format is left unchanged when none passes.
bool DX8Wrapper::Find_Depth_Format(D3DFORMAT adapter_format, D3DFORMAT target_format,
                                   D3DFORMAT& depth_format) {
    static constexpr D3DFORMAT CANDIDATES[] = {D3DFMT_D32,     D3DFMT_D24S8, D3DFMT_D24X8,
                                               D3DFMT_D24X4S4, D3DFMT_D16,   D3DFMT_D15S1};
    for (D3DFORMAT candidate : CANDIDATES) {
        if (Check_Depth_Format(adapter_format, target_format, candidate)) {
            depth_format = candidate;
            return true;
        }
    }
    return false;
}

// Both checks must pass: the format must be usable as a depth-stencil surface on the adapter
// format, and must match the render-target format.
bool DX8Wrapper::Check_Depth_Format(D3DFORMAT adapter_format, D3DFORMAT target_format,
                                    D3DFORMAT depth_format) {
    if (D3DInterface == nullptr) {
        return false;
    }
    const UINT adapter = static_cast<UINT>(Adapter_Of_Current_Device());
    if (FAILED(D3DInterface->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, adapter_format,
                                               D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                               depth_format))) {
        return false;
    }
    return SUCCEEDED(D3DInterface->CheckDepthStencilMatch(adapter, D3DDEVTYPE_HAL, adapter_format,
                                                          target_format, depth_format));
}
