// The mesh renderer on the recording device: buckets shared and split, batches by texture,
// material and word, links and their index ranges, the frame's queues, deferred frees,
// invalidation, replacements and models with nothing to draw.
#include "renderer_fixture.h"

#include "d3d8/d3d8_test_control.h"
#include "device/buffers/dynamic_buffers.h"
#include "device/buffers/vertex_buffers.h"
#include "engine/scene/render_context.h"
#include "meshes/decals/mesh_decal_set.h"
#include "meshes/mesh/mesh_debug_list.h"
#include "meshes/model/material_pass.h"

namespace renderertest {
namespace {

class MeshRendererTest : public RendererTest {
protected:
    void SetUp() override { Begin(false, true); }
};

// A decal set that notes the depth bias and the draws made so far when it is drawn.
class WitnessDecalSetClass : public MeshDecalSetClass {
public:
    WitnessDecalSetClass() : MeshDecalSetClass(nullptr, nullptr) {}
    void Render() override {
        ++Renders;
        Bias = DX8Wrapper::Get_DX8_Render_State(D3DRS_ZBIAS);
        Draws_Before = d3d8core::Call_Count("DrawIndexedPrimitive");
    }
    int Renders = 0;
    DWORD Bias = 0;
    unsigned Draws_Before = 0;
};

ModelDesc Triangles(const std::string& name, int n, int extra_vertices = 0) {
    ModelDesc model_desc;
    model_desc.Name = name;
    Separate_Triangles(model_desc, n, extra_vertices);
    return model_desc;
}

TEST_F(MeshRendererTest, ModelsOfOneFormatShareABucketUntilItsBuffersAreFull) {
    // The first model fills a buffer of its own size; the small ones then need another bucket,
    // which they share.
    Load({Triangles("big", 1, 4997), Triangles("small", 2), Triangles("small2", 2)});
    DX8MeshRenderer::Set_Camera(Camera);
    std::vector<Mesh*> meshes;
    for (const char* name : {"big", "small", "small2"}) {
        meshes.push_back(Create(name));
        Queue(meshes.back());
    }
    EXPECT_EQ(Flush_Counting_Draws(), 3);
    EXPECT_EQ(DX8MeshRenderer::Get_Format_List_Count(), 1);
    ASSERT_EQ(DX8MeshRenderer::Get_Rigid_Bucket_Count(), 2);
    BucketListClass* list = DX8MeshRenderer::Peek_Format_List(0);
    auto* first = static_cast<RigidMeshBucketClass*>(list->Peek_Head());
    auto* second = static_cast<RigidMeshBucketClass*>(list->Peek_Tail());
    EXPECT_EQ(first->Peek_Vertex_Buffer()->Get_Vertex_Count(), 5000);
    EXPECT_EQ(first->Get_Vertices_Used(), 5000);
    EXPECT_EQ(second->Peek_Vertex_Buffer()->Get_Vertex_Count(), 4000);
    EXPECT_EQ(second->Get_Vertices_Used(), 12);
    EXPECT_EQ(second->Peek_Index_Buffer()->Get_Index_Count(), 12000);
    EXPECT_EQ(second->Get_Indices_Used(), 12);
    EXPECT_EQ(DX8MeshRenderer::Get_Registered_Count(), 3);
    for (Mesh* mesh : meshes) {
        mesh->Release_Ref();
    }
}

TEST_F(MeshRendererTest, PolygonsOfOneCombinationShareABatchAndOneContiguousIndexRange) {
    ModelDesc model_desc = Triangles("aba", 3);
    model_desc.Textures = {"a.tga", "b.tga"};
    model_desc.Stage0 = {0, 1, 0};
    Mesh* mesh = Place(model_desc);
    Frame();
    MeshDataClass* model = mesh->Peek_Model();
    auto* bucket = model->Peek_Link_Bucket();
    ASSERT_NE(bucket, nullptr);
    EXPECT_EQ(bucket->Peek_Batches(0).Count(), 2);
    ASSERT_EQ(model->Peek_Render_Links().Count(), 2);
    const MeshRenderLinkClass* a = model->Peek_Render_Links().Peek_Head();
    const MeshRenderLinkClass* b = model->Peek_Render_Links().Peek_Tail();
    EXPECT_EQ(a->Index_Count, 6);
    EXPECT_EQ(a->First_Index, 0);
    EXPECT_EQ(a->Min_Vertex_Index, 0);
    EXPECT_EQ(a->Vertex_Count, 9);
    EXPECT_EQ(b->Index_Count, 3);
    EXPECT_EQ(b->First_Index, 6);
    EXPECT_EQ(b->Min_Vertex_Index, 3);
    EXPECT_EQ(b->Vertex_Count, 3);
    EXPECT_EQ(meshmodel::Name_Of(a->Batch->Peek_Texture(0)), "a.tga");
    EXPECT_EQ(meshmodel::Name_Of(b->Batch->Peek_Texture(0)), "b.tga");
    // One draw per link, each set up once.
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 2);
}

TEST_F(MeshRendererTest, BatchesSplitByMaterialWordAndSecondStageAndPassesFillTheirOwnLists) {
    ModelDesc model_desc = Triangles("split", 4);
    model_desc.Textures = {"a.tga", "d.tga", "e.tga"};
    model_desc.Stage0 = {0};
    model_desc.Stage1 = {1, 1, 2, 1};
    MaterialDesc red;
    red.Name = "red";
    red.Diffuse[1] = red.Diffuse[2] = 0;
    model_desc.Materials = {MaterialDesc{}, red};
    // Triangle 1 starts at vertex 3.
    model_desc.Vertex_Materials = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    ShaderDesc tested = Textured_Shader();
    tested.Alpha_Test = 1;
    model_desc.Shaders = {Textured_Shader(), tested};
    model_desc.Triangle_Shaders = {0, 0, 0, 1};
    model_desc.Passes = 2;
    Mesh* mesh = Place(model_desc);
    Frame();
    MeshDataClass* model = mesh->Peek_Model();
    VertexFormatBucketClass* bucket = model->Peek_Link_Bucket();
    ASSERT_NE(bucket, nullptr);
    // Triangle 0 plain; 1 red; 2 stage-1 e; 3 alpha-tested: four combinations per pass.
    EXPECT_EQ(bucket->Peek_Batches(0).Count(), 4);
    EXPECT_EQ(bucket->Peek_Batches(1).Count(), 4);
    EXPECT_EQ(model->Peek_Render_Links().Count(), 8);
    EXPECT_EQ(bucket->Get_Indices_Used(), 4 * 2 * 3);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 8);
}

