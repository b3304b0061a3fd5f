// The mesh renderer over 1k and 10k mesh instances of 50 models (two to four batches each): CPU
// time per frame of queueing every mesh and flushing, with draws and state changes per frame;
// against a flat render queue of the same draw ranges sorted by a 64-bit state key each frame.
// The stand-in's pixels are off, so both measure the engine's work and the calls it makes.
#include "bench/support/software_card_ov3d.h"
#include "d3d8/d3d8_test_control.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/assets/asset_manager.h"
#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "math/classify/shape_classify.h"
#include "math/matrix/mat44.h"
#include "meshes/mesh/mesh.h"
#include "meshes/model/mesh_data.h"
#include "meshes/renderer/mesh_renderer.h"
#include "tests/meshes/renderer/renderer_models.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace renderertest;

constexpr int MODELS = 50;
constexpr int TEXTURES = 12;
constexpr int TRIANGLES = 8;

// Twelve 2 x 2 Targa textures of different colours in a new temporary folder that becomes the
// working folder (textures are found by name there); the previous folder is returned to after.
class TextureFolder {
public:
    TextureFolder() {
        char pattern[] = "/tmp/mesh_renderer_bench_XXXXXX";
        if (mkdtemp(pattern) == nullptr || getcwd(Previous, sizeof Previous) == nullptr ||
            chdir(pattern) != 0) {
            return;
        }
        Folder = pattern;
        for (int t = 0; t < TEXTURES; ++t) {
            std::vector<uint8_t> bytes(18, 0);
            bytes[2] = 2;
            bytes[12] = 2;
            bytes[14] = 2;
            bytes[16] = 32;
            bytes[17] = 0x28;
            for (int p = 0; p < 4; ++p) {
                test_bytes::Put32(bytes, 0xFF000000u | uint32_t(t * 0x151515));
            }
            Names.push_back("t" + std::to_string(t) + ".tga");
            FILE* file = std::fopen(Names.back().c_str(), "wb");
            if (file != nullptr) {
                std::fwrite(bytes.data(), 1, bytes.size(), file);
                std::fclose(file);
            }
        }
    }
    ~TextureFolder() {
        for (const std::string& name : Names) {
            std::remove(name.c_str());
        }
        if (!Folder.empty() && chdir(Previous) == 0) {
            rmdir(Folder.c_str());
        }
    }

private:
    char Previous[4096] = {};
    std::string Folder;
    std::vector<std::string> Names;
};

// Model m: eight triangles over two to four of the twelve textures, one of three materials and
// one of two words.
ModelDesc Bench_Model(int m) {
    ModelDesc model_desc;
    model_desc.Name = "m" + std::to_string(m);
    Separate_Triangles(model_desc, TRIANGLES);
    for (int t = 0; t < TEXTURES; ++t) {
        model_desc.Textures.push_back("t" + std::to_string(t) + ".tga");
    }
    model_desc.Textures.erase(model_desc.Textures.begin());
    const int kinds = 2 + m % 3;
    model_desc.Stage0.clear();
    for (int t = 0; t < TRIANGLES; ++t) {
        model_desc.Stage0.push_back(uint32_t((m + t % kinds * 5) % (TEXTURES - 1)));
    }
    MaterialDesc material;
    material.Name = "mat" + std::to_string(m % 3);
    material.Diffuse[0] = uint8_t(80 * (m % 3));
    model_desc.Materials = {material};
    ShaderDesc tested = Textured_Shader();
    tested.Alpha_Test = uint8_t(m % 2);
    model_desc.Shaders = {tested};
    return model_desc;
}

