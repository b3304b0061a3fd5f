/*
 * Keeps a copy of each Direct3D state the wrapper has set, so every Set_DX8_ call compares with
 * the cache and reaches the device only on a change, counting what gets through in per-frame
 * statistics. Invalidate_State_Caches writes the STATE_UNKNOWN marker over the state tables,
 * transforms and shaders after a device creation or reset, so the next ordinary value is sent.
 * Clear_Caches zeroes the tables and drops the texture references the stage cache holds. The cache
 * updates and the counters rise even when no device exists. Begin_Statistics_Frame and
 * End_Statistics_Frame bracket a frame: counting goes into CurrentFrame and the getters read
 * LastFrame.
 */
#include "device/caps/device_caps.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/refcount/ref_counted.h"

#include <cstring>

DWORD DX8Wrapper::RenderStates[RENDER_STATE_COUNT] = {};
DWORD DX8Wrapper::TextureStageStates[MAX_TEXTURE_STAGES][STAGE_STATE_COUNT] = {};
D3DMATRIX DX8Wrapper::Transforms[TRANSFORM_COUNT] = {};
bool DX8Wrapper::LightEnabled[DeviceStateBlock::LIGHT_COUNT] = {};
// Each non-null entry holds one reference, released in this file by Forget_Bound_Textures and
// Clear_Stage_Texture_Direct.
IDirect3DBaseTexture8* DX8Wrapper::BoundTextures[MAX_TEXTURE_STAGES] = {};
DWORD DX8Wrapper::CurrentVertexShader = 0;
DWORD DX8Wrapper::CurrentPixelShader = 0;
float DX8Wrapper::VertexShaderConstants[D3D8_VERTEX_SHADER_CONSTANTS][4] = {};
float DX8Wrapper::PixelShaderConstants[PIXEL_SHADER_CONSTANTS][4] = {};
float DX8Wrapper::ProjectionRange[2] = {};
bool DX8Wrapper::ShaderReapply = true;
DeviceStateBlock DX8Wrapper::PendingState;
DX8Wrapper::CounterSet DX8Wrapper::CurrentFrame;
DX8Wrapper::CounterSet DX8Wrapper::LastFrame;

namespace {

// The stage cache's references go; the device keeps what it has bound.
void Forget_Bound_Textures(IDirect3DBaseTexture8* (&bound)[DX8Wrapper::MAX_TEXTURE_STAGES]) {
    // Release then null, so a second call finds nothing left to release.
    for (IDirect3DBaseTexture8*& texture : bound) {
        if (texture != nullptr) {
            texture->Release();
            texture = nullptr;
        }
    }
}

} // namespace

void DX8Wrapper::Clear_Caches() {
    Forget_Bound_Textures(BoundTextures);
    // Zeroed here; Init then overwrites these two tables with the marker so that its first sets
    // reach the device.
    std::memset(RenderStates, 0, sizeof(RenderStates));
    std::memset(TextureStageStates, 0, sizeof(TextureStageStates));
    Zero_Shader_Constant_Caches();
    PendingState.Release_References();
    PendingState.Clear();
}

void DX8Wrapper::Fill_State_Caches_With_Marker() {
    for (DWORD& value : RenderStates) {
        value = STATE_UNKNOWN;
    }
    for (auto& stage : TextureStageStates) {
        for (DWORD& value : stage) {
            value = STATE_UNKNOWN;
        }
    }
}

void DX8Wrapper::Zero_Shader_Constant_Caches() {
    std::memset(VertexShaderConstants, 0, sizeof(VertexShaderConstants));
    std::memset(PixelShaderConstants, 0, sizeof(PixelShaderConstants));
}