TEST_F(MeshRendererTest, MoreThanSixtyFourCombinationsInOnePassAreAllDrawn) {
    ModelDesc model_desc = Triangles("many", 70);
    model_desc.Textures.clear();
    model_desc.Stage0.clear();
    for (int i = 0; i < 70; ++i) {
        model_desc.Textures.push_back("t" + std::to_string(i) + ".tga");
        model_desc.Stage0.push_back(uint32_t(i));
    }
    Mesh* mesh = Place(model_desc);
    Frame();
    EXPECT_EQ(mesh->Peek_Model()->Peek_Render_Links().Count(), 70);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 70);
}

TEST_F(MeshRendererTest, AMeshRenderedTwiceIsDrawnTwiceFromOneRenderListEntry) {
    Load({Triangles("twice", 2)});
    Mesh* mesh = Create("twice");
    mesh->Set_Transform(scenetest::At(0, 0, 0));
    DX8MeshRenderer::Set_Camera(Camera);
    Queue(mesh);
    Queue(mesh);
    MeshBatchClass* batch = mesh->Peek_Model()->Peek_Render_Links().Peek_Head()->Batch;
    EXPECT_EQ(batch->Get_Visible_Count(), 2);
    EXPECT_EQ(Flush_Counting_Draws(), 2);
    EXPECT_EQ(batch->Get_Visible_Count(), 0);
    EXPECT_EQ(DX8Wrapper::Get_DX8_Render_State(D3DRS_ZBIAS), 0u);
    mesh->Release_Ref();
}

