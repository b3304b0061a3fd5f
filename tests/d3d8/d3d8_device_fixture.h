#pragma once
// Fixture for tests of the Direct3D 8 device core: one known adapter, strict validation
// that turns a violation into a test failure, and a leak check at the end.

#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8.h"
#include "d3d8/d3d8_test_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace d3d8test {

inline HWND Fake_Window(uintptr_t id = 0x1000) {
    // Only a handle value to pass as a window; no window is ever made.
    return reinterpret_cast<HWND>(id);
}

// The built-in adapter: 1024 x 768 X8R8G8B8 desktop, the device core's caps and formats.
inline D3D8AdapterDescription Test_Adapter() {
    return D3D8_Builtin_Adapter();
}

inline D3DPRESENT_PARAMETERS Windowed_Parameters(UINT width = 320, UINT height = 240,
                                                 D3DFORMAT depth = D3DFMT_D24S8) {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = Fake_Window();
    p.Windowed = TRUE;
    // Passing D3DFMT_UNKNOWN as depth turns off the automatic depth-stencil buffer.
    p.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
    p.AutoDepthStencilFormat = depth;
    return p;
}

inline D3DPRESENT_PARAMETERS Full_Screen_Parameters(UINT width = 800, UINT height = 600,
                                                    D3DFORMAT format = D3DFMT_X8R8G8B8) {
    // Full-screen parameters reuse the windowed ones, including the D24S8 depth buffer, with two
    // back buffers and flip swapping.
    D3DPRESENT_PARAMETERS p = Windowed_Parameters(width, height);
    p.BackBufferFormat = format;
    p.BackBufferCount = 2;
    p.SwapEffect = D3DSWAPEFFECT_FLIP;
    p.Windowed = FALSE;
    return p;
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d8core::Reset_Stand_In();
        D3D8_Set_Adapters(Adapters());
        d3d8core::Set_Strict(true);
        d3d8core::Set_Violation_Handler([this](const std::string& message) {
            // While Violations_During is running, violations are only counted, not reported as
            // failures.
            if (expecting_violations_) {
                return;
            }
            ADD_FAILURE() << "Direct3D violation: " << message;
        });
        // The count is taken before Direct3DCreate8, so an IDirect3D8 that is not released also
        // shows up as a leak.
        live_at_start_ = d3d8core::Live_Objects();
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
    }

    void TearDown() override {
        if (device) {
            device->Release();
        }
        if (d3d) {
            d3d->Release();
        }
        EXPECT_EQ(d3d8core::Live_Objects(), live_at_start_) << "stand-in objects leaked";
        d3d8core::Reset_Stand_In();
    }

    // Tests that need other adapters override this; the default is the single built-in adapter.
    virtual std::vector<D3D8AdapterDescription> Adapters() { return {Test_Adapter()}; }

    HRESULT Create(D3DPRESENT_PARAMETERS parameters,
                   DWORD behavior = D3DCREATE_MIXED_VERTEXPROCESSING) {
        // CreateDevice is given a pointer to this member, so the parameters it received stay
        // readable after the call.
        parameters_ = parameters;
        return d3d->CreateDevice(0, D3DDEVTYPE_HAL, Fake_Window(), behavior, &parameters_, &device);
    }

    void Create_Windowed(UINT width = 320, UINT height = 240) {
        ASSERT_EQ(Create(Windowed_Parameters(width, height)), D3D_OK);
        ASSERT_NE(device, nullptr);
    }

    // Runs `action` expecting violations; returns how many it produced.
    template <class Action> size_t Violations_During(Action&& action) {
        // The result is the change in the global violation count across the action.
        size_t before = d3d8core::Violation_Count();
        expecting_violations_ = true;
        action();
        expecting_violations_ = false;
        return d3d8core::Violation_Count() - before;
    }

    // Dereferences the state of device, so a device must have been created first.
    const d3d8core::DeviceState& State() { return *d3d8core::State(device); }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    D3DPRESENT_PARAMETERS parameters_{};

private:
    int live_at_start_ = 0;
    bool expecting_violations_ = false;
};

} // namespace d3d8test
