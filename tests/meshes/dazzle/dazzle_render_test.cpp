// A dazzle's frame without pixels: intensity from the camera, blink phases, the fade per
// millisecond of an occluded dazzle, listing (halo only, behind the camera, without types, a list
// made before the types), its transform, bounds, clone and save data, its quad in the occlusion
// raster, and the lens-flare quads.
#include "dazzle_fixture.h"

#include "device/buffers/vertex_buffers.h"
#include "engine/occlusion/occlusion_raster.h"
#include "engine/scene/render_context.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/saveload/save_load_mgr.h"

#include <cmath>

namespace dazzletest {
namespace {

using scenetest::At;

// Answers a fixed fraction.
class FixedHandler : public DazzleOcclusionHandlerClass {
public:
    explicit FixedHandler(float fraction) : Fraction(fraction) {}
    // Counts every query so a test can check that the installed handler was consulted. It returns
    // Fraction whatever the dazzle or point, so a test simulates occlusion by changing Fraction
    // between frames.
    float Get_Visible_Fraction(RenderContextClass&, Dazzle&, const Float3Class&) override {
        ++Calls;
        return Fraction;
    }
    // Public so tests can change the answer between renders without installing a new handler.
    float Fraction;
    int Calls = 0;
};

// Each case sets only the facing area, the halo power and camera translation, and keeps the other
// defaults: intensity 0.9, halo 0.95, fade from 25 to 50. Worked example, half way through the
// fade: (50 - 37.5) / (50 - 25) = 0.5, so intensity is 0.9 x 0.5 = 0.45 and halo is 0.95 x 0.5 =
// 0.475. Without camera translation a distance of 500 still gives full strength, so the fade is
// skipped.
TEST(DazzleIntensity, ComputeIntensityCases) {
    struct Case {
        const char* What;
        float Direction_Area;
        float Halo_Pow;
        bool Camera_Translation;
        Float3Class Direction;
        Float3Class To_Camera;
        float Distance;
        float Intensity, Size, Halo;
    };
    const Float3Class forward(0, 0, -1);
    const Float3Class ahead(0, 0, 1); // from a dazzle straight ahead back to the camera
    const float cos60 = 0.5f;
    // A unit vector 60 degrees off the view axis, (0.866, 0, 0.5). With halo power 2 the halo
    // becomes 0.95 x 0.5^2 = 0.95 x 0.25. The default dazzle area of 0.05 is too narrow for it, so
    // the dazzle intensity drops to 0.
    const Float3Class at60(std::sqrt(1.0f - cos60 * cos60), 0.0f, cos60);
    const Case cases[] = {
        {"straight ahead, near, facing test off",
         0.0f,
         0.0f,
         true,
         {0, 0, 0},
         ahead,
         10,
         0.9f,
         1,
         0.95f},
        {"default direction and a positive area: halo only",
         0.5f,
         0.0f,
         true,
         {0, 0, 0},
         ahead,
         10,
         0,
         -1,
         0.95f},
        {"facing the camera with a positive area",
         0.5f,
         0.0f,
         true,
         {0, 0, 1},
         ahead,
         10,
         0.9f,
         1,
         0.95f},
        {"facing away with a positive area", 0.5f, 0.0f, true, {0, 0, -1}, ahead, 10, 0, -1, 0.95f},
        {"farther than the fade-out end", 0.0f, 0.0f, true, {0, 0, 0}, ahead, 51, 0, -1, 0},
        {"half way through the fade", 0.0f, 0.0f, true, {0, 0, 0}, ahead, 37.5f, 0.45f, 1, 0.475f},
        {"far but without camera translation",
         0.0f,
         0.0f,
         false,
         {0, 0, 0},
         ahead,
         500,
         0.9f,
         1,
         0.95f},
        {"off to the side: outside the dazzle area, halo by its power",
         0.0f,
         2.0f,
         true,
         {0, 0, 0},
         at60,
         10,
         0,
         -1,
         0.95f * 0.25f},
    };
    for (const Case& c : cases) {
        DazzleSettingsClass type;
        type.Dazzle_Direction_Area = c.Direction_Area;
        type.Halo_Intensity_Pow = c.Halo_Pow;
        type.Use_Camera_Translation = c.Camera_Translation;
        // Intensity and size start at -1 so an output that is never written stays visible. A case
        // expecting a Size of -1 checks that size is left alone when the dazzle part is off.
        float intensity = -1.0f;
        float size = -1.0f;
        float halo = 1.0f;
        // The last argument is the squared distance, hence c.Distance * c.Distance rather than
        // c.Distance.
        type.Compute_Intensity(intensity, size, halo, forward, c.Direction, c.To_Camera,
                               c.Distance * c.Distance);
        EXPECT_NEAR(intensity, c.Intensity, 1e-5f) << c.What;
        EXPECT_NEAR(size, c.Size, 1e-5f) << c.What; // -1: not written
        EXPECT_NEAR(halo, c.Halo, 1e-5f) << c.What;
    }
}

// With the default fade from 25 to 50 units, the dazzle and its halo fade together and stay
// out past the end rather than the halo coming back at full strength.
TEST(DazzleIntensity, DazzleAndHaloFadeOutWithCameraDistance) {
    struct Case {
        const char* What;
        float Distance;
        float Intensity, Halo;
    };
    // Worked example, just inside the end: (50 - 49.9) / 25 = 0.004 scales both values. Past 50
    // both are 0, with no jump back for the halo.
    const Case cases[] = {
        {"inside the fade-out start", 10.0f, 0.9f, 0.95f},
        {"half way through the fade", 37.5f, 0.45f, 0.475f},
        {"just inside the fade-out end", 49.9f, 0.9f * 0.004f, 0.95f * 0.004f},
        {"just beyond the fade-out end", 50.1f, 0.0f, 0.0f},
        {"far beyond the fade-out end", 5000.0f, 0.0f, 0.0f},
    };
    const Float3Class forward(0, 0, -1);
    const Float3Class ahead(0, 0, 1);
    for (const Case& c : cases) {
        DazzleSettingsClass type;          // camera translation on, by default
        // A zero direction area turns off the facing test, so only distance changes the outcome.
        type.Dazzle_Direction_Area = 0.0f; // no facing test
        float intensity = 1.0f;
        float size = 0.0f;
        float halo = 1.0f;
        type.Compute_Intensity(intensity, size, halo, forward, Float3Class(0, 0, 0), ahead,
                               c.Distance * c.Distance);
        EXPECT_NEAR(intensity, c.Intensity, 1e-4f) << c.What;
        EXPECT_NEAR(halo, c.Halo, 1e-4f) << c.What;
    }
}

TEST(DazzleLensFlares, QuadsFollowTheLineThroughTheCentre) {
    LensFlareSettingsClass flare;
    // Must succeed before the Locations, Sizes, Colors and UVs arrays are indexed below.
    ASSERT_TRUE(flare.Set_Flare_Count(3));
    const float locations[3] = {1.0f, 0.0f, -0.5f};
    for (int k = 0; k < 3; ++k) {
        flare.Locations[k] = locations[k];
        flare.Sizes[k] = 0.1f;
        flare.Colors[k] = Float3Class(1.0f, 0.5f, 2.0f);
        flare.UVs[k] = {0.0f, 0.25f, 0.5f, 1.0f};
    }
    // Four vertices per flare for three flares. Generate_Quads writes the number it used into
    // count.
    DynamicVertexStruct vertices[12] = {};
    int count = 0;
    const Float4Class projected(0.6f, 0.8f, 0.3f, 1.0f); // 1 from the centre: flares grow x2
    // The quad centres sit at location x projected xy, so location 1 lands on the dazzle, 0 on the
    // screen centre and -0.5 mirrored across it. Width is 2 x 0.1 x 2 = 0.4. The 2.0 argument
    // doubles the height to 0.8.
    flare.Generate_Quads(vertices, count, 1.0f, 2.0f, 0.5f, projected);
    ASSERT_EQ(count, 12);
    for (int k = 0; k < 3; ++k) {
        const DynamicVertexStruct* q = vertices + 4 * k;
        EXPECT_NEAR((q[0].x + q[2].x) / 2, locations[k] * 0.6f, 1e-6f);
        EXPECT_NEAR((q[0].y + q[2].y) / 2, locations[k] * 0.8f, 1e-6f);
        EXPECT_NEAR(q[0].x - q[2].x, 2 * 0.2f, 1e-6f);
        EXPECT_NEAR(q[1].y - q[0].y, 2 * 0.2f * 2.0f, 1e-6f);
        EXPECT_EQ(q[3].z, 0.3f);
        // Brightness 0.5 times the colour, each channel clamped to 1, alpha 1.
        EXPECT_EQ(q[0].diffuse, 0xFF7F3FFFu);
        EXPECT_EQ(q[0].u1, 0.0f);
        EXPECT_EQ(q[1].u1, 0.5f);
        EXPECT_EQ(q[2].v1, 1.0f);
        EXPECT_EQ(q[3].v1, 1.0f);
    }
}

class DazzleRenderTest : public DazzleSceneTest {
protected:
    void SetUp() override {
        Start(false);
        Load_Types(LAMP_TYPES);
        // Dazzles made after SetUp count their blink phase from this time, 1000.
        OV3D::Set_Sync_Time(1000);
        OV3D::Set_Sync_Time(1000);
    }