// Removing a link releases the meshes marked with it; a mesh released there may take the last
// reference to another model whose links are marked in the same batch, so that model leaves
// the batch while the first removal is still walking it.
TEST_F(MeshRendererTest, ALinkRemovedWhileItsMeshesRemoveOtherLinksLeavesTheBatchWhole) {
    Load({Triangles("nested", 1)});
    Mesh* first = Create("nested");
    first->Set_Transform(scenetest::At(0, 0, 0));
    DX8MeshRenderer::Set_Camera(Camera);
    Queue(first);
    EXPECT_EQ(Flush_Counting_Draws(), 1); // a drawn mark goes back to the pool
    Queue(first);
    MeshRenderLinkClass* shared_link = first->Peek_Model()->Peek_Render_Links().Peek_Head();
    MeshBatchClass* batch = shared_link->Batch;

    // The first mesh moves to a model of its own; a copy of it is marked with that model's
    // link and moves on too, so that only the first mesh holds the model.
    first->Make_Unique(true);
    auto* second = static_cast<Mesh*>(first->Clone());
    second->Set_Transform(scenetest::At(0, 0, 0));
    Queue(second);
    ASSERT_EQ(second->Peek_Model(), first->Peek_Model());
    ASSERT_EQ(second->Peek_Model()->Peek_Render_Links().Peek_Head()->Batch, batch);
    second->Make_Unique(true);
    EXPECT_EQ(batch->Get_Visible_Count(), 2);
    first->Release_Ref();
    second->Release_Ref();

    // The prototype's model goes: its link's removal releases the first mesh, whose model then
    // removes the second mark from the same batch.
    Manager->Free_Assets();
    EXPECT_EQ(Flush_Counting_Draws(), 0);
}

// Material passes of the context are drawn after the mesh's batches; with override bit 4 only
// the pass is queued, as a late pass drawn after the decal sets, which are drawn once each with
// a depth bias of 8.
TEST_F(MeshRendererTest, PassesAndDecalSetsAreDrawnInTheirPlaceAroundTheBatches) {
    Load({Triangles("passes", 2)});
    Mesh* mesh = Create("passes");
    DX8MeshRenderer::Set_Camera(Camera);
    auto* pass = new MaterialPassClass();
    auto* decals = new WitnessDecalSetClass();
    struct CaseStruct {
        uint32_t Override;
        unsigned Draws_Before_Decals;
        unsigned Draws;
    };
    for (const CaseStruct& c : {CaseStruct{0, 2, 2}, CaseStruct{4, 0, 1}}) {
        RenderContextClass context(*Camera);
        context.Push_Material_Pass(pass);
        context.Push_Override_Flags(c.Override);
        mesh->Render(context);
        DX8MeshRenderer::Queue_Decal_Set(decals);
        DX8MeshRenderer::Queue_Decal_Set(decals);
        d3d8core::Clear_Call_Counts();
        decals->Renders = 0;
        Flush_Counting_Draws();
        EXPECT_EQ(d3d8core::Call_Count("DrawIndexedPrimitive"), c.Draws) << c.Override;
        EXPECT_EQ(decals->Draws_Before, c.Draws_Before_Decals) << c.Override;
        EXPECT_EQ(decals->Renders, 1) << c.Override;
        EXPECT_EQ(decals->Bias, 8u) << c.Override;
        EXPECT_EQ(DX8Wrapper::Get_DX8_Render_State(D3DRS_ZBIAS), 0u) << c.Override;
        context.Pop_Override_Flags();
        context.Pop_Material_Pass();
    }
    EXPECT_EQ(decals->Num_Refs(), 1);
    decals->Release_Ref();
    pass->Release_Ref();
    mesh->Release_Ref();
}

