/*
 * Brackets each frame with scene calls, presents the back buffer and recovers from a lost device.
 * End_Scene presents through Count_Present, which keeps DeviceLost and PresentsSinceReset current.
 * Realign_Flip_Chain reads that count to issue extra presents in full-screen mode. End_Scene ends
 * by unbinding buffers and dropping stage textures and the material, so each frame must bind its
 * own.
 */
#include "device/browser/page_host_client.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/profiler/profiler.h"
#include "win32/system/time.h"

void DX8Wrapper::Begin_Scene() {
    PageHostClient::On_Begin_Scene();
    if (D3DDevice != nullptr) {
        D3DDevice->BeginScene();
        Count_DX8_Call();
    }
}

// A failed present marks the device lost, and only successful presents count toward the flip-chain
// position.
void DX8Wrapper::Count_Present(HRESULT result) {
    if (SUCCEEDED(result)) {
        DeviceLost = false;
        ++PresentsSinceReset;
    } else {
        DeviceLost = true;
    }
}

void DX8Wrapper::End_Scene(bool present) {
    if (D3DDevice == nullptr) {
        return;
    }
    D3DDevice->EndScene();
    Count_DX8_Call();
    PageHostClient::On_End_Scene(0);

    if (present) {
        const bool profiling = ProfilerClass::Is_Profiling_Enabled();
        if (profiling) {
            ProfilerClass::Enter_Section("DX8Device::Present()");
        }
        const HRESULT result = D3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
        Count_DX8_Call();
        if (profiling) {
            ProfilerClass::Leave_Section();
        }
        Count_Present(result);
        if (FAILED(result)) {
            Log_DX8_Error(result);
            if (result == D3DERR_DEVICELOST) {
                // A lost device that can be reset is reset at once. One that cannot be reset yet
                // is left alone for a 200 ms pause.
                if (D3DDevice->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) {
                    Run_Reset_Sequence();
                } else {
                    Sleep(200);
                }
            }
        }
    }

    // Every frame starts with nothing bound but the persistent states.
    Set_Vertex_Buffer(nullptr, 0);
    Set_Index_Buffer(nullptr, 0);
    Release_Stage_Textures_And_Material();
}

void DX8Wrapper::Realign_Flip_Chain() {
    if (IsWindowed || D3DDevice == nullptr) {
        return;
    }
    const int chain = static_cast<int>(PresentParameters.BackBufferCount) + 1;
    // This is the number of presents needed to bring the count to a multiple of the chain length:
    // with two back buffers (chain 3) and 7 presents, 7 % 3 = 1, so 2 more are issued.
    int remaining = (chain - (PresentsSinceReset % chain)) % chain;
    int resets = 0;
    // Every pass uses up one of the remaining presents, whether it presented or reset, and at most
    // three resets are tried.
    while (remaining > 0 && resets < 3) {
        const HRESULT level = D3DDevice->TestCooperativeLevel();
        if (SUCCEEDED(level)) {
            const HRESULT result = D3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
            Count_DX8_Call();
            Count_Present(result);
        } else if (level == D3DERR_DEVICELOST) {
            DeviceLost = true;
            return;
        } else {
            DeviceLost = false;
            if (level == D3DERR_DEVICENOTRESET) {
                Run_Reset_Sequence();
                ++resets;
            }
        }
        --remaining;
    }
}
