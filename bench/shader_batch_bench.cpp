// A frame of 500 shader mesh parts of the five kinds (one part per mesh, the kinds in turn)
// through the batch renderer: CPU time per frame of queueing every mesh and flushing once, with
// device calls and draws per frame; against drawing the same parts one by one (a flush after
// each mesh, so every part applies its pass state and resets the device states itself). The
// stand-in's pixels are off, so both measure the library's work and the calls it makes.
#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8_test_control.h"
#include "device/dx8_wrapper.h"
#include "engine/camera.h"
#include "engine/ov3d.h"
#include "engine/render_context.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/definitions/shd_definition_factory.h"
#include "shaderlib/shader_lib.h"
#include "tests/shaderlib/shd_mesh_fixture.h"
#include "tests/support/render_hooks.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int PARTS = 500;
int Window_Marker = 0;

// The kind's own run-time shader, or, where the kind makes none here, a stand-in of its class
// that sets a few states per pass and per mesh as the kinds do.
ShdShaderClass* Shader_Of_Kind(uint32_t class_id, bool& stand_in) {
    if (ShdDefinitionClass* definition = ShdDefinitionFactoryClass::Create_Definition(class_id)) {
        ShdShaderClass* shader = definition->Create_Shader();
        definition->Release_Ref();
        if (shader != nullptr) {
            return shader;
        }
    }
    stand_in = true;
    auto* shader = new shdtest::TestShaderClass(class_id, class_id >= 3 ? 2 : 1, nullptr);
    shader->On_Apply = [](int pass, RenderContextClass&) {
        DX8Wrapper::Set_DX8_Render_State(D3DRS_LIGHTING, TRUE);
        DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        DX8Wrapper::Set_DX8_Texture_Stage_State(1, D3DTSS_COLOROP,
                                                pass == 0 ? D3DTOP_DISABLE : D3DTOP_ADD);
    };
    shader->On_Setup = [](int, RenderContextClass&) {
        const float constant[4] = {1.0f, 0.5f, 0.25f, 1.0f};
        DX8Wrapper::Set_Vertex_Shader_Constant(24, constant, 1);
    };
    return shader;
}

// The software card with pixels off, the program's hooks and PARTS one-part meshes.
class BatchSession {
public:
    BatchSession() {
        d3d8sim::Reset_Stand_In();
        d3d8sim::Set_Pixels_Off(true);
        test_support::Install_Render_Hooks();
        D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
        adapter.modes = {D3DDISPLAYMODE{640, 480, 60, D3DFMT_X8R8G8B8}};
        adapter.desktop = D3DDISPLAYMODE{640, 480, 60, D3DFMT_X8R8G8B8};
        D3D8_Set_Adapters({adapter});
        HWND window = reinterpret_cast<HWND>(&Window_Marker);
        Ready = OV3D::Init(window) == OV3D::RESULT_OK &&
                OV3D::Select_Device_By_Name(adapter.identifier.Description, 640, 480, 32, 1,
                                            false) == OV3D::RESULT_OK;
        if (!Ready) {
            return;
        }
        Camera = new CameraObjClass;
        Context = new RenderContextClass(*Camera);
        std::vector<ShdShaderClass*> shaders;
        for (uint32_t id = 1; id <= SHD_CLASS_COUNT; ++id) {
            shaders.push_back(Shader_Of_Kind(id, Stand_Ins));
        }
        shdtest::MeshDesc desc;
        desc.Parts = {shdtest::Quad_Part()};
        desc.Parts[0].Tangents = std::vector<Float3Class>(4, Float3Class(1, 0, 0));
        const std::vector<uint8_t> bytes = shdtest::Write_Mesh(desc);
        for (int i = 0; i < PARTS; ++i) {
            ShdMeshClass* mesh = shdtest::Load_Mesh(bytes);
            shdtest::Set_Shader(*mesh, shaders[size_t(i) % shaders.size()]);
            Meshes.push_back(mesh);
        }
        for (ShdShaderClass* shader : shaders) {
            shader->Release_Ref();
        }
        DX8Wrapper::Begin_Scene();
    }
    ~BatchSession() {
        if (Ready) {
            DX8Wrapper::End_Scene(false);
            for (ShdMeshClass* mesh : Meshes) {
                mesh->Release_Ref();
            }
            delete Context;
            Camera->Release_Ref();
        }
        OV3D::Shutdown();
        d3d8sim::Reset_Stand_In();
    }
    BatchSession(const BatchSession&) = delete;
    BatchSession& operator=(const BatchSession&) = delete;

    void Batched_Frame() {
        for (ShdMeshClass* mesh : Meshes) {
            mesh->Render(*Context);
        }
        ShdLibraryClass::Flush();
    }
    void One_By_One_Frame() {
        for (ShdMeshClass* mesh : Meshes) {
            mesh->Render(*Context);
            ShdLibraryClass::Flush();
        }
    }

    bool Ready = false;
    bool Stand_Ins = false;
    CameraObjClass* Camera = nullptr;
    RenderContextClass* Context = nullptr;
    std::vector<ShdMeshClass*> Meshes;
};

template <void (BatchSession::*FRAME)()> void Frame_Bench(benchmark::State& state) {
    BatchSession session;
    if (!session.Ready) {
        state.SkipWithError("no device");
        return;
    }
    // The first frame builds every part's buffers.
    (session.*FRAME)();
    for (auto _ : state) {
        DX8Wrapper::Begin_Statistics_Frame();
        (session.*FRAME)();
        DX8Wrapper::End_Statistics_Frame();
    }
    state.counters["device_calls"] = double(DX8Wrapper::Get_Last_Frame_DX8_Calls());
    state.counters["draws"] = double(DX8Wrapper::Get_Last_Frame_Draw_Calls());
    state.counters["stand_in_shaders"] = session.Stand_Ins ? 1.0 : 0.0;
}

void BM_Shader_Parts_Batched(benchmark::State& state) {
    Frame_Bench<&BatchSession::Batched_Frame>(state);
}
void BM_Shader_Parts_One_By_One(benchmark::State& state) {
    Frame_Bench<&BatchSession::One_By_One_Frame>(state);
}

BENCHMARK(BM_Shader_Parts_Batched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Shader_Parts_One_By_One)->Unit(benchmark::kMicrosecond);

} // namespace