// A model turned to the view is drawn with the turned matrix though its mesh has the identity.
TEST_F(MeshRendererTest, ACameraFacingModelIsDrawnWithItsComputedMatrix) {
    ModelDesc model_desc = Triangles("facing", 1);
    model_desc.Attributes = 0x10000;
    Load({model_desc});
    Mesh* mesh = Create("facing");
    mesh->Set_Transform(Mat34Class::IDENTITY);
    ASSERT_NE(mesh->Peek_Model()->Get_Flags() & MeshShapeClass::ALIGN_TO_VIEW, 0u);
    DX8MeshRenderer::Set_Camera(Camera);
    Queue(mesh);
    EXPECT_EQ(Flush_Counting_Draws(), 1);
    D3DMATRIX world{};
    ASSERT_EQ(DX8Wrapper::Peek_D3D_Device()->GetTransform(D3DTS_WORLD, &world), D3D_OK);
    // The model's X axis points along the camera's Z axis, (0, 0, 1).
    EXPECT_NEAR(world._11, 0.0f, 1e-5f);
    EXPECT_NEAR(world._12, 0.0f, 1e-5f);
    EXPECT_NEAR(world._13, 1.0f, 1e-5f);
    mesh->Release_Ref();
}

TEST_F(MeshRendererTest, WithoutACameraFlushKeepsTheFrameQueued) {
    Load({Triangles("later", 1)});
    Mesh* mesh = Create("later");
    DX8MeshRenderer::Set_Camera(Camera);
    Queue(mesh);
    DX8MeshRenderer::Set_Camera(nullptr);
    EXPECT_EQ(Flush_Counting_Draws(), 0);
    MeshBatchClass* batch = mesh->Peek_Model()->Peek_Render_Links().Peek_Head()->Batch;
    EXPECT_EQ(batch->Get_Visible_Count(), 1);
    DX8MeshRenderer::Set_Camera(Camera);
    EXPECT_EQ(Flush_Counting_Draws(), 1);
    mesh->Release_Ref();
}

TEST_F(MeshRendererTest, SortedModelsKeepSystemBuffersAndWhiteVerticesWithoutColours) {
    ModelDesc model_desc = Triangles("glass", 2);
    model_desc.Shaders = {Blended_Shader()};
    Mesh* mesh = Place(model_desc);
    Frame();
    MeshDataClass* model = mesh->Peek_Model();
    ASSERT_NE(model->Get_Flags() & MeshShapeClass::SORTED, 0u);
    auto* bucket = static_cast<RigidMeshBucketClass*>(model->Peek_Link_Bucket());
    ASSERT_NE(bucket, nullptr);
    EXPECT_TRUE(bucket->Is_Sorted());
    EXPECT_EQ(bucket->Get_Vertex_Format(), DYNAMIC_FVF);
    VertexBufferBaseClass* vertices = bucket->Peek_Vertex_Buffer();
    ASSERT_EQ(vertices->Get_Kind(), VertexBufferBaseClass::KIND_SYSTEM);
    const auto* written =
        reinterpret_cast<const DynamicVertexStruct*>(vertices->Get_Vertex_Array());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(written[i].diffuse, 0xFFFFFFFFu) << i;
        EXPECT_FLOAT_EQ(written[i].x, model_desc.Vertices[size_t(i)].x) << i;
    }
    const uint16_t* indices = bucket->Peek_Index_Buffer()->Get_Index_Array();
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices[3], 3);
    EXPECT_EQ(indices[5], 5);
}

