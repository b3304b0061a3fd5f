// What a mesh queues with the mesh renderer in a frame, on the recording device: the base passes
// under the override bits, the render context's material passes (limited ones included), the
// static sort list, culling, a model with nothing to draw, and the model's withdrawal.

#include "tests/meshes/renderer/renderer_fixture.h"

#include "device/state/light_values.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"
#include "engine/scene/render_context.h"
#include "engine/scene/static_sort_list.h"
#include "meshes/decals/decal_system.h"
#include "meshes/model/material_pass.h"
#include "win32/debug/debug.h"

#include <string>
#include <vector>

namespace renderertest {
namespace {

constexpr uint32_t LATE = Mesh::OVERRIDE_LATE_PASSES;
constexpr uint32_t KEEP_ALPHA = Mesh::OVERRIDE_KEEP_ALPHA_BASE;

class MeshRenderTest : public RendererTest {
protected:
    void SetUp() override {
        Begin(false);
        DX8MeshRenderer::Set_Camera(Camera);
    }
    void TearDown() override {
        OV3D::Enable_Static_Sort_Lists(false);
        Mesh::Enable_Limited_Passes(true);
        RendererTest::TearDown();
    }

    // A mesh of a fresh model made from model_desc (one reference for the caller).
    Mesh* Make(const ModelDesc& model_desc, const Mat34Class& where = scenetest::At(0, 0, 0)) {
        Load({model_desc});
        Mesh* mesh = Create(model_desc.Name.c_str());
        if (mesh != nullptr) {
            mesh->Set_Transform(where);
        }
        return mesh;
    }

    // Renders the mesh once with the passes and override word, then flushes; the draws made.
    int Draws(Mesh* mesh, const std::vector<MaterialPassClass*>& passes, uint32_t flags = 0) {
        {
            RenderContextClass context(*Camera);
            context.Push_Override_Flags(flags);
            for (MaterialPassClass* pass : passes) {
                context.Push_Material_Pass(pass);
            }
            mesh->Render(context);
        }
        return Flush_Counting_Draws();
    }

