#pragma once
// The device layer started on the stand-in's software card at one display mode, with the mesh
// library's device hooks installed.

#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8_test_control.h"
#include "device/wrapper/d3d8_library.h"
#include "device/wrapper/dx8_window.h"
#include "device/wrapper/dx8_wrapper.h"
#include "meshes/mesh_hooks.h"

// False when the device could not be selected.
inline bool Start_Software_Card_Device(HWND window, int width, int height) {
    d3d8core::Reset_Stand_In();
    Install_Mesh_Hooks();
    D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
    adapter.modes = {D3DDISPLAYMODE{UINT(width), UINT(height), 60, D3DFMT_X8R8G8B8}};
    adapter.desktop = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    D3D8Library::Restore_Defaults();
    DX8Window::Forget(window);
    D3D8_Set_Adapters({adapter});
    DX8Wrapper::Init_Format_Tables();
    return DX8Wrapper::Init(window) &&
           DX8Wrapper::Select_Device_By_Name(adapter.identifier.Description, width, height, 32, 1,
                                             false);
}