TEST_F(MeshRendererTest, EmptiedBatchesAndBucketsAreFreedAfterTheFrameAndTheFormatListIsReused) {
    Load({Triangles("gone", 2)});
    Mesh* mesh = Create("gone");
    Add(mesh, scenetest::At(0, 0, 0));
    Frame();
    ASSERT_EQ(DX8MeshRenderer::Get_Rigid_Bucket_Count(), 1);
    const int batches = MeshBatchClass::Get_Total_Count();
    // The model goes with its last mesh and the prototype.
    Scene->Remove_All_Render_Objects();
    Manager->Free_Assets();
    EXPECT_EQ(DX8MeshRenderer::Get_Emptied_Batch_Count(), 1);
    EXPECT_EQ(DX8MeshRenderer::Get_Emptied_Bucket_Count(), 1);
    EXPECT_EQ(MeshBatchClass::Get_Total_Count(), batches);
    DX8MeshRenderer::Free_Empty_Batches();
    EXPECT_EQ(MeshBatchClass::Get_Total_Count(), batches - 1);
    EXPECT_EQ(DX8MeshRenderer::Get_Rigid_Bucket_Count(), 0);
    EXPECT_EQ(DX8MeshRenderer::Get_Format_List_Count(), 1);
    // A model of another format takes the empty list.
    ModelDesc coloured = Triangles("two_sets", 1);
    coloured.Stage1 = {0};
    Place(coloured);
    Frame();
    EXPECT_EQ(DX8MeshRenderer::Get_Format_List_Count(), 1);
    EXPECT_EQ(DX8MeshRenderer::Get_Rigid_Bucket_Count(), 1);
}

TEST_F(MeshRendererTest, InvalidateDropsEveryBucketAndModelsRegisterAgainWhenRendered) {
    Mesh* mesh = Place(Triangles("again", 2));
    Frame();
    ASSERT_EQ(DX8MeshRenderer::Get_Registered_Count(), 1);
    OV3D::Invalidate_Mesh_Cache();
    EXPECT_EQ(DX8MeshRenderer::Get_Registered_Count(), 0);
    EXPECT_EQ(DX8MeshRenderer::Get_Rigid_Bucket_Count(), 0);
    EXPECT_TRUE(mesh->Peek_Model()->Peek_Render_Links().Is_Empty());
    EXPECT_TRUE(DX8MeshRenderer::Has_Skinned_List());
    Frame();
    EXPECT_EQ(DX8MeshRenderer::Get_Registered_Count(), 1);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 1);
}

// A model with no polygon, and one with polygons but no pass, drawn for many frames: registered
// once, no vertices written, no bucket or batch added after the first frame.
TEST_F(MeshRendererTest, AModelWithNothingToDrawDoesNotGrowAcrossFrames) {
    ModelDesc empty;
    empty.Name = "empty";
    empty.Vertices = {Float3Class(0, 0, 0), Float3Class(1, 0, 0), Float3Class(0, 1, 0)};
    empty.UVs.assign(3, Float2Class(0, 0));
    ModelDesc passless = Triangles("passless", 2);
    passless.Passes = 0;
    Place(empty);
    Place(passless);
    Frame();
    const int buckets = DX8MeshRenderer::Get_Rigid_Bucket_Count();
    const int batches = MeshBatchClass::Get_Total_Count();
    const int64_t vertices = VertexBufferBaseClass::Get_Total_Vertices();
    const int64_t indices = IndexBufferBaseClass::Get_Total_Indices();
    for (int frame = 0; frame < 200; ++frame) {
        Frame();
    }
    EXPECT_EQ(DX8MeshRenderer::Get_Registered_Count(), 2);
    EXPECT_EQ(DX8MeshRenderer::Get_Rigid_Bucket_Count(), buckets);
    EXPECT_LE(buckets, 1);
    EXPECT_EQ(MeshBatchClass::Get_Total_Count(), batches);
    EXPECT_EQ(VertexBufferBaseClass::Get_Total_Vertices(), vertices);
    EXPECT_EQ(IndexBufferBaseClass::Get_Total_Indices(), indices);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 0);
    if (BucketListClass* list = DX8MeshRenderer::Peek_Format_List(0)) {
        for (TypedObjectListIteratorClass<VertexFormatBucketClass> it(*list); !it.Is_Done();
             it.Next()) {
            EXPECT_EQ(static_cast<RigidMeshBucketClass*>(it.Peek_Obj())->Get_Vertices_Used(), 0);
        }
    }
}

