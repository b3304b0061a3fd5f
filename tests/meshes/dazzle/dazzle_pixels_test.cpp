// Dazzles on screen: the dazzle quad, its halo and its lens flares where the projection puts
// them, square on a 4:3 view; a dazzle hidden behind a box shows only its halo; a dazzle behind
// the camera, one whose types never loaded, and one past its fade-out end draw nothing.
#include "dazzle_fixture.h"

#include "engine/objects/box_objects.h"

namespace dazzletest {
namespace {

using scenetest::Blue;
using scenetest::Green;
using scenetest::Red;
using scenetest::VIEW_HEIGHT;
using scenetest::VIEW_WIDTH;

// The lamp without lens flares, fading out from 25 to 50 units from the camera.
const std::string FADING_LAMP_TYPES = "[Dazzles_List]\n"
                                      "1=FadingLamp\n"
                                      "[FadingLamp]\n" +
                                      LAMP_LOOKS +
                                      "UseCameraTranslation=1\n"
                                      "FadeoutStart=25\n"
                                      "FadeoutEnd=50\n";

class DazzlePixelsTest : public DazzleSceneTest {
protected:
    void SetUp() override {
        Start(true);
        Load_Types(LAMP_TYPES);
    }

    // Pixels in a row (or column) through the point whose channel passes the threshold.
    int Run_Length(int x, int y, bool horizontal, int (*channel)(uint32_t), int threshold) {
        int count = 0;
        const int limit = horizontal ? VIEW_WIDTH : VIEW_HEIGHT;
        for (int i = 0; i < limit; ++i) {
            const uint32_t rgb = horizontal ? Pixel(i, y) : Pixel(x, i);
            count += channel(rgb) > threshold ? 1 : 0;
        }
        return count;
    }

    bool Screen_Is_Black() {
        for (int y = 0; y < VIEW_HEIGHT; y += 4) {
            for (int x = 0; x < VIEW_WIDTH; x += 4) {
                if (Pixel(x, y) != 0u) {
                    ADD_FAILURE() << "lit at " << x << "," << y;
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(DazzlePixelsTest, DazzleHaloAndFlaresWhereTheProjectionPutsThem) {
    const Float3Class world(3.0f, 2.0f, 0.0f);
    Add_Dazzle(0u, world);
    DazzleVisibleListClass list;
    Dazzle_Frame(1016, list);
    int x = 0;
    int y = 0;
    Pixel_Of(world, x, y);
    ASSERT_GT(x, VIEW_WIDTH / 2);
    ASSERT_LT(y, VIEW_HEIGHT / 2);

    // Dazzle quad: red at the projected point, over the grey halo.
    const uint32_t centre = Pixel(x, y);
    EXPECT_GT(Red(centre), 200);
    EXPECT_NEAR(Green(centre), 63, 3);
    // Halo only, outside the dazzle quad but inside the halo.
    const uint32_t halo = Pixel(x + 16, y);
    EXPECT_NEAR(Red(halo), 63, 3);
    EXPECT_NEAR(Green(halo), 63, 3);
    EXPECT_NEAR(Blue(halo), 63, 3);
    EXPECT_EQ(Pixel(x + 30, y), 0u);
    // The quads are square on the 4:3 view.
    const int wide = Run_Length(x, y, true, Red, 150);
    const int tall = Run_Length(x, y, false, Red, 150);
    EXPECT_GT(wide, 10);
    EXPECT_NEAR(wide, tall, 2);
    const int halo_wide = Run_Length(x, y, true, Green, 40);
    EXPECT_NEAR(halo_wide, Run_Length(x, y, false, Green, 40), 2);
    EXPECT_GT(halo_wide, 2 * wide);

    // Lens flares: blue at the screen centre, green mirrored across it.
    const uint32_t first_flare = Pixel(VIEW_WIDTH / 2, VIEW_HEIGHT / 2);
    EXPECT_GT(Blue(first_flare), 200);
    EXPECT_EQ(Red(first_flare), 0);
    const uint32_t second_flare = Pixel(VIEW_WIDTH - x, VIEW_HEIGHT - y);
    EXPECT_GT(Green(second_flare), 200);
    EXPECT_EQ(Red(second_flare), 0);
    EXPECT_EQ(Pixel(4, 4), 0u);
    EXPECT_EQ(list.Get_Chain_Count(0), 0);
}

TEST_F(DazzlePixelsTest, HiddenDazzleShowsOnlyItsHalo) {
    const Float3Class world(0.0f, 0.0f, 0.0f);
    Add_Dazzle(0u, world);
    // A box between the camera and the dazzle that point-visibility rays hit; not drawn.
    auto* box = new AxisBoxObjClass(CenterBoxClass(Float3Class(0, 0, 5), Float3Class(1, 1, 1)));
    box->Set_Collision_Type(0xFE);
    Scene->Add_Render_Object(box);
    box->Release_Ref();
    OV3D::Set_Collision_Box_Display_Mask(0);
    DazzleVisibleListClass list;
    Dazzle_Frame(1016, list);
    const uint32_t centre = Pixel(VIEW_WIDTH / 2, VIEW_HEIGHT / 2);
    EXPECT_NEAR(Red(centre), 63, 3);
    EXPECT_NEAR(Green(centre), 63, 3);
    EXPECT_NEAR(Blue(centre), 63, 3);
}

TEST_F(DazzlePixelsTest, NothingDrawnBehindTheCameraOrWithoutTypes) {
    // Behind the camera (at z = 10, looking down -Z), up and to the right.
    Add_Dazzle(0u, Float3Class(3.0f, 2.0f, 20.0f));
    DazzleVisibleListClass list;
    Dazzle_Frame(1016, list);
    EXPECT_TRUE(Screen_Is_Black());

    // A dazzle in plain view whose types are gone.
    Dazzle::Deinit();
    Add_Dazzle(0u, Float3Class(0.0f, 0.0f, 0.0f));
    DazzleVisibleListClass empty;
    Dazzle_Frame(1032, empty);
    EXPECT_TRUE(Screen_Is_Black());
}

TEST_F(DazzlePixelsTest, DazzlePastItsFadeoutEndDrawsNoHalo) {
    Dazzle::Deinit();
    Load_Types(FADING_LAMP_TYPES);
    // Straight ahead of the camera at z = 10: just past the fade-out end.
    Dazzle* dazzle = Add_Dazzle(0u, Float3Class(0.0f, 0.0f, 10.0f - 50.5f));
    DazzleVisibleListClass beyond;
    Dazzle_Frame(1016, beyond);
    EXPECT_TRUE(Screen_Is_Black());

    // Half way through the fade: the dazzle and its halo at half strength.
    dazzle->Set_Position(Float3Class(0.0f, 0.0f, 10.0f - 37.5f));
    DazzleVisibleListClass between;
    Dazzle_Frame(1032, between);
    const int x = VIEW_WIDTH / 2;
    const int y = VIEW_HEIGHT / 2;
    // The red dazzle quad over the grey halo.
    EXPECT_NEAR(Red(Pixel(x, y)), 127 + 32, 6);
    EXPECT_NEAR(Green(Pixel(x, y)), 32, 3);
    const uint32_t halo = Pixel(x + 16, y);
    EXPECT_NEAR(Red(halo), 32, 3);
    EXPECT_NEAR(Green(halo), 32, 3);
    EXPECT_NEAR(Blue(halo), 32, 3);
    EXPECT_EQ(Pixel(x + 30, y), 0u);
}

} // namespace
} // namespace dazzletest
