// The device layer's Draw_Or_Queue_Triangles with the engine started: the sorted kinds wait in
// the sorting renderer until its flush, the others are drawn at once.
#include "../scene_fixture.h"

#include <vector>

namespace scenetest {
namespace {

class DrawOrQueueTest : public SceneTest {
protected:
    void SetUp() override {
        Start(false);
        OV3D::Begin_Render(true, true, Float3Class(0, 0, 0));
        Camera->Apply();
        DX8Wrapper::Set_World_Identity();
    }
    static size_t Draw_Count() { return d3d8core::Draws(DX8Wrapper::Peek_D3D_Device()).size(); }
};

TEST_F(DrawOrQueueTest, KindsOneAndThreeWaitForTheSortingRenderersFlush) {
    // Two triangles in system-memory buffers.
    auto* vertices = new SystemVertexBufferClass(4);
    auto* indices = new SystemIndexBufferClass(6);
    {
        IndexBufferWriteLockClass lock(indices);
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(lock.Get_Index_Array(), triangles, sizeof triangles);
    }
    const struct {
        int kind;
        bool queued;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        d3d8core::Clear_Draws(DX8Wrapper::Peek_D3D_Device());
        // A flush leaves no buffers bound.
        DX8Wrapper::Set_Vertex_Buffer(vertices);
        DX8Wrapper::Set_Index_Buffer(indices, 0);
        DX8Wrapper::Draw_Or_Queue_Triangles(c.kind, 0, 2, 0, 4);
        EXPECT_EQ(SortingRenderer::Get_Queued_Count(), c.queued ? 1 : 0);
        EXPECT_EQ(Draw_Count(), c.queued ? 0u : 1u);
        SortingRenderer::Flush();
        EXPECT_EQ(SortingRenderer::Get_Queued_Count(), 0);
        EXPECT_EQ(Draw_Count(), 1u);
    }
    vertices->Release_Ref();
    indices->Release_Ref();
}

} // namespace
} // namespace scenetest
