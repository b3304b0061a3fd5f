// A frame of 500 shader mesh parts of the five kinds (one part per mesh, the kinds in turn)
// through the batch renderer: CPU time per frame of queueing every mesh and flushing once, with
// device calls and draws per frame; against drawing the same parts one by one (a flush after
// each mesh, so every part applies its pass state and resets the device states itself). The
// stand-in's pixels are off, so both measure the library's work and the calls it makes.
#include "bench/support/software_card_ov3d.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/definitions/shd_definition_factory.h"
#include "shaderlib/shader_lib.h"
#include "tests/shaderlib/shd_mesh_fixture.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int PARTS = 500;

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

// OV3D on the software card and PARTS one-part meshes.
class BatchSession {
public:
    BatchSession() {
        if (!Card.Ready) {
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
        if (Card.Ready) {
            DX8Wrapper::End_Scene(false);
            for (ShdMeshClass* mesh : Meshes) {
                mesh->Release_Ref();
            }
            delete Context;
            Camera->Release_Ref();
        }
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

    SoftwareCardOV3D Card;
    bool Stand_Ins = false;
    CameraObjClass* Camera = nullptr;
    RenderContextClass* Context = nullptr;
    std::vector<ShdMeshClass*> Meshes;
};

template <void (BatchSession::*FRAME)()> void Frame_Bench(benchmark::State& state) {
    BatchSession session;
    if (!session.Card.Ready) {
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