    // One Render of the dazzle through the fixture's camera at the sync time.
    void Render_At(Dazzle& dazzle, uint32_t sync_time) {
        // The sync time must be set before Render, because blinking and the occlusion fade read it
        // during that call.
        OV3D::Set_Sync_Time(sync_time);
        Camera->Apply();
        RenderContextClass context(*Camera);
        dazzle.Render(context);
    }
};

// While the lamp is listed, the list holds a reference, so Num_Refs is 2. list.Render empties the
// chain and drops that reference, back to 1.
TEST_F(DazzleRenderTest, VisibleDazzleIsListedWithItsIntensity) {
    Dazzle lamp(0u);
    lamp.Set_Transform(At(0, 0, 0));
    DazzleVisibleListClass list;
    Dazzle::Set_Current_Visible_List(&list);
    Render_At(lamp, 1016);
    EXPECT_FLOAT_EQ(lamp.Get_Visible_Fraction(), 1.0f);
    EXPECT_NEAR(lamp.Get_Intensity(), 1.0f, 1e-5f);
    EXPECT_NEAR(lamp.Get_Size(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(lamp.Get_Halo_Intensity(), 1.0f);
    EXPECT_NEAR(lamp.Get_Projected_Position().x, 0.0f, 1e-6f);
    EXPECT_TRUE(lamp.Is_In_Visible_List());
    EXPECT_EQ(list.Get_Chain_Count(0), 1);
    EXPECT_EQ(lamp.Num_Refs(), 2);
    // A second Render in the same frame does not list it twice.
    Render_At(lamp, 1016);
    EXPECT_EQ(list.Get_Chain_Count(0), 1);
    list.Render(Camera);
    EXPECT_EQ(list.Get_Chain_Count(0), 0);
    EXPECT_FALSE(lamp.Is_In_Visible_List());
    EXPECT_EQ(lamp.Num_Refs(), 1);
}

TEST_F(DazzleRenderTest, OccludedDazzleFadesPerMillisecond) {
    FixedHandler handler(1.0f);
    Dazzle::Install_Visibility_Handler(&handler);
    struct Case {
        uint32_t Step;
        std::vector<float> Expected; // intensity after each occluded frame
    };
    // Worked example with 1 ms steps: the intensity halves each millisecond, 1 to 0.5 to 0.25 to
    // 0.125 to 0.0625. The next step would give 0.03125, but 0 is expected, so small values drop
    // to zero. A 16 ms step reaches 0 in one frame.
    const Case cases[] = {
        {1, {0.5f, 0.25f, 0.125f, 0.0625f, 0.0f}},
        {16, {0.0f}},
    };
    for (const Case& c : cases) {
        Dazzle lamp(0u);
        lamp.Set_Transform(At(0, 0, 0));
        handler.Fraction = 1.0f;
        uint32_t time = 2000;
        Render_At(lamp, time);
        ASSERT_NEAR(lamp.Get_Intensity(), 1.0f, 1e-5f);
        handler.Fraction = 0.0f;
        for (float expected : c.Expected) {
            time += c.Step;
            Render_At(lamp, time);
            EXPECT_NEAR(lamp.Get_Intensity(), expected, 1e-5f) << "step " << c.Step;
            EXPECT_EQ(lamp.Get_Visible_Fraction(), 0.0f);
        }
        // Seen again: the new intensity at once.
        handler.Fraction = 0.5f;
        Render_At(lamp, time + c.Step);
        EXPECT_NEAR(lamp.Get_Intensity(), 0.5f, 1e-5f);
    }
    EXPECT_GT(handler.Calls, 0);
}

// With the handler reporting nothing visible, the intensity is 0. The dazzle is still listed
// because its halo has strength left to draw.
TEST_F(DazzleRenderTest, HiddenDazzleWithAHaloIsStillListed) {
    FixedHandler hidden(0.0f);
    Dazzle::Install_Visibility_Handler(&hidden);
    Dazzle lamp(0u);
    lamp.Set_Transform(At(0, 0, 0));
    DazzleVisibleListClass list;
    Dazzle::Set_Current_Visible_List(&list);
    Render_At(lamp, 1016);
    EXPECT_EQ(lamp.Get_Intensity(), 0.0f);
    EXPECT_GT(lamp.Get_Halo_Intensity(), 0.0f);
    EXPECT_EQ(list.Get_Chain_Count(0), 1);
    // The halo is not scaled by the visible fraction.
    EXPECT_FLOAT_EQ(lamp.Get_Halo_Intensity(), 1.0f);
}

TEST_F(DazzleRenderTest, BlinkPhasesKeepLastFramesValues) {
    // Created at 1000: on for 250 ms of every second.
    Dazzle blinker(1u);
    blinker.Set_Transform(At(0, 0, 0));
    struct Step {
        uint32_t Time;
        bool On;
    };
    // The blink phase runs from creation at 1000 with a period of one second. 1100 and 2100 are
    // 100 ms into a period, so on. 1500, 1999 and 2251 (251 ms into its period) are past the 250
    // ms on time, so off. While off, the intensity keeps last frame's value.
    const Step steps[] = {{1100, true}, {1500, false}, {1999, false}, {2100, true}, {2251, false}};
    float last_intensity = -1.0f;
    for (const Step& s : steps) {
        Render_At(blinker, s.Time);
        EXPECT_EQ(blinker.Get_Visible_Fraction() != 0.0f, s.On) << s.Time;
        if (!s.On) {
            EXPECT_EQ(blinker.Get_Intensity(), last_intensity) << s.Time;
        }
        last_intensity = blinker.Get_Intensity();
    }
}

TEST_F(DazzleRenderTest, DazzleAtOrBehindTheCameraShowsNothing) {
    DazzleVisibleListClass list;
    Dazzle::Set_Current_Visible_List(&list);
    // The camera is at z = 10 looking down -Z.
    for (float z : {20.0f, 10.0f, 10.5f}) {
        Dazzle lamp(0u);
        lamp.Set_Transform(At(1.0f, 0.5f, z));
        Render_At(lamp, 1016);
        EXPECT_FALSE(lamp.Is_In_Visible_List()) << z;
        EXPECT_EQ(lamp.Get_Visible_Fraction(), 0.0f) << z;
        EXPECT_EQ(lamp.Get_Halo_Intensity(), 0.0f) << z;
        const Float4Class& p = lamp.Get_Projected_Position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << z;
    }
    EXPECT_EQ(list.Get_Chain_Count(0), 0);
}

// Two ways of making a dazzle when no types exist. Each step must do nothing: it is not listed,
// Draw_Quads draws nothing, the bounds are empty and no raster pixels are written.
TEST_F(DazzleRenderTest, DazzlesWithoutTypesAreHarmless) {
    Dazzle::Deinit(); // as with no "DAZZLE.INI"
    DazzleVisibleListClass list;
    Dazzle::Set_Current_Visible_List(&list);
    Dazzle from_prototype(0u);
    Dazzle by_name("Lamp");
    for (Dazzle* dazzle : {&from_prototype, &by_name}) {
        dazzle->Set_Transform(At(0, 0, 0));
        Render_At(*dazzle, 1016);
        EXPECT_FALSE(dazzle->Is_In_Visible_List());
        EXPECT_EQ(dazzle->Get_Visible_Fraction(), 0.0f);
        dazzle->Draw_Quads(*Camera);
        BallClass sphere;
        dazzle->Get_Local_Bounding_Sphere(sphere);
        EXPECT_EQ(sphere.Radius, 0.0f);
        OcclusionRasterClass raster;
        raster.Set_Camera(Camera);
        raster.Set_Resolution(16, 16);
        raster.Get_Buffer().Clear();
        RenderContextClass context(*Camera, RenderContextClass::VISIBILITY_OCCLUSION_RASTER);
        context.Occlusion_Raster = &raster;
        dazzle->Render_Visibility(context);
        EXPECT_EQ(raster.Get_Buffer().PixelCount, 0);
    }
    // A name that matches no type leaves the dazzle with no type, and the name lookup for that
    // falls back to "DEFAULT".
    EXPECT_STREQ(Dazzle::Get_Type_Name(by_name.Get_Dazzle_Type()), "DEFAULT");
}

// Numbers that are not finite (or overflow a float) read as their defaults.
TEST_F(DazzleRenderTest, NonFiniteNumbersReadAsTheirDefaults) {
    // Worked examples: nan, inf and -inf fall back to the defaults 1, 0 and 2. 1e39 is beyond
    // float range, so DazzleArea keeps 0.05. A nan inside FlareUV1 leaves Va at its default 0.
    Load_Types("[Lensflares_List]\n1=Odd\n[Dazzles_List]\n1=Odd\n"
               "[Odd]\nRadius=nan\nBlinkPeriod=inf\nHaloScaleX=-inf\nDazzleArea=1e39\n"
               "FlareCount=1\nFlareSize1=nan\nFlareUV1=0,nan,1,1\n");
    const DazzleSettingsClass* type = Dazzle::Get_Type(uint32_t(Dazzle::Get_Type_Index("Odd")));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Radius, 1.0f);
    EXPECT_EQ(type->Blink_Period, 0.0f);
    EXPECT_EQ(type->Halo_Scale_X, 2.0f);
    EXPECT_EQ(type->Dazzle_Area, 0.05f);
    const LensFlareSettingsClass* flare =
        Dazzle::Get_Lens_Flare(uint32_t(Dazzle::Get_Lens_Flare_Index("Odd")));
    ASSERT_NE(flare, nullptr);
    ASSERT_EQ(flare->Flare_Count, 1);
    EXPECT_EQ(flare->Sizes[0], 1.0f);
    EXPECT_EQ(flare->UVs[0].Va, 0.0f);
}

TEST_F(DazzleRenderTest, ListsMadeBeforeTheTypesOrOutlivingThem) {
    Dazzle::Deinit();
    // This list is built while no types are loaded, so it has no chains. A dazzle rendered into it
    // cannot be listed, and Render on it must be harmless.
    DazzleVisibleListClass early; // no chains
    Load_Types(LAMP_TYPES);
    Dazzle lamp(0u);
    lamp.Set_Transform(At(0, 0, 0));
    Dazzle::Set_Current_Visible_List(&early);
    Render_At(lamp, 1016);
    EXPECT_FALSE(lamp.Is_In_Visible_List());
    EXPECT_EQ(early.Get_Chain_Count(0), 0);
    early.Render(Camera);

    // Types dropped while a dazzle is listed: the list still lets go of it.
    DazzleVisibleListClass list;
    Dazzle::Set_Current_Visible_List(&list);
    Render_At(lamp, 1032);
    ASSERT_TRUE(lamp.Is_In_Visible_List());
    // The types are dropped while the lamp is still listed. list.Render must still unlist it and
    // release the list's reference.
    Dazzle::Deinit();
    list.Render(Camera);
    EXPECT_FALSE(lamp.Is_In_Visible_List());
    EXPECT_EQ(lamp.Num_Refs(), 1);
    // A listed dazzle is let go when the list is destroyed, too.
    Load_Types(LAMP_TYPES);
    {
        DazzleVisibleListClass scoped;
        Dazzle::Set_Current_Visible_List(&scoped);
        Render_At(lamp, 1048);
        EXPECT_TRUE(lamp.Is_In_Visible_List());
    }
    // Destroying the current list clears the current-list pointer and unlists everything it held.
    EXPECT_EQ(Dazzle::Get_Current_Visible_List(), nullptr);
    EXPECT_FALSE(lamp.Is_In_Visible_List());
    EXPECT_EQ(lamp.Num_Refs(), 1);
}

TEST_F(DazzleRenderTest, TransformBoundsCloneAndScale) {
    Load_Types("[Dazzles_List]\n1=Pointed\n[Pointed]\nDazzleDirection=0,0,1\nRadius=2\n");
    Dazzle pointed(0u);
    Mat34Class turn = Mat34Class::IDENTITY;
    // A quarter turn. The sign of the resulting Y direction depends on the rotation convention, so
    // only its size is checked.
    turn.Rotate_X(1.5707964f);
    turn.Set_Translation(Float3Class(1, 2, 3));
    pointed.Set_Transform(turn);
    // A quarter turn about X takes the type's +Z direction onto the Y axis.
    EXPECT_NEAR(std::abs(pointed.Get_World_Direction().y), 1.0f, 1e-6f);
    EXPECT_NEAR(pointed.Get_World_Direction().z, 0.0f, 1e-6f);
    pointed.Scale(1.5f);
    BallClass sphere;
    pointed.Get_Local_Bounding_Sphere(sphere);
    // Worked example: type radius 2 x scale 1.5 = 3. The bounds are local, so the translation (1,
    // 2, 3) does not move the box centre.
    EXPECT_FLOAT_EQ(sphere.Radius, 3.0f);
    CenterBoxClass box;
    pointed.Get_Local_Bounding_Box(box);
    EXPECT_FLOAT_EQ(box.Extent.y, 3.0f);
    EXPECT_FLOAT_EQ(box.Center.x, 0.0f);
    // The clone must keep the scale and the turned direction, and it is released here because the
    // test owns it.
    RenderObjectClass* copy = pointed.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Get_Class_Id(), Dazzle::CLASSID_DAZZLE);
    EXPECT_FLOAT_EQ(static_cast<Dazzle*>(copy)->Get_Scale(), 1.5f);
    EXPECT_NEAR(std::abs(static_cast<Dazzle*>(copy)->Get_World_Direction().y), 1.0f, 1e-6f);
    copy->Release_Ref();
}

TEST_F(DazzleRenderTest, SaveDataRoundTrip) {
    Load_Types("[Dazzles_List]\n1=Lamp\n2=Star\n[Lamp]\n[Star]\n");
    struct Case {
        uint32_t Type;
        const char* Expected_Name;
        uint32_t Expected_Type;
    };
    // Type 1 is Star, which saves its name and loads back as 1. Type 7 is past the two loaded
    // types, so "DEFAULT" is written and the load yields 0xFFFFFFFF.
    const Case cases[] = {{1u, "Star", 1u}, {7u, "DEFAULT", 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        Dazzle original(c.Type);
        Mat34Class transform = Mat34Class::IDENTITY;
        transform.Rotate_X(0.5f);
        transform.Set_Translation(Float3Class(4, 5, 6));
        original.Set_Transform(transform);
        MemoryFileClass file;
        {
            ChunkWriterClass writer(&file);
            SaveLoadMgrClass::Begin_Save();
            EXPECT_TRUE(SaveLoadMgrClass::Save_Object(writer, &original));
            SaveLoadMgrClass::End_Save();
        }
        const std::vector<uint8_t> bytes = file.Get_Bytes();
        const std::string text(bytes.begin(), bytes.end());
        // The type name must appear as plain bytes somewhere in the saved data.
        EXPECT_NE(text.find(c.Expected_Name), std::string::npos);
        MemoryFileClass in(bytes);
        ChunkReaderClass reader(&in);
        ASSERT_TRUE(reader.Enter_Chunk());
        EXPECT_EQ(reader.Get_Chunk_Id(), 0x10002u);
        PersistObjectClass* loaded = SaveLoadMgrClass::Load_Object(reader);
        reader.Leave_Chunk();
        Dazzle* dazzle = dynamic_cast<Dazzle*>(loaded);
        ASSERT_NE(dazzle, nullptr);
        EXPECT_EQ(dazzle->Get_Dazzle_Type(), c.Expected_Type);
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 4; ++k) {
                // The transform must survive the round trip bit for bit, so the comparison is
                // exact rather than near.
                EXPECT_EQ(dazzle->Get_Transform()[r][k], transform[r][k]);
            }
        }
        dazzle->Release_Ref();
    }
}

TEST_F(DazzleRenderTest, VisibilityQuadFacesTheRasterCamera) {
    OcclusionRasterClass raster;
    raster.Set_Camera(Camera);
    raster.Set_Resolution(64, 48);
    raster.Get_Buffer().Clear();
    // Each pixel the quad writes carries id 5, which the scan below uses to find the quad's
    // extent.
    raster.Get_Buffer().FrontFaceId = 5;
    Dazzle lamp(0u);
    Mat34Class tilted = At(0, 0, 0);
    tilted.Rotate_X(0.7f); // the quad faces the camera whatever the dazzle's own rotation
    lamp.Set_Transform(tilted);
    RenderContextClass context(*Camera, RenderContextClass::VISIBILITY_OCCLUSION_RASTER);
    context.Occlusion_Raster = &raster;
    lamp.Render_Visibility(context);
    EXPECT_FALSE(raster.Get_Buffer().TwoSided);
    // Half-axes d x 0.15 / w and d x 0.15 / h at distance d, for a view plane of w by h; the
    // look-at transform may turn the quad about the view axis, so either lies across the view.
    Float2Class plane_min;
    Float2Class plane_max;
    Camera->Get_View_Plane(plane_min, plane_max);
    const float w = plane_max.x - plane_min.x;
    const float h = plane_max.y - plane_min.y;
    // The view-plane width 0.3 / w is divided by the half plane width w / 2 and multiplied by the
    // raster's 32 pixels per half width. The second entry is the same sum for the axis that uses
    // h.
    const float widths[2] = {2.0f * 0.15f / w / (w / 2.0f) * 32.0f,
                             2.0f * 0.15f / h / (w / 2.0f) * 32.0f};
    int min_x = 64, max_x = -1, min_y = 48, max_y = -1, count = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (raster.Get_Buffer().Peek_Id_Grid()[y * 64 + x] == 5u) {
                min_x = std::min(min_x, x);
                max_x = std::max(max_x, x);
                min_y = std::min(min_y, y);
                max_y = std::max(max_y, y);
                ++count;
            }
        }
    }
    ASSERT_GT(count, 0);
    EXPECT_NEAR((min_x + max_x) / 2.0f, 32.0f, 1.0f);
    EXPECT_NEAR((min_y + max_y) / 2.0f, 24.0f, 1.0f);
    const float width = static_cast<float>(max_x - min_x + 1);
    EXPECT_LT(std::min(std::abs(width - widths[0]), std::abs(width - widths[1])), 1.5f) << width;
    // Only the occlusion-raster mode draws.
    raster.Get_Buffer().Clear();
    // Switching to any mode other than the occlusion raster must leave the buffer untouched,
    // checked at the centre pixel.
    context.Visibility_Mode = RenderContextClass::VISIBILITY_MASK_RASTERIZER;
    lamp.Render_Visibility(context);
    EXPECT_EQ(raster.Get_Buffer().Peek_Id_Grid()[24 * 64 + 32], 0u);
}

} // namespace
} // namespace dazzletest
