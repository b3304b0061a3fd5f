// The batch renderer on the recording device: the order and count of what it asks of the shaders
// and of the device, the buffers it builds once per mesh and part, and what it does with meshes
// that go away or cannot be queued.

#include "../device/device_card_fixture.h"
#include "shd_mesh_fixture.h"

#include "device/buffers/index_buffers.h"
#include "device/buffers/vertex_buffers.h"
#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "math/matrix/mat44.h"
#include "shaderlib/renderer/shd_batch_renderer.h"
#include "shaderlib/renderer/shd_class_renderer.h"
#include "shaderlib/renderer/shd_mesh_record.h"
#include "shaderlib/shd_library.h"
#include "win32/debug/debug.h"

#include <cstring>
#include <string>

namespace {

using namespace device_test;
using shdtest::TestShaderClass;

// Each test starts on the shader card, whose start makes the batch renderer, and runs inside a
// scene begun in SetUp; shaders and meshes made through the helpers are released in TearDown.
class ShdBatchRendererTest : public DeviceCardTest {
protected:
    void SetUp() override {
        DeviceCardTest::SetUp();
        Start_Card("shader_cards.adapters", "Simulated Shader Card");
        // Every test reaches the renderer through the library, so the test stops here if the card
        // start made none.
        ASSERT_NE(ShdLibraryClass::Peek_Batch_Renderer(), nullptr);
        camera_ = new CameraObjClass();
        context_ = new RenderContextClass(*camera_);
        // Meshes queue their parts during Render and are drawn on Flush, both inside this scene.
        DX8Wrapper::Begin_Scene();
    }
    void TearDown() override {
        // Meshes are released first, then shaders, each dropping the reference its helper kept.
        for (ShdMeshClass* mesh : meshes_) {
            mesh->Release_Ref();
        }
        for (TestShaderClass* shader : shaders_) {
            shader->Release_Ref();
        }
        // End_Scene is only sent while a device still exists.
        if (DX8Wrapper::Peek_D3D_Device() != nullptr) {
            DX8Wrapper::End_Scene(false);
        }
        delete context_;
        if (camera_ != nullptr) {
            camera_->Release_Ref();
        }
        DeviceCardTest::TearDown();
    }

    TestShaderClass* Shader(uint32_t class_id, int passes) {
        // Every shader writes into the one log_, so a test sees the order of calls across shaders.
        shaders_.push_back(new TestShaderClass(class_id, passes, &log_));
        return shaders_.back();
    }
    // A one-quad mesh of the name drawn with the shader; the fixture keeps a reference.
    ShdMeshClass* Mesh(const char* name, ShdShaderClass* shader) {
        shdtest::MeshDesc desc;
        desc.Name = name;
        desc.Parts = {shdtest::Quad_Part()};
        ShdMeshClass* mesh = shdtest::Load_Mesh(shdtest::Write_Mesh(desc));
        shdtest::Set_Shader(*mesh, shader);
        meshes_.push_back(mesh);
        return mesh;
    }
    // Counts draw calls since the last Clear_Calls.
    static unsigned Draws() { return d3d8core::Count_Calls("DrawIndexedPrimitive"); }