    static bool Is_Queued(Mesh* mesh) {
        const MeshRenderLinkClass* link = mesh->Peek_Model()->Peek_Render_Links().Peek_Head();
        return link != nullptr && link->Batch->Has_Visible_Links();
    }
};

ModelDesc Plate(const std::string& name, ShaderDesc shader = Textured_Shader()) {
    ModelDesc model_desc;
    model_desc.Name = name;
    Square(model_desc, Float3Class(0, 0, 0), 1.0f);
    model_desc.Shaders = {shader};
    return model_desc;
}

struct PassRef {
    PassRef() : Pass(new MaterialPassClass()) {}
    ~PassRef() { Pass->Release_Ref(); }
    PassRef(const PassRef&) = delete;
    PassRef& operator=(const PassRef&) = delete;
    MaterialPassClass* Pass;
};

TEST_F(MeshRenderTest, OverrideBitsDecideWhetherTheBasePassesDraw) {
    ShaderDesc alpha_tested = Textured_Shader();
    alpha_tested.Alpha_Test = 1;
    ShaderDesc source_alpha = Textured_Shader();
    source_alpha.Src_Blend = 2;
    struct Case {
        const char* Name;
        ShaderDesc Shader;
        uint32_t Flags;
        bool Base;
    };
    const Case cases[] = {
        {"no override", Textured_Shader(), 0, true},
        {"late only", Textured_Shader(), LATE, false},
        {"late keeping alpha, opaque", Textured_Shader(), LATE | KEEP_ALPHA, false},
        {"late keeping alpha, alpha tested", alpha_tested, LATE | KEEP_ALPHA, true},
        {"late keeping alpha, source alpha", source_alpha, LATE | KEEP_ALPHA, true},
        // Bit 8 alone changes nothing.
        {"keep alpha alone", Textured_Shader(), KEEP_ALPHA, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Mesh* mesh = Make(Plate("plate" + std::to_string(n++), c.Shader));
        PassRef pass;
        // One draw for the base pass, one for the context's pass (late or not).
        EXPECT_EQ(Draws(mesh, {pass.Pass}, c.Flags), (c.Base ? 1 : 0) + 1);
        EXPECT_EQ(Draws(mesh, {}, c.Flags), c.Base ? 1 : 0);
        mesh->Release_Ref();
    }
}

TEST_F(MeshRenderTest, TranslucentMeshesSkipPassesNotDrawnOnTranslucent) {
    Mesh* glass = Make(Plate("glass", Blended_Shader()));
    Mesh* stone = Make(Plate("stone"));
    ASSERT_NE(glass->Is_Translucent(), 0);
    PassRef shy;
    shy.Pass->Draw_On_Translucent = 0;
    PassRef bold;
    // The blended plate's base pass goes to the depth-sorting renderer, not drawn at once.
    EXPECT_EQ(Draws(glass, {shy.Pass, bold.Pass}) - Draws(glass, {}), 1);
    EXPECT_EQ(Draws(stone, {shy.Pass, bold.Pass}) - Draws(stone, {}), 2);
    glass->Release_Ref();
    stone->Release_Ref();
}

// A model with no polygon has no render link and so no bucket: rendering it with material passes
// (late or not) queues nothing and touches no bucket.
TEST_F(MeshRenderTest, AModelWithNoLinkQueuesNothingEvenWithMaterialPasses) {
    ModelDesc empty;
    empty.Name = "empty";
    empty.Vertices = {Float3Class(0, 0, 0), Float3Class(1, 0, 0), Float3Class(0, 1, 0)};
    empty.UVs.assign(3, Float2Class(0, 0));
    Mesh* mesh = Make(empty);
    PassRef pass;
    for (uint32_t flags : {0u, LATE, LATE | KEEP_ALPHA}) {
        EXPECT_EQ(Draws(mesh, {pass.Pass}, flags), 0);
    }
    EXPECT_EQ(mesh->Peek_Model()->Peek_Link_Bucket(), nullptr);
    EXPECT_TRUE(DX8MeshRenderer::Is_Registered(mesh->Peek_Model()));
    // The pass went nowhere: only this test and the context held it.
    EXPECT_EQ(pass.Pass->Num_Refs(), 1);
    mesh->Release_Ref();
}

TEST_F(MeshRenderTest, SortLevelsGoToTheStaticSortListOnlyWhileItIsOn) {
    ModelDesc model_desc = Plate("sorted");
    Mesh* mesh = Make(model_desc);
    mesh->Set_Sort_Level(3);
    LightEnvironmentStruct lights{};
    struct Case {
        bool Switch;
        bool Deferred;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.Switch);
        OV3D::Enable_Static_Sort_Lists(c.Switch);
        mesh->Set_Light_Environment(nullptr);
        RenderContextClass context(*Camera);
        context.Light_Environment = &lights;
        mesh->Render(context);
        // The light environment is remembered only while the switch is on.
        EXPECT_EQ(mesh->Peek_Light_Environment(), c.Switch ? &lights : nullptr);
        EXPECT_EQ(Is_Queued(mesh), !c.Deferred);
        if (c.Deferred) {
            // The list draws it (with the switch off) and flushes each level it drew.
            DX8Wrapper::Begin_Scene();
            DX8Wrapper::Begin_Statistics_Frame();
            OV3D::Render_Static_Sort_List(context);
            DX8Wrapper::End_Statistics_Frame();
            DX8Wrapper::End_Scene(false);
            EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 1);
            EXPECT_EQ(mesh->Peek_Light_Environment(), &lights);
        } else {
            DX8Wrapper::Begin_Scene();
            DX8MeshRenderer::Flush();
            DX8Wrapper::End_Scene(false);
        }
    }
    mesh->Release_Ref();
}

TEST_F(MeshRenderTest, MeshesOutsideTheViewAreCulledButSkinsAreNot) {
    // The camera at z = 10 looks down -Z; z = 30 is behind it.
    Mesh* behind = Make(Plate("behind"), scenetest::At(0, 0, 30));
    Mesh* front = Make(Plate("front"), scenetest::At(0, 0, 0));
    ModelDesc skin_desc = Plate("skin");
    skin_desc.Bones.assign(skin_desc.Vertices.size(), 0);
    Mesh* skin = Make(skin_desc, scenetest::At(0, 0, 30));
    EXPECT_EQ(Draws(behind, {}), 0);
    // Never registered: culling comes first.
    EXPECT_TRUE(behind->Peek_Model()->Peek_Render_Links().Is_Empty());
    EXPECT_EQ(Draws(front, {}), 1);
    EXPECT_EQ(Draws(skin, {}), 1);
    behind->Release_Ref();
    front->Release_Ref();
    skin->Release_Ref();
}

TEST_F(MeshRenderTest, LimitedPassesDrawOnlyTheFrontFacingPolygonsInTheirBox) {
    ModelDesc model_desc = Plate("limited");
    model_desc.Attributes = 0x10; // collides: the model gets a box tree
    Mesh* mesh = Make(model_desc, scenetest::At(0, 0, 0));
    ASSERT_NE(mesh->Peek_Model()->Peek_Box_Tree(), nullptr);
    Mat33Class looking_down = Mat33Class::IDENTITY;
    Mat33Class looking_up(Float3Class(1, 0, 0), Float3Class(0, -1, 0), Float3Class(0, 0, -1));
    struct Case {
        const char* Name;
        OrientedBoxClass Box;
        int Draws;
    };
    const Case cases[] = {
        {"over the plate",
         OrientedBoxClass(looking_down, Float3Class(0, 0, 0.5f), Float3Class(2, 2, 1)), 1},
        {"beside the plate",
         OrientedBoxClass(looking_down, Float3Class(10, 0, 0), Float3Class(1, 1, 1)), 0},
        // Projecting from behind: the plate faces away.
        {"facing away",
         OrientedBoxClass(looking_up, Float3Class(0, 0, -0.5f), Float3Class(2, 2, 1)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PassRef pass;
        pass.Pass->Limit_Box = &c.Box;
        EXPECT_EQ(Draws(mesh, {pass.Pass}), 1 + c.Draws);
        // With limited passes off the box is not looked at.
        Mesh::Enable_Limited_Passes(false);
        EXPECT_EQ(Draws(mesh, {pass.Pass}), 1 + 1);
        Mesh::Enable_Limited_Passes(true);
    }
    mesh->Release_Ref();
}

// A flat grid facing +Z of columns x rows squares (two triangles each) and extra triangles.
ModelDesc Grid(const std::string& name, int columns, int rows, int extra_triangles) {
    ModelDesc model_desc;
    model_desc.Name = name;
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= columns; ++x) {
            model_desc.Vertices.push_back(Float3Class(float(x) * 0.01f, float(y) * 0.01f, 0));
        }
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const uint32_t corner = uint32_t(y * (columns + 1) + x);
            const uint32_t above = corner + uint32_t(columns) + 1;
            model_desc.Triangles.push_back(Tri{{corner, corner + 1, above + 1}, 0});
            model_desc.Triangles.push_back(Tri{{corner, above + 1, above}, 0});
        }
    }
    for (int i = 0; i < extra_triangles; ++i) {
        model_desc.Triangles.push_back(Tri{{0, 1, uint32_t(columns) + 2}, 0});
    }
    model_desc.UVs.assign(model_desc.Vertices.size(), Float2Class(0, 0));
    return model_desc;
}

