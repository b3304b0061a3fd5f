#pragma once
// Simulated adapters built in code for the device-layer tests, and a fixture that starts the
// device layer on them, with the hooks of the libraries above installed as the program does, and
// records the device-resource hooks.

#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8_test_control.h"
#include "device/resource_hook_log.h"
#include "device/wrapper/d3d8_library.h"
#include "device/wrapper/dx8_window.h"
#include "device/wrapper/dx8_wrapper.h"
#include "support/render_hooks.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace device_test {

inline D3DDISPLAYMODE Mode(UINT width, UINT height, D3DFORMAT format, UINT rate = 60) {
    return D3DDISPLAYMODE{width, height, rate, format};
}

// A card of the device core's caps and formats with the given name and modes.
inline D3D8AdapterDescription Adapter(const char* name, std::vector<D3DDISPLAYMODE> modes,
                                      D3DFORMAT desktop = D3DFMT_X8R8G8B8) {
    D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
    std::memset(adapter.identifier.Description, 0, sizeof(adapter.identifier.Description));
    std::strncpy(adapter.identifier.Description, name, sizeof(adapter.identifier.Description) - 1);
    adapter.modes = std::move(modes);
    adapter.desktop = Mode(1024, 768, desktop);
    return adapter;
}

inline D3D8AdapterDescription Standard_Adapter(const char* name) {
    return Adapter(name, {Mode(640, 480, D3DFMT_R5G6B5), Mode(640, 480, D3DFMT_X8R8G8B8),
                          Mode(800, 600, D3DFMT_R5G6B5), Mode(800, 600, D3DFMT_X8R8G8B8),
                          Mode(1024, 768, D3DFMT_R5G6B5), Mode(1024, 768, D3DFMT_X8R8G8B8),
                          Mode(1280, 1024, D3DFMT_R5G6B5), Mode(1280, 1024, D3DFMT_X8R8G8B8)});
}

inline HWND Test_Window() {
    static int marker = 0;
    return reinterpret_cast<HWND>(&marker);
}

// Starts the device layer on the given adapters and records every hook by name.
class DeviceLayerTest : public ::testing::Test {
protected:
    void Start(std::vector<D3D8AdapterDescription> adapters) {
        D3D8_Set_Adapters(std::move(adapters));
        DX8Wrapper::Init_Format_Tables();
        ASSERT_TRUE(DX8Wrapper::Init(Test_Window()));
    }

    void SetUp() override {
        d3d8core::Reset_Stand_In();
        // Calls the debug runtime would refuse fail the test.
        d3d8core::Set_Strict(true);
        d3d8core::Set_Violation_Handler(
            [](const std::string& message) { ADD_FAILURE() << "Direct3D violation: " << message; });
        D3D8Library::Restore_Defaults();
        DX8Window::Forget(Test_Window());
        test_support::Install_Render_Hooks();
        ResourceHookLog::Install(
            [](const char* name, void* context) {
                static_cast<std::vector<std::string>*>(context)->push_back(name);
            },
            &Hooks);
    }

    void TearDown() override {
        DX8Wrapper::Shutdown();
        ResourceHookLog::Remove();
        D3D8Library::Restore_Defaults();
        d3d8core::Reset_Stand_In();
        D3D8_Reload_Adapters();
    }

    std::vector<std::string> Take_Hooks() {
        std::vector<std::string> hooks;
        hooks.swap(Hooks);
        return hooks;
    }

    std::vector<std::string> Hooks;
};

} // namespace device_test
