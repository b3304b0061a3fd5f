#pragma once
// OV3D started on the stand-in's software card at 640 x 480 with the program's hooks and the
// stand-in's pixels and test instrumentation off, so that a benchmark measures the engine's work
// and the calls it makes.
// Shut down and the stand-in reset when it goes.

#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8_test_control.h"
#include "engine/ov3d.h"
#include "tests/support/render_hooks.h"

class SoftwareCardOV3D {
public:
    SoftwareCardOV3D() {
        d3d8core::Reset_Stand_In();
        d3d8core::Set_Instrumented(false);
        d3d8core::Set_Pixels_Off(true);
        test_support::Install_Render_Hooks();
        D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
        adapter.modes = {D3DDISPLAYMODE{640, 480, 60, D3DFMT_X8R8G8B8}};
        adapter.desktop = D3DDISPLAYMODE{640, 480, 60, D3DFMT_X8R8G8B8};
        D3D8_Set_Adapters({adapter});
        HWND window = reinterpret_cast<HWND>(&Window_Marker);
        Ready = OV3D::Init(window) == OV3D::RESULT_OK &&
                OV3D::Select_Device_By_Name(adapter.identifier.Description, 640, 480, 32, 1,
                                            false) == OV3D::RESULT_OK;
    }
    ~SoftwareCardOV3D() {
        OV3D::Shutdown();
        d3d8core::Set_Pixels_Off(false);
        d3d8core::Reset_Stand_In();
        D3D8_Reload_Adapters();
    }
    SoftwareCardOV3D(const SoftwareCardOV3D&) = delete;
    SoftwareCardOV3D& operator=(const SoftwareCardOV3D&) = delete;

    // False when the card could not be selected.
    bool Ready = false;

private:
    static inline int Window_Marker = 0;
};
