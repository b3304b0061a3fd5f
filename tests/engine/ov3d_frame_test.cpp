// The engine's frame calls around the scene's own drawing: render nodes drawn in turn with their
// clears, the closing flushes in order with the static sort list, a screen point made relative to
// the mode, and the gamma table of screenshots.

#include "engine/scene/render_context.h"
#include "engine/scene/static_sort_list.h"
#include "engine/screenshot_gamma.h"
#include "scene_fixture.h"

#include <string>
#include <vector>

namespace scenetest {
namespace {

using Log = std::vector<std::string>;

Log Events;

// The latest clear the device was asked for since the last look: its flags and colour.
std::string Take_Clear() {
    std::string seen = "no clear";
    for (const d3d8core::CallRecord& call : d3d8core::Calls()) {
        if (call.method == "Clear") {
            char text[64];
            std::snprintf(text, sizeof text, "clear %llu %06llx", (unsigned long long)call.args[2],
                          (unsigned long long)(call.args[3] & 0xFFFFFF));
            seen = text;
        }
    }
    d3d8core::Clear_Calls();
    return seen;
}

// A list scene that logs its name and the clear made before it is drawn.
class NamedSceneClass : public ListSceneClass {
public:
    explicit NamedSceneClass(const char* name) : Name(name) {}
    void Pre_Render(RenderContextClass& context) override {
        ListSceneClass::Pre_Render(context);
        Events.push_back(Name + ": " + Take_Clear());
    }

private:
    std::string Name;
};

// A static sort list that logs its drawing, the static-sort-lists switch and the sorting
// renderer's queue at that moment.
class LoggingSortListClass : public StaticSortListClass {
public:
    void Render_And_Clear(RenderContextClass& /*context*/) override {
        Events.push_back(std::string("static sort list, lists ") +
                         (OV3D::Are_Static_Sort_Lists_Enabled() ? "on" : "off") + ", sorted " +
                         std::to_string(SortingRenderer::Get_Queued_Count()));
    }
};

class OV3DFrameTest : public SceneTest {
protected:
    void SetUp() override {
        Start(false);
        d3d8core::Set_Recording(true);
        Events.clear();
    }
    void TearDown() override {
        d3d8core::Set_Recording(false);
        for (NamedSceneClass* scene : Scenes) {
            scene->Release_Ref();
        }
        SceneTest::TearDown();
    }
    NamedSceneClass* Named(const char* name) {
        Scenes.push_back(new NamedSceneClass(name));
        return Scenes.back();
    }
    std::vector<NamedSceneClass*> Scenes;
};

// Each node's scene is drawn through its camera after the node's own clear. (OV3D::Render
// answers 0 whenever it runs, so every node of a list is drawn.)
TEST_F(OV3DFrameTest, RenderNodesDrawEachNodeInTurnWithItsClears) {
    NamedSceneClass* a = Named("A");
    NamedSceneClass* b = Named("B");
    NamedSceneClass* c = Named("C");
    const auto node = [this](SceneBaseClass* scene, bool color, bool depth, float red) {
        RenderNodeStruct n;
        n.Scene = scene;
        n.Camera = Camera;
        n.Clear_Color = color;
        n.Clear_Depth = depth;
        n.Clear_Red = red;
        n.Clear_Blue = 1.0f - red;
        return n;
    };
    struct Case {
        const char* name;
        std::vector<RenderNodeStruct> nodes;
        Log expected;
    };
    const Case cases[] = {
        {"no nodes", {}, {}},
        {"one node, nothing cleared", {node(a, false, false, 0)}, {"A: no clear"}},
        {"three nodes, each its clear",
         {node(a, true, false, 1), node(b, false, true, 0), node(c, true, true, 0)},
         {"A: clear 1 ff0000", "B: clear 2 0000ff", "C: clear 3 0000ff"}},
        {"a node without a scene is passed over",
         {node(a, false, false, 0), node(nullptr, true, true, 0), node(c, false, false, 0)},
         {"A: no clear", "C: no clear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Events.clear();
        d3d8core::Clear_Calls();
        EXPECT_EQ(OV3D::Render_Nodes(c.nodes.data(), int(c.nodes.size())), OV3D::RESULT_OK);
        EXPECT_EQ(Events, c.expected);
    }
    // One node on its own is drawn the same way.
    Events.clear();
    d3d8core::Clear_Calls();
    EXPECT_EQ(OV3D::Render_Node(node(b, true, false, 1)), OV3D::RESULT_OK);
    EXPECT_EQ(Events, Log{"B: clear 1 ff0000"});
}

// The closing steps: the mesh renderer's flush, the shader library's, the static sort list with
// the switch off for its call, the sorting renderer's flush, the mesh renderer's empty batches.
TEST_F(OV3DFrameTest, FlushRenderRunsTheClosingStepsInOrder) {
    const EngineHooksStruct installed = OV3D::Get_Hooks();
    EngineHooksStruct hooks = installed;
    hooks.Mesh_Renderer_Flush = [] { Events.push_back("mesh renderer flush"); };
    hooks.Shader_Library_Flush = [] { Events.push_back("shader library flush"); };
    hooks.Mesh_Renderer_Free_Empty_Batches = [] {
        Events.push_back("empty batches freed, sorted " +
                         std::to_string(SortingRenderer::Get_Queued_Count()));
    };
    OV3D::Set_Hooks(hooks);
    LoggingSortListClass list;
    OV3D::Set_Static_Sort_List(&list);
    QuadObjClass* glass = Add(new QuadObjClass(0x80FFFFFFu, 1.0f, true), At(0, 0, 0));
    for (const bool lists_on : {false, true}) {
        SCOPED_TRACE(lists_on);
        OV3D::Enable_Static_Sort_Lists(lists_on);
        Events.clear();
        RenderContextClass context(*Camera);
        glass->Render(context);
        EXPECT_EQ(OV3D::Flush_Render(context), OV3D::RESULT_OK);
        const Log expected = {"mesh renderer flush", "shader library flush",
                              "static sort list, lists off, sorted 1",
                              "empty batches freed, sorted 0"};
        EXPECT_EQ(Events, expected);
        EXPECT_EQ(OV3D::Are_Static_Sort_Lists_Enabled(), lists_on);
    }
    OV3D::Enable_Static_Sort_Lists(false);
    OV3D::Reset_Static_Sort_List();
    OV3D::Set_Hooks(installed);
}

// A point is clamped to the mode's 320 x 240 and given as a fraction of it.
TEST_F(OV3DFrameTest, NormalizeScreenPointClampsToTheMode) {
    const struct {
        float x, y, fx, fy;
    } cases[] = {
        {160, 60, 0.5f, 0.25f}, {0, 0, 0, 0},         {320, 240, 1, 1},
        {-10, -0.5f, 0, 0},     {1000, 60, 1, 0.25f}, {80, 481, 0.25f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        float fx = -1.0f;
        float fy = -1.0f;
        OV3D::Normalize_Screen_Point(c.x, c.y, fx, fy);
        EXPECT_FLOAT_EQ(fx, c.fx);
        EXPECT_FLOAT_EQ(fy, c.fy);
    }
}

TEST(ScreenshotGamma, ZeroAndOneLeaveBytesAloneOthersRaiseToOneOverGammaAndTruncate) {
    for (const float gamma : {0.0f, 0.0001f, -2.0f, 1.0f}) {
        SCOPED_TRACE(gamma);
        uint8_t table[256];
        Make_Screenshot_Gamma_Table(gamma, table);
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(table[i], i);
        }
    }
    // pow(i / 256, 1 / gamma) x 256, truncated.
    const struct {
        float gamma;
        int index;
        int entry;
    } cases[] = {
        {2.0f, 0, 0},     {2.0f, 2, 22},  {2.0f, 128, 181}, {2.0f, 200, 226},
        {2.0f, 255, 255}, {0.5f, 15, 0},  {0.5f, 128, 64},  {0.5f, 200, 156},
        {0.5f, 255, 254}, {2.2f, 10, 58}, {2.2f, 128, 186}, {2.2f, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gamma " << c.gamma << ", entry " << c.index);
        uint8_t table[256];
        Make_Screenshot_Gamma_Table(c.gamma, table);
        EXPECT_EQ(table[c.index], c.entry);
    }
}

} // namespace
} // namespace scenetest