void DX8Wrapper::Invalidate_State_Caches() {
    Fill_State_Caches_With_Marker();
    ShaderReapply = true;
    // The device's own defaults after a creation or reset differ from what was cached: mark the
    // transforms and shaders unknown too, and note that no light is on and no texture bound.
    for (D3DMATRIX& matrix : Transforms) {
        // A D3DMATRIX is 16 floats; putting the marker's bits into each word makes the memcmp in
        // Set_DX8_Transform differ from any matrix not made of that same pattern, so the first
        // transform of each type after a reset is sent.
        DWORD* words = reinterpret_cast<DWORD*>(&matrix);
        for (int i = 0; i < 16; ++i) {
            words[i] = STATE_UNKNOWN;
        }
    }
    // With every light marked off, Set_DX8_Light(index, nullptr) after a reset sends nothing; only
    // a non-null light reaches the device.
    for (bool& enabled : LightEnabled) {
        enabled = false;
    }
    Forget_Bound_Textures(BoundTextures);
    CurrentVertexShader = STATE_UNKNOWN;
    CurrentPixelShader = STATE_UNKNOWN;
}

void DX8Wrapper::Set_DX8_Render_State(D3DRENDERSTATETYPE state, DWORD value) {
    // The cast to DWORD lets one comparison reject negative values and values past the table.
    // Example: cached 3, value 3 returns with no call and no count; value 5 updates the cache,
    // calls SetRenderState and adds one to both counters.
    if (static_cast<DWORD>(state) >= static_cast<DWORD>(RENDER_STATE_COUNT) ||
        RenderStates[state] == value) {
        return;
    }
    RenderStates[state] = value;
    if (D3DDevice != nullptr) {
        D3DDevice->SetRenderState(state, value);
    }
    ++CurrentFrame.RenderStates;
    ++CurrentFrame.DeviceCalls;
}

void DX8Wrapper::Set_DX8_Texture_Stage_State(int stage, D3DTEXTURESTAGESTATETYPE state,
                                             DWORD value) {
    if (stage < 0 || stage >= MAX_TEXTURE_STAGES ||
        static_cast<DWORD>(state) >= static_cast<DWORD>(STAGE_STATE_COUNT) ||
        TextureStageStates[stage][state] == value) {
        return;
    }
    TextureStageStates[stage][state] = value;
    if (D3DDevice != nullptr) {
        D3DDevice->SetTextureStageState(static_cast<DWORD>(stage), state, value);
    }
    ++CurrentFrame.StageStates;
    ++CurrentFrame.DeviceCalls;
}

void DX8Wrapper::Set_DX8_Transform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) {
    if (static_cast<DWORD>(type) >= static_cast<DWORD>(TRANSFORM_COUNT) ||
        std::memcmp(&Transforms[type], &matrix, sizeof(D3DMATRIX)) == 0) {
        return;
    }
    Transforms[type] = matrix;
    ++CurrentFrame.Transforms;
    if (D3DDevice != nullptr) {
        D3DDevice->SetTransform(type, &matrix);
    }
    ++CurrentFrame.DeviceCalls;
}

void DX8Wrapper::Set_DX8_Light(int index, const D3DLIGHT8* light) {
    if (index < 0 || index >= DeviceStateBlock::LIGHT_COUNT) {
        return;
    }
    // A non-null light is always sent, since its contents are not cached: SetLight plus
    // LightEnable, counted as two device calls. A null light sends LightEnable(FALSE) only when
    // the cache says the index is on; otherwise nothing is sent or counted.
    if (light != nullptr) {
        ++CurrentFrame.Lights;
        if (D3DDevice != nullptr) {
            D3DDevice->SetLight(static_cast<DWORD>(index), light);
            D3DDevice->LightEnable(static_cast<DWORD>(index), TRUE);
        }
        CurrentFrame.DeviceCalls += 2;
        LightEnabled[index] = true;
    } else if (LightEnabled[index]) {
        ++CurrentFrame.Lights;
        if (D3DDevice != nullptr) {
            D3DDevice->LightEnable(static_cast<DWORD>(index), FALSE);
        }
        ++CurrentFrame.DeviceCalls;
        LightEnabled[index] = false;
    }
}

