/*
 * Loads the Direct3D 8 run time, creates its interface and builds the list of display devices the
 * rest of the wrapper selects from. Init resets the caches and the mode to defaults, loads the
 * library, calls Direct3DCreate8 and then Enumerate_Devices; Shutdown undoes this in reverse,
 * releasing the device, the interface and the library. DeviceNames and DeviceDescriptions are
 * filled together, so one index names and describes one device, and a device index is a position
 * in that list, not an adapter ordinal. The current device index starts at -1, meaning none
 * chosen.
 */
#include "device/wrapper/dx8_wrapper.h"

#include "d3dx8/d3dx8.h"
#include "device/caps/device_caps.h"
#include "device/wrapper/d3d8_library.h"
#include "win32/threads/threads.h"

#include <cstring>

// ---- Static state -----------------------------------------------------------------------------

void* DX8Wrapper::D3DLibrary = nullptr;
IDirect3D8* (*DX8Wrapper::D3DCreateFunction)(UINT) = nullptr;
IDirect3D8* DX8Wrapper::D3DInterface = nullptr;
IDirect3DDevice8* DX8Wrapper::D3DDevice = nullptr;
bool DX8Wrapper::Initialized = false;
HWND DX8Wrapper::Window = nullptr;
DWORD DX8Wrapper::MainThreadId = 0;
// -1 means no device chosen; otherwise a position in DeviceDescriptions.
int DX8Wrapper::CurrentDeviceIndex = -1;
int DX8Wrapper::ResolutionWidth = 800;
int DX8Wrapper::ResolutionHeight = 600;
int DX8Wrapper::BitDepth = 32;
bool DX8Wrapper::IsWindowed = false;
int DX8Wrapper::TextureBitDepth = 16;
D3DPRESENT_PARAMETERS DX8Wrapper::PresentParameters = {};
D3DDISPLAYMODE DX8Wrapper::DesktopMode = {};
DWORD DX8Wrapper::BehaviorFlags = 0;
D3DADAPTER_IDENTIFIER8 DX8Wrapper::CurrentAdapterIdentifier = {};
DeviceCapsClass* DX8Wrapper::CurrentCaps = nullptr;
bool DX8Wrapper::DeviceLost = false;
int DX8Wrapper::PresentsSinceReset = 0;

GrowArrayClass<PooledStringClass> DX8Wrapper::DeviceNames;
GrowArrayClass<DisplayDeviceInfoClass> DX8Wrapper::DeviceDescriptions;

// ---- Start-up and shut-down -------------------------------------------------------------------

bool DX8Wrapper::Init(HWND window, bool lite) {
    // A second Init tears the first one down fully before starting again.
    if (Initialized) {
        Shutdown();
    }
    // Drops the cached texture references before the marker fill below; transforms, lights and
    // shaders are not reset by this call.
    Clear_Caches();

    Window = window;
    MainThreadId = GetCurrentThreadId();
    CurrentDeviceIndex = -1;
    ResolutionWidth = 800;
    ResolutionHeight = 600;
    // Tells the 2D layer about the 800 by 600 screen through its hook, when one is registered.
    Set_Screen_Rect_To_Resolution();
    BitDepth = 32;

    Fill_State_Caches_With_Marker();
    IsWindowed = false;
    D3DInterface = nullptr;
    D3DDevice = nullptr;
    Reset_Statistics();
    ShaderReapply = true;
    DepthRenderTarget = nullptr;

    // A lite start stops here: no library is loaded and Initialized stays false, yet true is
    // returned.
    if (lite) {
        return true;
    }

    D3DLibrary = D3D8Library::Load_Library("D3D8.DLL");
    if (D3DLibrary == nullptr) {
        return false;
    }
    // The entry point is looked up by name; if it is missing or returns null, the library is freed
    // and every field set so far goes back to null.
    D3DCreateFunction = D3D8Library::Get_Proc_Address(D3DLibrary, "Direct3DCreate8");
    if (D3DCreateFunction != nullptr) {
        D3DInterface = D3DCreateFunction(D3D_SDK_VERSION);
    }
    if (D3DInterface == nullptr) {
        D3DCreateFunction = nullptr;
        D3D8Library::Free_Library(D3DLibrary);
        D3DLibrary = nullptr;
        return false;
    }

    Initialized = true;
    Enumerate_Devices();
    return true;
}

void DX8Wrapper::Run_Hook(void (*hook)()) {
    if (hook != nullptr) {
        hook();
    }
}

void DX8Wrapper::Set_Screen_Rect_To_Resolution() {
    if (ResourceHooks.Set_Screen_Rect != nullptr) {
        ResourceHooks.Set_Screen_Rect(0.0f, 0.0f, static_cast<float>(ResolutionWidth),
                                      static_cast<float>(ResolutionHeight));
    }
}

void DX8Wrapper::Shutdown() {
    // The default render target is put back before the device goes, then the interface is
    // released, and the library is freed last because the interfaces' code lives in it.
    if (D3DDevice != nullptr) {
        Set_Render_Target(nullptr);
        Release_Device();
    }
    if (D3DInterface != nullptr) {
        D3DInterface->Release();
        D3DInterface = nullptr;
    }
    DeviceNames.Clear();
    DeviceDescriptions.Clear();
    if (D3DLibrary != nullptr) {
        D3D8Library::Free_Library(D3DLibrary);
        D3DLibrary = nullptr;
    }
    D3DCreateFunction = nullptr;
    CurrentDeviceIndex = -1;
    Initialized = false;
}