    CameraObjClass* camera_ = nullptr;
    RenderContextClass* context_ = nullptr;
    std::vector<ShdMeshClass*> meshes_;
    std::vector<TestShaderClass*> shaders_;
    TestShaderClass::Log log_;
};

TEST_F(ShdBatchRendererTest, DrawsByClassThenPassThenQueueOrderApplyingEachPassOnce) {
    TestShaderClass* bump = Shader(4, 1);
    TestShaderClass* simple = Shader(1, 3);
    // Queued in the order C, A, B; the shader class, not the queue order, decides what is drawn
    // first.
    Mesh("C", bump)->Render(*context_);
    Mesh("A", simple)->Render(*context_);
    Mesh("B", simple)->Render(*context_);
    d3d8core::Clear_Calls();
    ShdLibraryClass::Flush();
    // Class 1 comes before class 4; within class 1 each pass is applied once, then A and B are
    // checked and drawn in queue order. 3 passes times 2 meshes plus 1 for C gives 7 draws.
    const TestShaderClass::Log expected = {
        "apply 1.0",   "check 1.0 A", "mesh 1.0",    "check 1.0 B", "mesh 1.0",    "apply 1.1",
        "check 1.1 A", "mesh 1.1",    "check 1.1 B", "mesh 1.1",    "apply 1.2",   "check 1.2 A",
        "mesh 1.2",    "check 1.2 B", "mesh 1.2",    "apply 4.0",   "check 4.0 C", "mesh 4.0"};
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(Draws(), 7u);
    // The lists are empty after the flush: a second flush draws nothing.
    log_.clear();
    ShdLibraryClass::Flush();
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(Draws(), 7u);
}

TEST_F(ShdBatchRendererTest, AnEmptyFlushResetsTheDeviceStatesBeforeAndAfter) {
    d3d8core::Clear_Calls();
    ShdLibraryClass::Flush();
    // The caches are invalidated before each reset, so both resets reach the device.
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_ZENABLE}), 2u);
    EXPECT_EQ(Draws(), 0u);
}

TEST_F(ShdBatchRendererTest, EachPassIsAppliedOverAResetStateAlreadySent) {
    TestShaderClass* shader = Shader(1, 2);
    Mesh("Reset", shader)->Render(*context_);
    // A shader that sends its own material or textures must not see them undone by the
    // reset's dropped ones at the first draw.
    std::vector<DWORD> pending;
    // Records which pending device states are still dirty at each apply, leaving out
    // IDENTITY_MARKS.
    shader->On_Apply = [&pending](int, RenderContextClass&) {
        pending.push_back(DX8Wrapper::Peek_Pending_State().Dirty &
                          ~DeviceStateBlock::IDENTITY_MARKS);
    };
    ShdLibraryClass::Flush();
    // Two passes, and nothing is pending at either apply: the reset had already been sent.
    EXPECT_EQ(pending, (std::vector<DWORD>{0, 0}));
}

TEST_F(ShdBatchRendererTest, AMeshQueuedTwiceDrawsOnceWithTheLaterContextAndLights) {
    TestShaderClass* shader = Shader(2, 2);
    ShdMeshClass* mesh = Mesh("Twice", shader);
    ShdLightSetClass first;
    first.Count = 1;
    ShdLightSetClass later;
    later.Count = 3;
    CameraObjClass* other_camera = new CameraObjClass();
    RenderContextClass later_context(*other_camera);
    context_->Light_Set = &first;
    later_context.Light_Set = &later;
    // The same mesh is queued twice, with different contexts.
    mesh->Render(*context_);
    mesh->Render(later_context);
    std::vector<std::pair<const RenderContextClass*, int>> seen;
    shader->On_Setup = [&seen](int, RenderContextClass& context) {
        seen.emplace_back(&context,
                          context.Light_Set != nullptr ? ShdLightSetClass::Of(context)->Count : -1);
    };
    d3d8core::Clear_Calls();
    ShdLibraryClass::Flush();
    // Each of the two passes is set up once, with the later context and its 3 lights; the first
    // context is never seen.
    const std::vector<std::pair<const RenderContextClass*, int>> expected = {{&later_context, 3},
                                                                             {&later_context, 3}};
    EXPECT_EQ(seen, expected);
    // One draw per pass, not one per Render call.
    EXPECT_EQ(Draws(), 2u);
    // The context's own light set is back once the part is drawn.
    EXPECT_EQ(later_context.Light_Set, &later);
    other_camera->Release_Ref();
}

