// The device layer against the Direct3D stand-in it drives: state changes and draws per second
// through DX8Wrapper's caches and pending state, and the same device calls made straight to the
// stand-in. Pixels and the stand-in's test instrumentation are off, so both sides measure the
// call path a program has, not the rasteriser.
#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8_test_control.h"
#include "device/buffers/index_buffers.h"
#include "device/buffers/vertex_buffers.h"
#include "device/state/shader_bits.h"
#include "device/textures/image_surface.h"
#include "device/wrapper/dx8_wrapper.h"
#include "math/matrix/mat44.h"

#include <benchmark/benchmark.h>

namespace {

int Window_Marker = 0;

// A windowed device on the software adapter, with a quad's buffers bound, inside a scene.
class DeviceSession {
public:
    DeviceSession() {
        d3d8core::Reset_Stand_In();
        d3d8core::Set_Instrumented(false);
        d3d8core::Set_Pixels_Off(true);
        D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
        adapter.modes = {D3DDISPLAYMODE{640, 480, 60, D3DFMT_X8R8G8B8}};
        adapter.desktop = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
        D3D8_Set_Adapters({adapter});
        DX8Wrapper::Init_Format_Tables();
        Ready = DX8Wrapper::Init(reinterpret_cast<HWND>(&Window_Marker)) &&
                DX8Wrapper::Select_Device(0, 640, 480, 32, 1, false);
        if (!Ready) {
            return;
        }
        Vertices = new DeviceVertexBufferClass(DYNAMIC_FVF, 4);
        Indices = new DeviceIndexBufferClass(6);
        const uint16_t list[] = {0, 1, 2, 2, 1, 3};
        Indices->Copy_Indices(list, 0, 6);
        DX8Wrapper::Begin_Scene();
    }
    ~DeviceSession() {
        if (Ready) {
            DX8Wrapper::End_Scene(false);
            Vertices->Release_Ref();
            Indices->Release_Ref();
        }
        DX8Wrapper::Shutdown();
        d3d8core::Reset_Stand_In();
        D3D8_Reload_Adapters();
    }
    IDirect3DDevice8* Device() const { return DX8Wrapper::Peek_D3D_Device(); }

    bool Ready = false;
    DeviceVertexBufferClass* Vertices = nullptr;
    DeviceIndexBufferClass* Indices = nullptr;
};

constexpr D3DRENDERSTATETYPE STATES[] = {D3DRS_ZWRITEENABLE,  D3DRS_ALPHAREF,      D3DRS_FOGCOLOR,
                                         D3DRS_TEXTUREFACTOR, D3DRS_STENCILREF,    D3DRS_AMBIENT,
                                         D3DRS_DITHERENABLE,  D3DRS_SPECULARENABLE};

// Eight render states, each with a new value every time.
void BM_Changed_States_DX8Wrapper(benchmark::State& state) {
    DeviceSession session;
    DWORD value = 0;
    for (auto _ : state) {
        ++value;
        for (D3DRENDERSTATETYPE s : STATES) {
            DX8Wrapper::Set_DX8_Render_State(s, value & 1);
        }
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_Changed_States_DX8Wrapper);

void BM_Changed_States_Direct(benchmark::State& state) {
    DeviceSession session;
    IDirect3DDevice8* device = session.Device();
    DWORD value = 0;
    for (auto _ : state) {
        ++value;
        for (D3DRENDERSTATETYPE s : STATES) {
            device->SetRenderState(s, value & 1);
        }
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_Changed_States_Direct);

// The same values again: the caches keep them from the device.
void BM_Repeated_States_DX8Wrapper(benchmark::State& state) {
    DeviceSession session;
    for (auto _ : state) {
        for (D3DRENDERSTATETYPE s : STATES) {
            DX8Wrapper::Set_DX8_Render_State(s, 1);
        }
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_Repeated_States_DX8Wrapper);

void BM_Repeated_States_Direct(benchmark::State& state) {
    DeviceSession session;
    IDirect3DDevice8* device = session.Device();
    for (auto _ : state) {
        for (D3DRENDERSTATETYPE s : STATES) {
            device->SetRenderState(s, 1);
        }
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_Repeated_States_Direct);

// A draw with a new world matrix and a render-state word that alternates between two presets.
void BM_Draws_DX8Wrapper(benchmark::State& state) {
    DeviceSession session;
    DX8Wrapper::Set_Vertex_Buffer(session.Vertices);
    DX8Wrapper::Set_Index_Buffer(session.Indices, 0);
    Mat44Class world = Mat44Class::IDENTITY;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        world[0][3] = float(frame & 7);
        DX8Wrapper::Set_Transform(D3DTS_WORLD, world);
        DX8Wrapper::Set_Shader((frame & 1) != 0 ? ShaderBitsClass::Preset_Alpha_Solid
                                                : ShaderBitsClass::Preset_Opaque_Solid);
        DX8Wrapper::Draw_Triangles(0, 2, 0, 4);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Draws_DX8Wrapper);

// The device calls the wrapper ends up making for the same draws.
void BM_Draws_Direct(benchmark::State& state) {
    DeviceSession session;
    IDirect3DDevice8* device = session.Device();
    device->SetStreamSource(0, session.Vertices->Get_DX8_Vertex_Buffer(), 44);
    device->SetIndices(session.Indices->Get_DX8_Index_Buffer(), 0);
    device->SetVertexShader(DYNAMIC_FVF);
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 1.0f;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        world._41 = float(frame & 7);
        const bool alpha = (frame & 1) != 0;
        device->SetTransform(D3DTS_WORLD, &world);
        if (alpha) {
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        }
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, alpha ? TRUE : FALSE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, alpha ? FALSE : TRUE);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Draws_Direct);

// Every column of a wide strip (a strip font's width) asked whether it is transparent: a small
// read-only lock per column.
void BM_Column_Scan_3000x300(benchmark::State& state) {
    DeviceSession session;
    ImageSurfaceClass strip(3000, 300, TF_A8R8G8B8);
    int transparent = 0;
    for (auto _ : state) {
        for (int x = 0; x < 3000; ++x) {
            transparent += strip.Is_Column_Transparent(x) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(transparent);
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_Column_Scan_3000x300)->Unit(benchmark::kMillisecond);

} // namespace