void DX8Wrapper::Enumerate_Devices() {
    DeviceNames.Clear();
    DeviceDescriptions.Clear();
    DeviceDescriptions.Set_Growth_Step(10);
    if (D3DInterface == nullptr) {
        return;
    }

    const UINT adapter_count = D3DInterface->GetAdapterCount();
    for (UINT adapter = 0; adapter < adapter_count; ++adapter) {
        D3DADAPTER_IDENTIFIER8 identifier{};
        if (FAILED(
                D3DInterface->GetAdapterIdentifier(adapter, D3DENUM_NO_WHQL_LEVEL, &identifier))) {
            continue;
        }

        DisplayDeviceInfoClass record;
        record.Set_Text(DisplayDeviceInfoClass::TEXT_DEVICE_NAME, identifier.Description);
        record.Set_Text(DisplayDeviceInfoClass::TEXT_DRIVER_NAME, identifier.Driver);
        PooledStringClass version;
        DisplayDeviceInfoClass::Format_Driver_Version(identifier.DriverVersion, version);
        record.Set_Text(DisplayDeviceInfoClass::TEXT_DRIVER_VERSION, version);
        record.Adapter_Ordinal = static_cast<int>(adapter);

        // A failing read leaves the caps zeroed: nothing supported.
        record.Caps = D3DCAPS8{};
        D3DInterface->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &record.Caps);
        D3DInterface->GetAdapterIdentifier(adapter, D3DENUM_NO_WHQL_LEVEL, &record.Identifier);

        // Only the per-card screen-size limit of this object is used here.
        DeviceCapsClass caps(D3DInterface, record.Caps, TF_UNKNOWN, record.Identifier);

        record.Resolutions.Clear();
        const UINT mode_count = D3DInterface->GetAdapterModeCount(adapter);
        for (UINT mode_index = 0; mode_index < mode_count; ++mode_index) {
            D3DDISPLAYMODE mode{};
            if (FAILED(D3DInterface->EnumAdapterModes(adapter, mode_index, &mode))) {
                continue;
            }
            int bits = 0;
            // Only 16- and 32-bit display formats are listed; 24-bit R8G8B8 counts as 32, and any
            // other format is skipped.
            switch (mode.Format) {
            case D3DFMT_R8G8B8:
            case D3DFMT_A8R8G8B8:
            case D3DFMT_X8R8G8B8:
                bits = 32;
                break;
            case D3DFMT_R5G6B5:
            case D3DFMT_X1R5G5B5:
                bits = 16;
                break;
            default:
                continue;
            }
            const int width = static_cast<int>(mode.Width);
            const int height = static_cast<int>(mode.Height);
            if (!caps.Is_Resolution_Allowed(width, height)) {
                continue;
            }
            const ResolutionEntryClass entry(width, height, bits);
            // Modes that differ only in refresh rate give equal entries, and only the first is
            // kept. Example: 1024x768 X8R8G8B8 reported at 60 and at 75 Hz is listed once as
            // 1024x768 at 32 bits.
            if (record.Resolutions.Find(entry) >= 0) {
                continue;
            }
            record.Resolutions.Add(entry);
        }

        // An adapter with no usable mode is left out of both lists, so positions and adapter
        // ordinals can differ: if adapter 0 has none, device 0 is adapter 1.
        if (record.Resolutions.Get_Count() > 0) {
            DeviceNames.Add(record.Get_Device_Name());
            DeviceDescriptions.Add(record);
        }
    }
}

// ---- Device list and queries ------------------------------------------------------------------

int DX8Wrapper::Get_Device_Count() {
    return DeviceNames.Get_Count();
}

const DisplayDeviceInfoClass* DX8Wrapper::Get_Device_Info(int index) {
    const int count = DeviceDescriptions.Get_Count();
    // -1 makes device 0 current as a side effect when nothing is chosen yet; an empty list leaves
    // it at -1 and gives null.
    if (index == -1) {
        if (CurrentDeviceIndex == -1 && count > 0) {
            CurrentDeviceIndex = 0;
        }
        index = CurrentDeviceIndex;
    }
    if (index < 0 || index >= count) {
        return nullptr;
    }
    return &DeviceDescriptions[index];
}

const char* DX8Wrapper::Get_Device_Name(int index) {
    const int count = DeviceNames.Get_Count();
    // No device at all, or no device selected (-1): no name rather than a read outside the list.
    if (count == 0 || index < 0) {
        return "";
    }
    // Example: with 3 devices, index 4 names device 1.
    return DeviceNames[index % count];
}

void DX8Wrapper::Query_Resolution(int& width, int& height, int& bits, bool& windowed) {
    width = ResolutionWidth;
    height = ResolutionHeight;
    bits = BitDepth;
    windowed = IsWindowed;
}

void DX8Wrapper::Query_Target_Resolution(int& width, int& height, int& bits, bool& windowed) {
    Query_Resolution(width, height, bits, windowed);
    // Only the size comes from the render-target surface; bits and windowed stay those of the
    // display mode, and a failing GetDesc keeps the display size.
    if (CurrentRenderTarget != nullptr) {
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(CurrentRenderTarget->GetDesc(&desc))) {
            width = static_cast<int>(desc.Width);
            height = static_cast<int>(desc.Height);
        }
    }
}

void DX8Wrapper::Log_DX8_Error(HRESULT result) {
    char text[256] = {};
    D3DXGetErrorStringA(result, text, sizeof(text));
    // The text is fetched for a debugger to look at; nothing is shown or stored.
    (void)text;
}

int DX8Wrapper::Adapter_Of_Current_Device() {
    // Outside the list the index itself is returned, so with no device chosen the result is -1.
    if (CurrentDeviceIndex >= 0 && CurrentDeviceIndex < DeviceDescriptions.Get_Count()) {
        return DeviceDescriptions[CurrentDeviceIndex].Adapter_Ordinal;
    }
    return CurrentDeviceIndex;
}
