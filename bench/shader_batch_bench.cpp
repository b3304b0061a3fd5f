// A frame of 500 shader mesh parts of the five kinds (one part per mesh, the kinds in turn)
// through the batch renderer: CPU time per frame of queueing every mesh and flushing once, with
// device calls and draws per frame; against drawing the same parts one by one (a flush after
// each mesh, so every part applies its pass state and resets the device states itself), and
// against the same draws written plainly against the device: each kind's states once, then per
// part a constant, its buffers and its draw. The stand-in's pixels are off, so all three
// measure the work on the CPU and the calls made, not the rasteriser.
#include "bench/support/software_card_ov3d.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/definitions/shd_definition_factory.h"
#include "shaderlib/shd_library.h"
#include "tests/shaderlib/shd_mesh_fixture.h"

#include <benchmark/benchmark.h>

#include <cstring>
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

// PARTS quads in buffers of their own, drawn straight through the device kind by kind: a kind's
// states once, then per part the constant, the buffers and the draw.
void BM_Shader_Parts_Plain_Device(benchmark::State& state) {
    SoftwareCardOV3D card;
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    if (!card.Ready || device == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    struct Vertex {
        float x, y, z, nx, ny, nz, u, v;
    };
    constexpr DWORD FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    const Vertex quad[4] = {{-1, -1, 0, 0, 0, 1, 0, 1},
                            {1, -1, 0, 0, 0, 1, 1, 1},
                            {-1, 1, 0, 0, 0, 1, 0, 0},
                            {1, 1, 0, 0, 0, 1, 1, 0}};
    const WORD triangles[6] = {0, 1, 2, 2, 1, 3};
    std::vector<IDirect3DVertexBuffer8*> vertices(PARTS, nullptr);
    std::vector<IDirect3DIndexBuffer8*> indices(PARTS, nullptr);
    for (int i = 0; i < PARTS; ++i) {
        BYTE* data = nullptr;
        device->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, FVF, D3DPOOL_MANAGED,
                                   &vertices[size_t(i)]);
        vertices[size_t(i)]->Lock(0, 0, &data, 0);
        std::memcpy(data, quad, sizeof quad);
        vertices[size_t(i)]->Unlock();
        device->CreateIndexBuffer(sizeof triangles, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                  D3DPOOL_MANAGED, &indices[size_t(i)]);
        indices[size_t(i)]->Lock(0, 0, &data, 0);
        std::memcpy(data, triangles, sizeof triangles);
        indices[size_t(i)]->Unlock();
    }
    device->BeginScene();
    device->SetVertexShader(FVF);
    const float constant[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    for (auto _ : state) {
        for (int kind = 1; kind <= SHD_CLASS_COUNT; ++kind) {
            device->SetRenderState(D3DRS_LIGHTING, TRUE);
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            device->SetTextureStageState(1, D3DTSS_COLOROP,
                                         kind % 2 == 0 ? D3DTOP_DISABLE : D3DTOP_ADD);
            for (int i = kind - 1; i < PARTS; i += SHD_CLASS_COUNT) {
                device->SetVertexShaderConstant(24, constant, 1);
                device->SetStreamSource(0, vertices[size_t(i)], sizeof(Vertex));
                device->SetIndices(indices[size_t(i)], 0);
                device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2);
            }
        }
    }
    state.counters["draws"] = double(PARTS);
    device->EndScene();
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    for (int i = 0; i < PARTS; ++i) {
        vertices[size_t(i)]->Release();
        indices[size_t(i)]->Release();
    }
}
BENCHMARK(BM_Shader_Parts_Plain_Device)->Unit(benchmark::kMicrosecond);

} // namespace
