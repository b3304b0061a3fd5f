// Whole frames through OV3D on the stand-in's pixel path: a camera, a list scene of boxes and
// quads, rendered, presented and read back.
#include "../anim_fixtures.h"
#include "../model_file_builder.h"
#include "../scene_fixture.h"
#include "engine/assets/asset_manager.h"
#include "engine/objects/box_objects.h"
#include "math/mathlib/math_lib.h"

#include <memory>
#include <vector>

namespace scenetest {
namespace {

constexpr int TOLERANCE = 3;

void Expect_Near(uint32_t rgb, int r, int g, int b, const char* what) {
    EXPECT_NEAR(Red(rgb), r, TOLERANCE) << what;
    EXPECT_NEAR(Green(rgb), g, TOLERANCE) << what;
    EXPECT_NEAR(Blue(rgb), b, TOLERANCE) << what;
}

AxisBoxObjClass* Box(const Float3Class& color) {
    AxisBoxObjClass* box = new AxisBoxObjClass;
    box->Set_Color(color);
    return box;
}

class ScenePixelsTest : public SceneTest {
protected:
    void SetUp() override { Start(true); }
};

TEST_F(ScenePixelsTest, BoxLandsWhereTheCameraProjectsItWithItsBackFacesCulled) {
    Add(Box(Float3Class(1, 0, 0)), At(-2.0f, 1.0f, 0.0f));
    Frame();

    // A quarter of the red over black: one face, the back ones culled (two would give 0.44).
    int x = 0;
    int y = 0;
    Pixel_Of(Float3Class(-2.0f, 1.0f, 1.0f), x, y);
    Expect_Near(Pixel(x, y), 64, 0, 0, "box centre");
    // The projected edges of the front face, one pixel inside and outside.
    int left = 0;
    int top = 0;
    Pixel_Of(Float3Class(-3.0f, 2.0f, 1.0f), left, top);
    Expect_Near(Pixel(left + 1, top + 1), 64, 0, 0, "inside the top left corner");
    Expect_Near(Pixel(left - 2, y), 0, 0, 0, "left of the box");
    Expect_Near(Pixel(x, top - 2), 0, 0, 0, "above the box");
    Expect_Near(Pixel(VIEW_WIDTH / 2 + 20, VIEW_HEIGHT / 2 + 20), 0, 0, 0, "elsewhere");
}

TEST_F(ScenePixelsTest, HiddenAndOutOfViewObjectsAreNotDrawn) {
    QuadObjClass* hidden = Add(new QuadObjClass(0xFF00FF00u, 1.0f, false), At(0, 0, 0));
    hidden->Set_Hidden(true);
    QuadObjClass* behind = Add(new QuadObjClass(0xFF00FF00u, 1.0f, false), At(0, 0, 20));
    QuadObjClass* shown = Add(new QuadObjClass(0xFF0000FFu, 1.0f, false), At(3, 0, 0));
    Frame();
    EXPECT_EQ(hidden->Renders, 0);
    EXPECT_EQ(behind->Renders, 0);
    EXPECT_EQ(behind->Is_In_View(), 0);
    EXPECT_EQ(shown->Renders, 1);
    Expect_Near(Pixel(VIEW_WIDTH / 2, VIEW_HEIGHT / 2), 0, 0, 0, "hidden quad");
    int x = 0;
    int y = 0;
    Pixel_Of(Float3Class(3, 0, 0), x, y);
    Expect_Near(Pixel(x, y), 0, 0, 255, "shown quad");
}

TEST_F(ScenePixelsTest, DepthOrderHoldsWhateverTheDrawOrder) {
    // The scene draws the last added first: the near quad first, the far one after it.
    Add(new QuadObjClass(0xFF0000FFu, 2.0f, false), At(0, 0, -2));
    Add(new QuadObjClass(0xFF00FF00u, 1.0f, false), At(0, 0, 2));
    Frame();
    Expect_Near(Pixel(VIEW_WIDTH / 2, VIEW_HEIGHT / 2), 0, 255, 0, "near quad in front");
    int x = 0;
    int y = 0;
    Pixel_Of(Float3Class(-1.5f, 0, -2), x, y);
    Expect_Near(Pixel(x, y), 0, 0, 255, "far quad around it");
}

TEST_F(ScenePixelsTest, TranslucentQuadsAreSortedBackToFrontAndBlend) {
    // The scene draws the last added first: near red, then far green. The sorter draws them far
    // first, so red lies over green over the white background.
    Add(new QuadObjClass(0x8000FF00u, 1.0f, true), At(0, 0, -2));
    Add(new QuadObjClass(0x80FF0000u, 1.0f, true), At(0, 0, 2));
    Frame(Float3Class(1, 1, 1));
    const float a = 128.0f / 255.0f;
    const float red = a + (1 - a) * (1 - a);
    const float green = 1 - a;
    const float blue = (1 - a) * (1 - a);
    Expect_Near(Pixel(VIEW_WIDTH / 2, VIEW_HEIGHT / 2), int(red * 255), int(green * 255),
                int(blue * 255), "near red over far green");
}

TEST_F(ScenePixelsTest, FogColourGrowsWithDistance) {
    Scene->Set_Fog_Enable(true);
    Scene->Set_Fog_Color(Float3Class(1, 1, 1));
    Scene->Set_Fog_Range(5.0f, 45.0f);
    // Black quads 10 and about 30 from the eye: an eighth and five eighths of fog.
    Add(new QuadObjClass(0xFF000000u, 1.0f, false, true), At(0, 0, 0));
    Add(new QuadObjClass(0xFF000000u, 8.0f, false, true), At(0, 0, -20));
    Frame();
    const int near_grey = Red(Pixel(VIEW_WIDTH / 2, VIEW_HEIGHT / 2));
    int x = 0;
    int y = 0;
    Pixel_Of(Float3Class(5, 0, -20), x, y);
    const int far_grey = Red(Pixel(x, y));
    // Fog is computed at the vertices (by their distance) and interpolated: the far quad's
    // corners lie up to 2 units farther than its middle.
    EXPECT_NEAR(near_grey, 255 * 5 / 40, 12);
    EXPECT_NEAR(far_grey, 255 * 25 / 40, 16);
    EXPECT_GT(far_grey, near_grey + 60);
}

// A model file's arm whose hand holds a red box, posed by a looping animation that moves the
// hand 30 units a second: the box is drawn where the camera projects the animated hand.
TEST_F(ScenePixelsTest, AnimatedModelDrawsItsBoxWhereTheHandIs) {
    MathLibClass::Init();
    auto manager = std::make_unique<OV3DAssetManager>();
    BoxRecordStruct hand_box;
    std::strcpy(hand_box.Name, "Robot.Hand");
    hand_box.Color[0] = 255;
    hand_box.Extent = Float3Class(0.5f, 0.5f, 0.5f);
    std::vector<uint8_t> record(BoxRecordStruct::SIZE);
    hand_box.To_Bytes(record.data());
    model_file::Builder file;
    anim_fixtures::Arm_With_Long_Animation(file)
        .Chunk(0x740, record)
        .HModel(0x40000, "Robot", "Arm", {{"Hand", 2}});
    ASSERT_NE(Add_Looping_Robot(*manager, file), nullptr);
    OV3D::Set_Sync_Time(1100);
    Frame();

    int x = 0;
    int y = 0;
    Pixel_Of(Float3Class(0, 1, 0.5f), x, y);
    Expect_Near(Pixel(x, y), 64, 0, 0, "box on the hand at frame 3");
    Pixel_Of(Float3Class(0, -2, 0.5f), x, y);
    Expect_Near(Pixel(x, y), 0, 0, 0, "the hand's rest position");
    Scene->Remove_All_Render_Objects();
}

} // namespace
} // namespace scenetest