// Stage-0 textures a, b, c keep three batches; stage 1 holds d in the first and last, which are
// not next to each other. Every batch holding d gives up the model's links.
TEST_F(MeshRendererTest, ReplacingATextureOrMaterialReachesEveryBatchThatHoldsIt) {
    ModelDesc model_desc = Triangles("swap", 3);
    model_desc.Textures = {"a.tga", "b.tga", "c.tga", "d.tga", "x.tga", "e.tga"};
    model_desc.Stage0 = {0, 1, 2};
    model_desc.Stage1 = {3, 4, 3};
    MaterialDesc other;
    other.Name = "other";
    other.Diffuse[0] = 10;
    MaterialDesc blue;
    blue.Name = "blue";
    blue.Diffuse[0] = blue.Diffuse[1] = 0;
    model_desc.Materials = {MaterialDesc{}, other, blue};
    model_desc.Vertex_Materials = {0, 0, 0, 1, 1, 1, 0, 0, 0};
    Mesh* mesh = Place(model_desc);
    Frame();
    MeshDataClass* model = mesh->Peek_Model();
    MaterialListClass* list = model->Peek_Material_List();
    TextureClass* d = list->Peek_Texture(list->Find_Texture("d.tga"));
    TextureClass* e = list->Peek_Texture(list->Find_Texture("e.tga"));
    ASSERT_NE(d, nullptr);
    ASSERT_NE(e, nullptr);
    model->Replace_Texture(d, e);
    for (MeshBatchClass* batch : Batches_Of(model)) {
        ASSERT_NE(batch, nullptr);
        EXPECT_NE(batch->Peek_Texture(1), d);
        EXPECT_TRUE(batch->Peek_Texture(1) == e ||
                    meshmodel::Name_Of(batch->Peek_Texture(1)) == "x.tga");
    }
    LightingMaterialClass* plain = model->Peek_Current_Set().Peek_Material(0, 0);
    LightingMaterialClass* replacement = nullptr;
    for (int i = 0; i < list->Material_Count(); ++i) {
        if (std::string(list->Peek_Material(i)->Get_Name()) == "blue") {
            replacement = list->Peek_Material(i);
        }
    }
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(replacement, nullptr);
    model->Replace_Material(plain, replacement);
    int blue_links = 0;
    for (MeshBatchClass* batch : Batches_Of(model)) {
        EXPECT_NE(batch->Peek_Material(), plain);
        blue_links += batch->Peek_Material() == replacement ? 1 : 0;
    }
    EXPECT_EQ(blue_links, 2);
    DX8MeshRenderer::Free_Empty_Batches();
    Frame();
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 3);
}

TEST_F(MeshRendererTest, AModelTooLargeForSixteenBitIndicesIsRefusedOnce) {
    // 22000 triangles need 66000 indices.
    ModelDesc huge = Triangles("huge", 22000);
    huge.Vertices.resize(3);
    huge.UVs.resize(3);
    for (Tri& t : huge.Triangles) {
        t = Tri{{0, 1, 2}, 0};
    }
    Place(huge);
    Frame();
    Frame();
    EXPECT_EQ(DX8MeshRenderer::Get_Registered_Count(), 1);
    EXPECT_EQ(DX8MeshRenderer::Get_Rigid_Bucket_Count(), 0);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 0);
}