// OV3D on the software card, a camera, the 50 models loaded and `count` meshes spread in front
// of the camera.
class RendererSession {
public:
    explicit RendererSession(int count) {
        // Each texture whole on first use, so that every texture is its own Direct3D texture.
        TextureClass::Set_Thumbnail_First(false);
        if (!Card.Ready) {
            return;
        }
        Manager = std::make_unique<OV3DAssetManager>();
        ModelWriter writer;
        for (int m = 0; m < MODELS; ++m) {
            Write_Mesh(writer, Bench_Model(m));
        }
        MemoryFileClass file(writer.Bytes_Written());
        Manager->Load_3D_Assets(file);
        Camera = new CameraObjClass;
        Mat34Class view = Mat34Class::IDENTITY;
        view.Set_Translation(Float3Class(0, 0, 10));
        Camera->Set_Transform(view);
        std::mt19937 random(11);
        std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
        for (int i = 0; i < count; ++i) {
            RenderObjectClass* object =
                Manager->Create_Render_Obj(("m" + std::to_string(i % MODELS)).c_str());
            Mat34Class where = Mat34Class::IDENTITY;
            where.Set_Translation(Float3Class(spread(random), spread(random), spread(random)));
            object->Set_Transform(where);
            Meshes.push_back(static_cast<Mesh*>(object));
        }
        DX8MeshRenderer::Set_Camera(Camera);
        Camera->Apply();
        DX8Wrapper::Begin_Scene();
    }

    ~RendererSession() {
        if (Card.Ready) {
            DX8Wrapper::End_Scene(false);
            for (Mesh* mesh : Meshes) {
                mesh->Release_Ref();
            }
            Camera->Release_Ref();
            Manager.reset();
        }
        TextureClass::Set_Thumbnail_First(true);
    }
    RendererSession(const RendererSession&) = delete;
    RendererSession& operator=(const RendererSession&) = delete;

    // One frame of the mesh renderer: every mesh queued, then the flush.
    void Renderer_Frame() {
        RenderContextClass context(*Camera);
        for (Mesh* mesh : Meshes) {
            mesh->Render(context);
        }
        DX8MeshRenderer::Flush();
        DX8MeshRenderer::Free_Empty_Batches();
    }

    TextureFolder Textures;
    SoftwareCardOV3D Card;
    std::unique_ptr<OV3DAssetManager> Manager;
    CameraObjClass* Camera = nullptr;
    std::vector<Mesh*> Meshes;
};

// One more frame with the stand-in's call counters: draws and the state changes that reached
// the device.
template <typename Frame> void Count_One_Frame(benchmark::State& state, Frame frame) {
    d3d8core::Set_Instrumented(true);
    d3d8core::Clear_Call_Counts();
    frame();
    d3d8core::Set_Instrumented(false);
    state.counters["draws"] = d3d8core::Call_Count("DrawIndexedPrimitive");
    state.counters["textures"] = d3d8core::Call_Count("SetTexture");
    state.counters["materials"] = d3d8core::Call_Count("SetMaterial");
    state.counters["states"] =
        d3d8core::Call_Count("SetRenderState") + d3d8core::Call_Count("SetTextureStageState");
    state.counters["transforms"] = d3d8core::Call_Count("SetTransform");
}