TEST_F(ShdBatchRendererTest, APassTheShaderDeclinesIsNotDrawn) {
    TestShaderClass* shader = Shader(3, 2);
    // Pass 0 is declined: the shader is still applied and asked for it, but no mesh call follows.
    shader->Skip_Pass = 0;
    Mesh("Skipped", shader)->Render(*context_);
    d3d8core::Clear_Calls();
    ShdLibraryClass::Flush();
    const TestShaderClass::Log expected = {"apply 3.0", "check 3.0 Skipped", "apply 3.1",
                                           "check 3.1 Skipped", "mesh 3.1"};
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(Draws(), 1u);
}

TEST_F(ShdBatchRendererTest, MoreThanFourPassesQueueTheFirstFour) {
    // Only the first MAX_PASSES passes are queued, so a 6-pass shader gives 4 draws.
    ShdMeshClass* mesh = Mesh("Many", Shader(1, 6));
    mesh->Render(*context_);
    ShdClassRendererClass* renderer =
        ShdLibraryClass::Peek_Batch_Renderer()->Peek_Class_Renderer(1);
    ASSERT_NE(renderer, nullptr);
    for (int pass = 0; pass < ShdClassRendererClass::MAX_PASSES; ++pass) {
        EXPECT_EQ(renderer->Get_Queued_Count(pass), 1) << pass;
    }
    d3d8core::Clear_Calls();
    ShdLibraryClass::Flush();
    EXPECT_EQ(Draws(), 4u);
}