TEST_F(MeshRendererTest, SkinnedModelsShareAnIndexOnlyBucketAndWriteTheirVerticesEachFrame) {
    ModelDesc skin = Triangles("skin", 2);
    skin.Bones.assign(skin.Vertices.size(), 0);
    Load({skin});
    Mesh* a = Add(Create("skin"), scenetest::At(0, 0, 0));
    Mesh* b = Add(Create("skin"), scenetest::At(1, 0, 0));
    Frame();
    EXPECT_EQ(DX8MeshRenderer::Get_Skinned_Bucket_Count(), 1);
    EXPECT_EQ(DX8MeshRenderer::Get_Rigid_Bucket_Count(), 0);
    auto* bucket = static_cast<SkinMeshBucketClass*>(a->Peek_Model()->Peek_Link_Bucket());
    ASSERT_NE(bucket, nullptr);
    EXPECT_TRUE(bucket->Is_Skinned());
    EXPECT_EQ(bucket->Get_Indices_Used(), 6);
    EXPECT_EQ(bucket->Get_Vertex_Total(), 0);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 2);
    // The two meshes' vertices lie one after the other in the frame's buffer.
    EXPECT_EQ(a->Get_Base_Vertex_Offset() + b->Get_Base_Vertex_Offset(), 6);
    EXPECT_EQ(a->Peek_Next_Skinned(), nullptr);
    EXPECT_EQ(b->Peek_Next_Skinned(), nullptr);
    // Queued, then dropped by an invalidation before the flush: the next frame lists both again.
    DX8MeshRenderer::Set_Camera(Camera);
    Queue(a);
    Queue(b);
    OV3D::Invalidate_Mesh_Cache();
    EXPECT_EQ(a->Peek_Next_Skinned(), nullptr);
    EXPECT_EQ(b->Peek_Next_Skinned(), nullptr);
    Frame();
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 2);
    EXPECT_EQ(a->Get_Base_Vertex_Offset() + b->Get_Base_Vertex_Offset(), 6);
}

// The frame's skinned vertices are addressed with 16 bits: meshes that pass 65535 together are
// written and drawn in rounds, each with its own vertices, material passes included.
TEST_F(MeshRendererTest, SkinnedMeshesPastSixteenBitVerticesAreDrawnInRounds) {
    ModelDesc skin = Triangles("big_skin", 1, 39997);
    skin.Bones.assign(skin.Vertices.size(), 0);
    ModelDesc small = Triangles("small_skin", 1);
    small.Bones.assign(small.Vertices.size(), 0);
    Load({skin, small});
    std::vector<Mesh*> meshes = {Create("big_skin"), Create("big_skin"), Create("small_skin"),
                                 Create("big_skin")};
    auto* pass = new MaterialPassClass();
    DX8MeshRenderer::Set_Camera(Camera);
    RenderContextClass context(*Camera);
    context.Push_Material_Pass(pass);
    for (Mesh* mesh : meshes) {
        mesh->Render(context);
    }
    // Rounds of {last big, small}, {second big}, {first big}: each mesh and its pass drawn once,
    // from where its round wrote its vertices (the batch's nodes, then the passes).
    d3d8core::Clear_Draws(DX8Wrapper::Peek_D3D_Device());
    EXPECT_EQ(Flush_Counting_Draws(), 8);
    std::vector<UINT> bases;
    for (const d3d8core::DrawRecord& draw : d3d8core::Draws(DX8Wrapper::Peek_D3D_Device())) {
        bases.push_back(draw.base_vertex_index);
    }
    EXPECT_EQ(bases, (std::vector<UINT>{0, 40000, 40000, 0, 0, 0, 0, 0}));
    for (Mesh* mesh : meshes) {
        EXPECT_EQ(mesh->Peek_Next_Skinned(), nullptr);
    }
    auto* bucket = static_cast<SkinMeshBucketClass*>(meshes[0]->Peek_Model()->Peek_Link_Bucket());
    EXPECT_EQ(bucket->Get_Vertex_Total(), 0);
    EXPECT_EQ(meshes[0]->Peek_Model()->Peek_Render_Links().Peek_Head()->Batch->Get_Visible_Count(),
              0);
    context.Pop_Material_Pass();
    pass->Release_Ref();
    for (Mesh* mesh : meshes) {
        mesh->Release_Ref();
    }
}

// Last in this program: the debug list cannot be turned off again.
TEST_F(MeshRendererTest, ADebuggerDisabledMeshIsSkippedOnlyWhileTheDebugListIsOn) {
    ASSERT_FALSE(Is_Mesh_Debug_List_Enabled());
    Load({Triangles("marked", 2)});
    Mesh* mesh = Create("marked");
    mesh->Set_Transform(scenetest::At(0, 0, 0));
    mesh->Set_Debugger_Disable(true);
    DX8MeshRenderer::Set_Camera(Camera);
    Queue(mesh);
    EXPECT_EQ(Flush_Counting_Draws(), 1);
    Enable_Mesh_Debug_List();
    Queue(mesh);
    EXPECT_EQ(Flush_Counting_Draws(), 0);
    mesh->Set_Debugger_Disable(false);
    Queue(mesh);
    EXPECT_EQ(Flush_Counting_Draws(), 1);
    mesh->Release_Ref();
}