void BM_MeshRenderer(benchmark::State& state) {
    RendererSession session(int(state.range(0)));
    if (!session.Card.Ready) {
        state.SkipWithError("no device");
        return;
    }
    session.Renderer_Frame();
    for (auto _ : state) {
        session.Renderer_Frame();
    }
    Count_One_Frame(state, [&] { session.Renderer_Frame(); });
}
BENCHMARK(BM_MeshRenderer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One draw range of a model: the state it needs and where it lies in the shared buffers.
struct DrawItemStruct {
    uint64_t State_Key;
    MeshBatchClass* Batch;
    const MeshRenderLinkClass* Link;
};

struct QueuedDrawStruct {
    uint64_t Key;
    const DrawItemStruct* Item;
    Mesh* Owner;
};

// Small ids for the state objects, in order of first appearance.
template <typename T> uint64_t Id_Of(std::map<const T*, uint64_t>& ids, const T* object) {
    return ids.emplace(object, ids.size()).first->second;
}

// A flat queue: each frame every visible mesh adds its model's draw items, the queue is sorted
// by its 64-bit key (word, stage textures, material, bucket), and drawn with a state change
// only where the key's state part changes.
void BM_SortedStateKeyQueue(benchmark::State& state) {
    RendererSession session(int(state.range(0)));
    if (!session.Card.Ready) {
        state.SkipWithError("no device");
        return;
    }
    // Registration as the renderer does it, so both draw the same ranges from the same buffers.
    session.Renderer_Frame();
    std::map<const TextureClass*, uint64_t> texture_ids;
    std::map<const LightingMaterialClass*, uint64_t> material_ids;
    std::map<uint32_t, uint64_t> word_ids;
    std::map<const VertexFormatBucketClass*, uint64_t> bucket_ids;
    std::map<const MeshDataClass*, std::vector<DrawItemStruct>> items;
    for (Mesh* mesh : session.Meshes) {
        MeshDataClass* model = mesh->Peek_Model();
        std::vector<DrawItemStruct>& list = items[model];
        if (!list.empty()) {
            continue;
        }
        for (TypedObjectListIteratorClass<MeshRenderLinkClass> it(model->Peek_Render_Links());
             !it.Is_Done(); it.Next()) {
            MeshBatchClass* batch = it.Peek_Obj()->Batch;
            const uint64_t word =
                word_ids.emplace(batch->Get_Shader(), word_ids.size()).first->second;
            const uint64_t key = word << 56 | Id_Of(texture_ids, batch->Peek_Texture(0)) << 40 |
                                 Id_Of(texture_ids, batch->Peek_Texture(1)) << 24 |
                                 Id_Of(material_ids, batch->Peek_Material()) << 8 |
                                 Id_Of(bucket_ids, batch->Peek_Bucket());
            list.push_back(DrawItemStruct{key, batch, it.Peek_Obj()});
        }
    }
    std::vector<QueuedDrawStruct> queue;
    queue.reserve(session.Meshes.size() * 4);
    const auto frame = [&] {
        queue.clear();
        session.Camera->Update_Frustum();
        for (Mesh* mesh : session.Meshes) {
            if (ShapeTestClass::Classify(session.Camera->Get_Frustum(),
                                         mesh->Get_World_Bounding_Box()) == SIDE_FRONT) {
                continue;
            }
            for (const DrawItemStruct& item : items[mesh->Peek_Model()]) {
                queue.push_back(QueuedDrawStruct{item.State_Key, &item, mesh});
            }
        }
        std::sort(
            queue.begin(), queue.end(),
            [](const QueuedDrawStruct& a, const QueuedDrawStruct& b) { return a.Key < b.Key; });
        uint64_t current = ~uint64_t(0);
        const VertexFormatBucketClass* bound = nullptr;
        for (const QueuedDrawStruct& draw : queue) {
            MeshBatchClass* batch = draw.Item->Batch;
            if (draw.Key != current) {
                current = draw.Key;
                auto* bucket = static_cast<RigidMeshBucketClass*>(batch->Peek_Bucket());
                if (bucket != bound) {
                    bound = bucket;
                    DX8Wrapper::Set_Vertex_Buffer(bucket->Peek_Vertex_Buffer());
                    DX8Wrapper::Set_Index_Buffer(bucket->Peek_Index_Buffer(), 0);
                }
                DX8Wrapper::Set_Texture(0, batch->Peek_Texture(0));
                DX8Wrapper::Set_Texture(1, batch->Peek_Texture(1));
                DX8Wrapper::Set_Material(batch->Peek_Material());
                DX8Wrapper::Set_Shader(ShaderBitsClass(batch->Get_Shader()));
            }
            DX8Wrapper::Set_Transform(D3DTS_WORLD, Mat44Class(draw.Owner->Get_Transform()));
            const MeshRenderLinkClass& link = *draw.Item->Link;
            DX8Wrapper::Draw_Triangles(link.First_Index, link.Index_Count / 3,
                                       link.Min_Vertex_Index, link.Vertex_Count);
        }
    };
    frame();
    for (auto _ : state) {
        frame();
    }
    Count_One_Frame(state, frame);
}
BENCHMARK(BM_SortedStateKeyQueue)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