void DX8Wrapper::Set_Vertex_Shader(DWORD handle) {
    if (CurrentVertexShader == handle) {
        return;
    }
    CurrentVertexShader = handle;
    if (D3DDevice != nullptr) {
        D3DDevice->SetVertexShader(handle);
    }
    ++CurrentFrame.DeviceCalls;
}

void DX8Wrapper::Set_Pixel_Shader(DWORD handle) {
    if (CurrentPixelShader == handle) {
        return;
    }
    CurrentPixelShader = handle;
    if (D3DDevice != nullptr) {
        D3DDevice->SetPixelShader(handle);
    }
    ++CurrentFrame.DeviceCalls;
}

void DX8Wrapper::Set_Vertex_Shader_Constant(int first, const void* data, int count) {
    if (first < 0 || count <= 0 || first + count > int(D3D8_VERTEX_SHADER_CONSTANTS) ||
        data == nullptr) {
        return;
    }
    // Each constant is one float4 of 16 bytes. Example: first 4, count 2 compares and copies 32
    // bytes into rows 4 and 5; the device is given the count of registers, not bytes.
    const size_t bytes = static_cast<size_t>(count) * 16;
    if (std::memcmp(VertexShaderConstants[first], data, bytes) == 0) {
        return;
    }
    std::memcpy(VertexShaderConstants[first], data, bytes);
    if (D3DDevice != nullptr) {
        D3DDevice->SetVertexShaderConstant(static_cast<DWORD>(first), data,
                                           static_cast<DWORD>(count));
    }
    ++CurrentFrame.DeviceCalls;
}

void DX8Wrapper::Set_Pixel_Shader_Constant(int first, const void* data, int count) {
    if (first < 0 || count <= 0 || first + count > PIXEL_SHADER_CONSTANTS || data == nullptr) {
        return;
    }
    const size_t bytes = static_cast<size_t>(count) * 16;
    if (std::memcmp(PixelShaderConstants[first], data, bytes) == 0) {
        return;
    }
    std::memcpy(PixelShaderConstants[first], data, bytes);
    if (D3DDevice != nullptr) {
        D3DDevice->SetPixelShaderConstant(static_cast<DWORD>(first), data,
                                          static_cast<DWORD>(count));
    }
    ++CurrentFrame.DeviceCalls;
}

void DX8Wrapper::Reset_Statistics() {
    CurrentFrame = CounterSet{};
    LastFrame = CounterSet{};
}

void DX8Wrapper::Begin_Statistics_Frame() {
    CurrentFrame = CounterSet{};
}

void DX8Wrapper::End_Statistics_Frame() {
    // The getters read only LastFrame, so they report a finished frame while the current one is
    // still counting.
    LastFrame = CurrentFrame;
}

void DX8Wrapper::Set_DX8_Texture_Stage_State_Direct(int stage, D3DTEXTURESTAGESTATETYPE state,
                                                    DWORD value) {
    if (stage < 0 || stage >= MAX_TEXTURE_STAGES ||
        static_cast<DWORD>(state) >= static_cast<DWORD>(STAGE_STATE_COUNT)) {
        return;
    }
    // The entry becomes the marker rather than the value, so the next cached
    // Set_DX8_Texture_Stage_State is sent even when it repeats this value.
    TextureStageStates[stage][state] = STATE_UNKNOWN;
    if (D3DDevice != nullptr) {
        D3DDevice->SetTextureStageState(static_cast<DWORD>(stage), state, value);
    }
    ++CurrentFrame.DeviceCalls;
}

void DX8Wrapper::Clear_Stage_Texture_Direct(int stage) {
    if (stage < 0 || stage >= MAX_TEXTURE_STAGES) {
        return;
    }
    // The unbind is sent even when the cache already held null.
    if (BoundTextures[stage] != nullptr) {
        BoundTextures[stage]->Release();
        BoundTextures[stage] = nullptr;
    }
    if (D3DDevice != nullptr) {
        D3DDevice->SetTexture(static_cast<DWORD>(stage), nullptr);
    }
    ++CurrentFrame.DeviceCalls;
}
