#pragma once
// Creation of a device object that fails releases idle textures and the mesh renderer's cached
// buffers and tries exactly once more.

#include "d3d8/d3d8.h"

// Unloads idle textures (unused for 5000 ms) and drops the cached mesh buffers.
void Release_Idle_Resources_For_Retry();

// Runs `create` (returning an HRESULT); when `retry_on` says the failure is worth it, frees
// what is idle and runs it once more. The last result is returned.
template <typename Create, typename RetryOn>
HRESULT Create_With_Idle_Release(Create create, RetryOn retry_on) {
    HRESULT result = create();
    if (SUCCEEDED(result) || !retry_on(result)) {
        return result;
    }
    Release_Idle_Resources_For_Retry();
    return create();
}