// The polygon counts of the draws the device was asked for.
std::vector<uint64_t> Drawn_Polygons() {
    std::vector<uint64_t> counts;
    for (const d3d8core::CallRecord& call : d3d8core::Calls()) {
        if (call.method == "DrawIndexedPrimitive") {
            counts.push_back(call.args.at(4));
        }
    }
    return counts;
}

// The largest model the renderer draws (21,845 triangles, 65,535 indices) under a limited pass
// covering it all: the pass draws every triangle. One more triangle and the model is not drawn
// at all, which the renderer says.
TEST_F(MeshRenderTest, LimitedPassesDrawEveryTriangleOfTheLargestModel) {
    const OrientedBoxClass box(Mat33Class::IDENTITY, Float3Class(0, 0, 0.5f), Float3Class(2, 2, 1));
    struct Case {
        const char* name;
        int extra;
        std::vector<uint64_t> drawn;
        bool refused;
    };
    const Case cases[] = {
        {"largest", 1, {21845, 21845}, false},
        {"one triangle more", 2, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 127 x 86 squares: 21,844 triangles.
        Mesh* mesh = Make(Grid(std::string("grid") + std::to_string(c.extra), 127, 86, c.extra));
        ASSERT_NE(mesh, nullptr);
        PassRef pass;
        pass.Pass->Limit_Box = &box;
        std::string output;
        const win32::DebugOutputSink previous =
            win32::Set_Debug_Output_Sink([&output](const std::string& text) { output += text; });
        d3d8core::Set_Recording(true);
        d3d8core::Clear_Calls();
        Draws(mesh, {pass.Pass});
        d3d8core::Set_Recording(false);
        win32::Set_Debug_Output_Sink(previous);
        EXPECT_EQ(Drawn_Polygons(), c.drawn);
        EXPECT_EQ(output.find("is not drawn") != std::string::npos, c.refused) << output;
        mesh->Release_Ref();
    }
}

// The decal set is queued after the mesh unless late passes are asked for or the mesh is farther
// than the limit in front of the camera.
TEST_F(MeshRenderTest, DecalSetsAreQueuedOnlyNearEnoughAndWithoutLatePasses) {
    Camera->Set_Clip_Planes(1.0f, 1.0e7f);
    struct Case {
        const char* Name;
        float Z;
        uint32_t Flags;
        bool Queued;
    };
    const Case cases[] = {
        {"near", 0.0f, 0, true},
        {"late passes", 0.0f, LATE, false},
        {"past the limit", -1.5e6f, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Mesh* mesh = Make(Plate("decorated" + std::to_string(n++)), scenetest::At(0, 0, c.Z));
        const int plain = Draws(mesh, {}, c.Flags);
        // Not culled: the base pass draws unless only late passes are asked for.
        EXPECT_EQ(plain, c.Flags == 0 ? 1 : 0);
        DecalMakerClass maker(1, nullptr);
        maker.Set_Ortho(-1, 1, -1, 1, 0, 10);
        maker.Set_Transform(scenetest::At(0, 0, c.Z + 5));
        ASSERT_TRUE(mesh->Add_Decal(&maker));
        EXPECT_EQ(Draws(mesh, {}, c.Flags) > plain, c.Queued);
        mesh->Release_Ref();
    }
}

TEST_F(MeshRenderTest, AResetOrDeletedModelLeavesTheRenderer) {
    Mesh* first = Make(Plate("first"));
    Mesh* second = Make(Plate("second"));
    EXPECT_EQ(Draws(first, {}), 1);
    EXPECT_EQ(Draws(second, {}), 1);
    EXPECT_EQ(DX8MeshRenderer::Get_Registered_Count(), 2);

    MeshDataClass* model = first->Peek_Model();
    model->Reset(0, 0, 1);
    EXPECT_TRUE(model->Peek_Render_Links().Is_Empty());
    EXPECT_FALSE(DX8MeshRenderer::Is_Registered(model));
    EXPECT_EQ(DX8MeshRenderer::Get_Registered_Count(), 1);

    // The prototype and the mesh hold the second model; both gone, so are its links.
    const int batches = MeshBatchClass::Get_Total_Count();
    EXPECT_GT(batches, 0);
    Manager->Free_Assets();
    second->Release_Ref();
    EXPECT_EQ(DX8MeshRenderer::Get_Registered_Count(), 0);
    EXPECT_GT(DX8MeshRenderer::Get_Emptied_Batch_Count(), 0);
    DX8MeshRenderer::Free_Empty_Batches();
    EXPECT_LT(MeshBatchClass::Get_Total_Count(), batches);
    first->Release_Ref();
}

} // namespace
} // namespace renderertest
