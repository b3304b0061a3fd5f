// A material pass laid over a mesh by the render context, drawn through the stand-in's GL path:
// over the whole mesh, and limited to the polygons inside its box.

#include "tests/meshes/renderer/renderer_fixture.h"

#include "engine/ov3d.h"
#include "engine/scene/render_context.h"
#include "meshes/lighting_material.h"
#include "meshes/model/material_pass.h"

namespace renderertest {
namespace {

constexpr int TOLERANCE = 4;

// Two squares of one model, left and right of the origin, glowing red without a texture.
ModelDesc Red_Pair() {
    ModelDesc model_desc;
    model_desc.Name = "pair";
    Square(model_desc, Float3Class(-2, 0, 0), 1.0f);
    Square(model_desc, Float3Class(2, 0, 0), 1.0f);
    model_desc.Textures = {};
    model_desc.Stage0 = {0xFFFFFFFFu};
    MaterialDesc red;
    red.Diffuse[0] = red.Diffuse[1] = red.Diffuse[2] = 0;
    red.Emissive[0] = 255;
    model_desc.Materials = {red};
    model_desc.Shaders = {ShaderDesc{}};
    return model_desc;
}

class MeshPassPixelsTest : public RendererTest {
protected:
    void SetUp() override {
        Begin(true);
        Pass = new MaterialPassClass();
        auto* blue = new LightingMaterialClass();
        blue->Set_Diffuse_Color(0, 0, 0);
        blue->Set_Ambient_Color(0, 0, 0);
        blue->Set_Emissive_Color(0, 0, 1);
        blue->Set_Lighting(true);
        Pass->Set_Material(blue);
        blue->Release_Ref();
        Pass->Set_Shader(ShaderBitsClass());
    }
    void TearDown() override {
        Pass->Release_Ref();
        RendererTest::TearDown();
    }

    // One frame of the mesh alone, with the pass on the render context.
    void Frame_With_Pass(Mesh* mesh) {
        OV3D::Begin_Render(true, true, Float3Class(0, 0, 0));
        {
            RenderContextClass context(*Camera);
            context.Push_Material_Pass(Pass);
            OV3D::Render(mesh, context);
        }
        OV3D::End_Render(true);
    }

    void Expect_Color(const Float3Class& world, int r, int g, int b, const char* what) {
        int x = 0;
        int y = 0;
        Pixel_Of(world, x, y);
        const uint32_t rgb = Pixel(x, y);
        EXPECT_NEAR(scenetest::Red(rgb), r, TOLERANCE) << what;
        EXPECT_NEAR(scenetest::Green(rgb), g, TOLERANCE) << what;
        EXPECT_NEAR(scenetest::Blue(rgb), b, TOLERANCE) << what;
    }

    MaterialPassClass* Pass = nullptr;
};

TEST_F(MeshPassPixelsTest, APassCoversTheWholeMeshOrOnlyThePolygonsInItsBox) {
    ModelDesc model_desc = Red_Pair();
    model_desc.Attributes = 0x10; // collides: a box tree, so that a limited pass looks at its box
    Load({model_desc});
    Mesh* mesh = Create("pair");
    ASSERT_NE(mesh, nullptr);
    mesh->Set_Transform(scenetest::At(0, 1, 0));

    Frame();
    Expect_Color(Float3Class(-2, 1, 0), 0, 0, 0, "nothing in the scene");

    Frame_With_Pass(mesh);
    Expect_Color(Float3Class(-2, 1, 0), 0, 0, 255, "left square under the pass");
    Expect_Color(Float3Class(2, 1, 0), 0, 0, 255, "right square under the pass");
    Expect_Color(Float3Class(0, 1, 0), 0, 0, 0, "between the squares");

    // A box over the left square, projecting down -Z onto it.
    const OrientedBoxClass left(Mat33Class::IDENTITY, Float3Class(-2, 1, 0.5f),
                                Float3Class(1.5f, 1.5f, 1));
    Pass->Limit_Box = &left;
    Frame_With_Pass(mesh);
    Expect_Color(Float3Class(-2, 1, 0), 0, 0, 255, "left square under the limited pass");
    Expect_Color(Float3Class(2, 1, 0), 255, 0, 0, "right square keeps its own colour");
    Pass->Limit_Box = nullptr;
    mesh->Release_Ref();
}

} // namespace
} // namespace renderertest