TEST_F(ShdBatchRendererTest, BuffersAreWrittenOnceInTheShadersFormatAndReusedEveryFrame) {
    TestShaderClass* shader = Shader(1, 1);
    // Two vertex streams, with 36 and 12 bytes per vertex.
    shader->Vertex_Sizes = {36, 12};
    shader->Vertex_Shader = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    // A software shader, so its buffers are asked for with software usage, as checked below.
    shader->Hardware = false;
    std::vector<std::pair<int, int>> writes;
    const Float3Class* positions = nullptr;
    shader->On_Write = [&](int stream, void* out, const ShdVertexSourceStruct& source, int count) {
        writes.emplace_back(stream, count);
        positions = source.Positions;
        // Fills exactly count vertices of the stream's size, so the write stays inside the buffer.
        std::memset(out, 0x5A, size_t(count) * size_t(stream == 0 ? 36 : 12));
    };
    ShdMeshClass* mesh = Mesh("Buffers", shader);
    d3d8core::Clear_Calls();
    // Three frames of render and flush; the buffers are written only in the first.
    for (int frame = 0; frame < 3; ++frame) {
        mesh->Render(*context_);
        ShdLibraryClass::Flush();
    }
    // One write per stream, each covering the quad's 4 vertices.
    const std::vector<std::pair<int, int>> expected_writes = {{0, 4}, {1, 4}};
    EXPECT_EQ(writes, expected_writes);
    EXPECT_EQ(positions, mesh->Peek_Part(0)->Get_Vertices());
    const DWORD software = Buffer_Usage(BUFFER_USAGE_SOFTWARE);
    // Buffer sizes are vertex count times stride, 4 * 36 = 144 and 4 * 12 = 48 bytes; the 6
    // two-byte indices take 12 bytes.
    EXPECT_EQ(d3d8core::Count_Calls("CreateVertexBuffer", {4 * 36, software}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("CreateVertexBuffer", {4 * 12, software}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("CreateIndexBuffer", {6 * 2, software}), 1u);
    // One draw per frame.
    EXPECT_EQ(Draws(), 3u);

    const ShdMeshRecordClass* record = mesh->Peek_Record(0);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->Get_Stream_Count(), 2);
    EXPECT_EQ(record->Peek_Vertex_Buffer(0)->FVF_Info().Get_FVF_Size(), 36u);
    EXPECT_EQ(record->Peek_Vertex_Buffer(1)->FVF_Info().Get_FVF_Size(), 12u);
    EXPECT_EQ(record->Peek_Index_Buffer()->Get_Index_Count(), 6);
}

TEST_F(ShdBatchRendererTest, AShaderNeedingMoreStreamsThanTheDeviceBindsIsRefusedAloud) {
    TestShaderClass* shader = Shader(1, 1);
    // Three streams, while the simulated card binds two.
    shader->Vertex_Sizes = {16, 12, 8};
    int writes = 0;
    shader->On_Write = [&writes](int, void*, const ShdVertexSourceStruct&, int) { ++writes; };
    std::string output;
    // Captures debug output for this test alone and restores the previous sink right after the
    // flush.
    const win32::DebugOutputSink previous =
        win32::Set_Debug_Output_Sink([&output](const std::string& text) { output += text; });
    ShdMeshClass* mesh = Mesh("Three", shader);
    mesh->Render(*context_);
    d3d8core::Clear_Calls();
    ShdLibraryClass::Flush();
    win32::Set_Debug_Output_Sink(previous);
    EXPECT_EQ(output, "Shader mesh Three: its shader needs 3 vertex streams, the device binds 2; "
                      "the part is not drawn\n");
    // The refusal comes before any vertex is written.
    EXPECT_EQ(writes, 0);
    ASSERT_NE(mesh->Peek_Record(0), nullptr);
    // A record is still made, but it has no streams.
    EXPECT_EQ(mesh->Peek_Record(0)->Get_Stream_Count(), 0);
    EXPECT_EQ(Draws(), 0u);
}

TEST_F(ShdBatchRendererTest, EachPartDrawsWithItsMeshTransformAsTheWorldMatrix) {
    TestShaderClass* shader = Shader(1, 1);
    ShdMeshClass* mesh = Mesh("Placed", shader);
    // A 90 degree turn about Z followed by a move to (3, -2, 7).
    Mat34Class transform = Mat34Class::ROTATE_Z90;
    transform.Set_Translation(Float3Class(3, -2, 7));
    mesh->Set_Transform(transform);
    D3DMATRIX world{};
    shader->On_Setup = [&world](int, RenderContextClass&) {
        // Reads the world matrix pending at setup, which is the one the part is drawn with.
        world = DX8Wrapper::Peek_Pending_State().World;
    };
    mesh->Render(*context_);
    ShdLibraryClass::Flush();
    // Row vectors: the translation is the last row.
    EXPECT_FLOAT_EQ(world._41, 3.0f);
    EXPECT_FLOAT_EQ(world._42, -2.0f);
    EXPECT_FLOAT_EQ(world._43, 7.0f);
    EXPECT_FLOAT_EQ(world._44, 1.0f);
    // With row vectors the world matrix holds the transpose of the rotation: _12 is row 1's x and
    // _21 is row 0's y.
    EXPECT_FLOAT_EQ(world._12, transform[1].x);
    EXPECT_FLOAT_EQ(world._21, transform[0].y);
}

TEST_F(ShdBatchRendererTest, AReleasedMeshIsFreedAndItsQueuedPartsAreNotDrawn) {
    TestShaderClass* shader = Shader(1, 1);
    // Counts the vertex buffers that exist before the mesh is made.
    const int buffers_before = VertexBufferBaseClass::Get_Total_Buffers();
    ShdMeshClass* mesh = Mesh("Gone", shader);
    mesh->Render(*context_);
    // The first render and flush make the record and its buffer; the second Render queues the part
    // again without a flush.
    ShdLibraryClass::Flush();
    mesh->Render(*context_);
    // The mesh added a single vertex buffer, even though it was rendered twice.
    EXPECT_EQ(VertexBufferBaseClass::Get_Total_Buffers(), buffers_before + 1);
    ShdMeshPartClass* part = mesh->Peek_Part(0);
    part->Add_Ref();
    EXPECT_EQ(part->Num_Refs(), 3); // the mesh's, the record's and this test's
    // The fixture's reference is the only one: releasing it frees the mesh and its record.
    meshes_.pop_back();
    // Releasing the mesh frees it at once, even though a part is still queued.
    EXPECT_EQ(mesh->Release_Ref(), 0);
    // Only the test's reference remains: the record let go of the part along with the mesh.
    EXPECT_EQ(part->Num_Refs(), 1);
    part->Release_Ref();
    // The device layer lets go of the buffers it last bound.
    DX8Wrapper::Set_Vertex_Buffer(nullptr);
    DX8Wrapper::Set_Index_Buffer(nullptr, 0);
    // Once the device's bindings are cleared, the count is back where it started, so the record's
    // buffer was freed.
    EXPECT_EQ(VertexBufferBaseClass::Get_Total_Buffers(), buffers_before);
    d3d8core::Clear_Calls();
    log_.clear();
    // The part queued before the release is not drawn, and no shader is called.
    ShdLibraryClass::Flush();
    EXPECT_EQ(Draws(), 0u);
    EXPECT_TRUE(log_.empty());
}

TEST_F(ShdBatchRendererTest, PartsWithoutAShaderOrWithAClassOutsideTheSlotsAreNotQueued) {
    // A mesh with a null shader, and one whose class id 9 has no slot in the renderer.
    ShdMeshClass* no_shader = Mesh("Bare", nullptr);
    ShdMeshClass* unknown_class = Mesh("Unknown", Shader(9, 1));
    no_shader->Render(*context_);
    unknown_class->Render(*context_);
    // Neither part gets a record, because nothing was queued.
    EXPECT_EQ(no_shader->Peek_Record(0), nullptr);
    EXPECT_EQ(unknown_class->Peek_Record(0), nullptr);
    d3d8core::Clear_Calls();
    ShdLibraryClass::Flush();
    EXPECT_EQ(Draws(), 0u);
    EXPECT_TRUE(log_.empty());
}

TEST_F(ShdBatchRendererTest, AClonesPartsDrawWithTheirOwnRecords) {
    ShdMeshClass* original = Mesh("Shared", Shader(1, 1));
    original->Render(*context_);
    ShdMeshRecordClass* original_record = original->Peek_Record(0);
    // The clone shares the original's parts but starts without records.
    auto* clone = static_cast<ShdMeshClass*>(original->Clone());
    meshes_.push_back(clone);
    EXPECT_EQ(clone->Peek_Part(0), original->Peek_Part(0));
    EXPECT_EQ(clone->Peek_Record(0), nullptr);
    clone->Render(*context_);
    EXPECT_NE(clone->Peek_Record(0), nullptr);
    // The clone gets its own record, and the original keeps its own.
    EXPECT_NE(clone->Peek_Record(0), original_record);
    EXPECT_EQ(original->Peek_Record(0), original_record);
    d3d8core::Clear_Calls();
    ShdLibraryClass::Flush();
    // Both meshes are drawn, one draw per record.
    EXPECT_EQ(Draws(), 2u);
}

TEST_F(ShdBatchRendererTest, RecordsAreMadeAgainForTheBatchRendererOfANewDevice) {
    ShdMeshClass* mesh = Mesh("Again", Shader(1, 1));
    mesh->Render(*context_);
    ShdLibraryClass::Flush();
    // Shutdown and Init make a new batch renderer, so the next Render has to give the mesh a
    // record for it.
    ShdLibraryClass::Shutdown();
    ShdLibraryClass::Init();
    mesh->Render(*context_);
    d3d8core::Clear_Calls();
    ShdLibraryClass::Flush();
    EXPECT_EQ(Draws(), 1u);
    // The record now points at class slot 1 of the new batch renderer.
    EXPECT_EQ(mesh->Peek_Record(0)->Peek_Class_Renderer(),
              ShdLibraryClass::Peek_Batch_Renderer()->Peek_Class_Renderer(1));
}

} // namespace