// Two models over textures a and b, one alpha-tested: four batches. Queued in either order, the
// draws of opaque batches come out in one order (by state); blended batches
// (not depth-sorted here) keep the order of first use.
TEST_F(MeshRendererTest, OpaqueBatchesDrawByStateAndBlendedOnesInOrderOfUse) {
    struct CaseStruct {
        const char* Name;
        bool Blended;
    };
    for (const CaseStruct& c : {CaseStruct{"opaque", false}, CaseStruct{"blended", true}}) {
        OV3D::Set_Sorting_Enabled(!c.Blended);
        std::vector<Mesh*> meshes;
        for (int alpha_test = 0; alpha_test < 2; ++alpha_test) {
            ModelDesc model_desc = Triangles(c.Name + std::to_string(alpha_test), 2);
            model_desc.Textures = {"a.tga", "b.tga"};
            model_desc.Stage0 = {0, 1};
            ShaderDesc shader = Textured_Shader();
            shader.Alpha_Test = uint8_t(alpha_test);
            if (c.Blended) {
                shader.Src_Blend = 2;
                shader.Dst_Blend = 5;
            }
            model_desc.Shaders = {shader};
            Load({model_desc});
            meshes.push_back(Create(model_desc.Name.c_str()));
        }
        DX8MeshRenderer::Set_Camera(Camera);
        // The draws' first indices, which tell the links apart.
        std::vector<std::vector<UINT>> orders;
        for (const bool reversed : {false, true}) {
            d3d8core::Set_Instrumented(true);
            d3d8core::Clear_Draws(DX8Wrapper::Peek_D3D_Device());
            d3d8core::Clear_Call_Counts();
            Queue(meshes[reversed ? 1 : 0]);
            Queue(meshes[reversed ? 0 : 1]);
            EXPECT_EQ(Flush_Counting_Draws(), 4) << c.Name;
            orders.emplace_back();
            for (const d3d8core::DrawRecord& draw :
                 d3d8core::Draws(DX8Wrapper::Peek_D3D_Device())) {
                orders.back().push_back(draw.start_index);
            }
            d3d8core::Set_Instrumented(false);
        }
        ASSERT_EQ(orders[0].size(), 4u);
        // Opaque: the same draws whatever the queue order; blended: the last used first.
        EXPECT_EQ(orders[0] == orders[1], !c.Blended) << c.Name;
        for (Mesh* mesh : meshes) {
            mesh->Release_Ref();
        }
    }
    OV3D::Set_Sorting_Enabled(true);
}

TEST_F(MeshRendererTest, MaterialsOfOneKeyAreSetOnceForBatchesInARow) {
    // Two models, each with its own material of the same settings, over different textures.
    std::vector<Mesh*> meshes;
    for (const char* name : {"first", "second"}) {
        ModelDesc model_desc = Triangles(name, 1);
        model_desc.Textures = {std::string(name) + ".tga"};
        Load({model_desc});
        meshes.push_back(Create(name));
    }
    DX8MeshRenderer::Set_Camera(Camera);
    d3d8core::Set_Instrumented(true);
    d3d8core::Clear_Call_Counts();
    for (Mesh* mesh : meshes) {
        Queue(mesh);
    }
    EXPECT_EQ(Flush_Counting_Draws(), 2);
    EXPECT_EQ(d3d8core::Call_Count("SetMaterial"), 1u);
    d3d8core::Set_Instrumented(false);
    for (Mesh* mesh : meshes) {
        mesh->Release_Ref();
    }
}

} // namespace
} // namespace renderertest
