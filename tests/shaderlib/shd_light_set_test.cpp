// Light sets made from the engine's light objects: ranking, attenuation, folding into the
// ambient colour, the fill light and the lights in an object's frame.

#include "device/state/light_values.h"
#include "engine/objects/light_object.h"
#include "shaderlib/lights/shd_light_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Builds a transform that only moves to the position, with no rotation.
Mat34Class At(const Float3Class& position) {
    Mat34Class m = Mat34Class::IDENTITY;
    m.Set_Translation(position);
    return m;
}

// A light owned by the test (the engine's objects are reference counted).
struct Light {
    // Owns one reference to a new LightClass and gives it back in the destructor. Copying is
    // deleted so that the reference is released only once.
    explicit Light(LightValuesStruct::KindType kind) : Object(new LightClass(kind)) {}
    ~Light() { Object->Release_Ref(); }
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;
    LightClass* Object;
};

// Compares each component within 1e-4.
void Expect_Near(const Float3Class& got, const Float3Class& expected, const char* what) {
    EXPECT_NEAR(got.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-4f) << what;
}

// The red diffuse is the square root of the strength, so the test expects Get_Strength to read
// back the squared diffuse: 5, 1, 4, 2, 3.
TEST(ShdLightSet, LightsAreRankedStrongestFirstAndTheWeakestFallsOff) {
    ShdLightSetClass set;
    // The red 0.5 passed to Reset reappears in the ambient sum checked at the end.
    set.Reset(Float3Class(0, 0, 0), Float3Class(0.5f, 0, 0));
    // Directional lights of strengths 5, 1, 4, 2, 3, told apart by their ambient blue.
    for (const float strength : {5.0f, 1.0f, 4.0f, 2.0f, 3.0f}) {
        Light light(LightValuesStruct::DIRECTIONAL);
        light.Object->Set_Diffuse(Float3Class(std::sqrt(strength), 0, 0));
        light.Object->Set_Ambient(Float3Class(0, 0.1f, strength));
        set.Add_Light(*light.Object);
    }
    // The first four fill the set, then strength 3 pushes out strength 1.
    ASSERT_EQ(set.Count, 4);
    const float expected[] = {5, 4, 3, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(set.Lights[i].Get_Strength(), expected[i], 1e-4f) << i;
        Expect_Near(set.Lights[i].Direction, Float3Class(0, 0, -1), "negated Z axis");
    }
    // Every light's ambient part, the dropped one's too.
    Expect_Near(set.Ambient, Float3Class(0.5f, 0.5f, 15.0f), "ambient sum");
}

// All four lights have strength 1, so the order in which they were added must be kept.
TEST(ShdLightSet, ALightAsStrongAsOneHeldGoesAfterIt) {
    ShdLightSetClass set;
    for (const float blue : {1.0f, 2.0f}) {
        Light light(LightValuesStruct::DIRECTIONAL);
        light.Object->Set_Diffuse(Float3Class(1, 0, 0));
        light.Object->Set_Ambient(Float3Class(0, 0, blue));
        set.Add_Light(*light.Object);
        Light lit(LightValuesStruct::DIRECTIONAL);
        lit.Object->Set_Diffuse(Float3Class(0, 1, 0));
        // The expected direction shows that ROTATE_X90 turns this light's -Z toward +Y.
        lit.Object->Set_Transform(Mat34Class::ROTATE_X90);
        set.Add_Light(*lit.Object);
    }
    ASSERT_EQ(set.Count, 4);
    Expect_Near(set.Lights[0].Diffuse, Float3Class(1, 0, 0), "first added first");
    Expect_Near(set.Lights[1].Diffuse, Float3Class(0, 1, 0), "then the second");
    Expect_Near(set.Lights[1].Direction, Float3Class(0, 1, 0), "the rotated light's -Z");
}

// Attenuation falls linearly from start to end: at distance 4 in the range 2 to 6, the factor is
// (6-4)/(6-2) = 0.5. With equal distances, a point at the distance is lit and one past it is not.
TEST(ShdLightSet, PointAndSpotLightsAreAttenuatedToTheLitPoint) {
    struct Row {
        const char* what;
        LightValuesStruct::KindType kind;
        Float3Class position;
        float start, end;
        float expected;
    };
    const Row rows[] = {
        {"at the start distance", LightValuesStruct::POINT, {0, 0, 2}, 2, 6, 1.0f},
        {"halfway", LightValuesStruct::POINT, {0, 4, 0}, 2, 6, 0.5f},
        {"past the end", LightValuesStruct::POINT, {7, 0, 0}, 2, 6, 0.0f},
        {"equal distances, inside", LightValuesStruct::POINT, {0, 0, 3}, 3, 3, 1.0f},
        {"equal distances, outside", LightValuesStruct::POINT, {0, 0, 4}, 3, 3, 0.0f},
        {"spot on its axis", LightValuesStruct::SPOT, {0, 0, 2}, 2, 6, 1.0f},
        {"spot outside its cone", LightValuesStruct::SPOT, {3, 0, 2}, 2, 6, 0.0f},
    };
    for (const Row& row : rows) {
        Light light(row.kind);
        light.Object->Set_Transform(At(row.position));
        light.Object->Set_Far_Attenuation_Range(row.start, row.end);
        light.Object->Set_Spot_Angle(0.5f);
        light.Object->Set_Diffuse(Float3Class(1, 0.5f, 0));
        light.Object->Set_Ambient(Float3Class(0, 0, 1));
        ShdLightStruct record;
        // The light is evaluated at the origin, the lit point.
        record.Init(*light.Object, Float3Class(0, 0, 0));
        EXPECT_EQ(record.Ambient_Only, 0) << row.what;
        Expect_Near(record.Diffuse, Float3Class(row.expected, 0.5f * row.expected, 0), row.what);
        Expect_Near(record.Ambient, Float3Class(0, 0, row.expected), row.what);
        // Direction is the unit vector from the lit point toward the light.
        const Float3Class toward = row.position * (1.0f / row.position.Length());
        Expect_Near(record.Direction, toward, row.what);
    }
}

// A light with no diffuse takes no slot. Its ambient, attenuated at distance 2 in the range 0 to 4
// by a factor of 0.5, is added to the set's ambient.
TEST(ShdLightSet, BlackLightsFoldIntoTheAmbientAndTakeNoSlot) {
    ShdLightSetClass set;
    Light black(LightValuesStruct::POINT);
    black.Object->Set_Transform(At(Float3Class(0, 0, 2)));
    black.Object->Set_Far_Attenuation_Range(0, 4);
    black.Object->Set_Ambient(Float3Class(0.2f, 0.4f, 0.8f));
    set.Add_Light(*black.Object);
    EXPECT_EQ(set.Count, 0);
    Expect_Near(set.Ambient, Float3Class(0.1f, 0.2f, 0.4f), "attenuated ambient");

    // A threshold of 2 folds lights of strength up to 4.
    ShdLightSetClass::Set_Ambient_Fold_Threshold(2.7f);
    // The setter stores 2.7 as 2.0.
    EXPECT_FLOAT_EQ(ShdLightSetClass::Get_Ambient_Fold_Threshold(), 2.0f);
    Light dim(LightValuesStruct::POINT);
    // The origin lies nearer than the start distance of 10, so the light is not attenuated. Its
    // diffuse (2,0,0) has strength 4, which is at the limit, so it folds.
    dim.Object->Set_Far_Attenuation_Range(10, 20);
    dim.Object->Set_Diffuse(Float3Class(2, 0, 0));
    ShdLightStruct folded;
    folded.Init(*dim.Object, Float3Class(0, 0, 0));
    EXPECT_EQ(folded.Ambient_Only, 1);
    Expect_Near(folded.Ambient, Float3Class(2, 0, 0), "diffuse moved to ambient");
    Expect_Near(folded.Diffuse, Float3Class(0, 0, 0), "no diffuse left");
    // The threshold is shared by the whole class, so it is put back to 0 for the other tests.
    ShdLightSetClass::Set_Ambient_Fold_Threshold(0.0f);
}

// Intensity 0.5 halves the diffuse only when Fill_Intensity is nonzero, and only then does
// Compute_Fill_Light add a second light.
TEST(ShdLightSet, IntensityScalesLightsOnlyWithAFillLight) {
    for (const float fill : {0.0f, 1.0f}) {
        ShdLightSetClass set;
        set.Fill_Intensity = fill;
        Light light(LightValuesStruct::DIRECTIONAL);
        light.Object->Set_Diffuse(Float3Class(1, 0, 0));
        light.Object->Set_Intensity(0.5f);
        set.Add_Light(*light.Object);
        EXPECT_FLOAT_EQ(set.Lights[0].Diffuse.x, fill == 0.0f ? 1.0f : 0.5f);
        set.Compute_Fill_Light();
        EXPECT_EQ(set.Count, fill == 0.0f ? 1 : 2);
    }
}

// The rows fit each channel becoming max + min minus itself: orange (1,0.5,0) gives (0,0.5,1), and
// grey keeps 0.5.
TEST(ShdLightSet, TheFillLightHasTheOppositeHueAndDirection) {
    struct Row {
        const char* what;
        Float3Class diffuse;
        Float3Class fill;
    };
    const Row rows[] = {
        {"red gives cyan", {1, 0, 0}, {0, 1, 1}},
        {"green gives magenta", {0, 1, 0}, {1, 0, 1}},
        {"blue gives yellow", {0, 0, 1}, {1, 1, 0}},
        {"orange gives azure", {1, 0.5f, 0}, {0, 0.5f, 1}},
        {"grey stays grey", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Row& row : rows) {
        ShdLightSetClass set;
        set.Fill_Intensity = 1.0f;
        Light light(LightValuesStruct::DIRECTIONAL);
        light.Object->Set_Diffuse(row.diffuse);
        light.Object->Set_Transform(Mat34Class::ROTATE_Y90);
        set.Add_Light(*light.Object);
        // Pre_Render_Update builds the fill light as well, which is why Count reaches 2.
        set.Pre_Render_Update(Mat34Class::IDENTITY);
        ASSERT_EQ(set.Count, 2) << row.what;
        Expect_Near(set.Lights[1].Diffuse, row.fill, row.what);
        Expect_Near(set.Lights[1].Direction, set.Lights[0].Direction * -1.0f, row.what);
        Expect_Near(set.Fill_Light.Diffuse, row.fill, row.what);
    }
}

// With four lights held, the fill light takes the place of the weakest, red 1, in slot 3.
TEST(ShdLightSet, TheFillLightTakesTheWeakestSlotOfAFullSet) {
    ShdLightSetClass set;
    set.Fill_Intensity = 0.5f;
    for (const float red : {4.0f, 3.0f, 2.0f, 1.0f}) {
        Light light(LightValuesStruct::DIRECTIONAL);
        light.Object->Set_Diffuse(Float3Class(red, 0, 0));
        set.Add_Light(*light.Object);
    }
    set.Compute_Fill_Light();
    EXPECT_EQ(set.Count, 4);
    Expect_Near(set.Lights[2].Diffuse, Float3Class(2, 0, 0), "kept");
    // Red of value 4 + 3 x 9/16 + 2 x 4/16, halved, turned to cyan.
    const float value = (4.0f + 3.0f * 9.0f / 16.0f + 2.0f * 4.0f / 16.0f) * 0.5f;
    Expect_Near(set.Lights[3].Diffuse, Float3Class(0, value, value), "fill");

    // A strongest light without colour gives no fill light.
    ShdLightSetClass dark;
    dark.Fill_Intensity = 1.0f;
    // Count is forced to 1 over a light that was never set up.
    dark.Count = 1;
    dark.Compute_Fill_Light();
    EXPECT_EQ(dark.Count, 1);
}

// Local_Lights hold each light's direction in the frame of the object's transform, with the colour
// left unchanged.
TEST(ShdLightSet, LocalLightsAreTheDirectionsInTheObjectsFrame) {
    ShdLightSetClass set;
    set.Count = 2;
    set.Lights[0].Direction = Float3Class(0, 1, 0);
    set.Lights[0].Diffuse = Float3Class(0.25f, 0.5f, 1);
    set.Lights[1].Direction = Float3Class(0, 0, 0);
    set.Pre_Render_Update(Mat34Class::ROTATE_X90);
    // The object's +Y axis is world +Z, so world +Y is the object's -Z.
    Expect_Near(set.Local_Lights[0].Direction, Float3Class(0, 0, -1), "turned");
    Expect_Near(set.Local_Lights[0].Diffuse, Float3Class(0.25f, 0.5f, 1), "colour kept");
    // A zero direction has no length to normalise, and +X is expected in its place.
    Expect_Near(set.Local_Lights[1].Direction, Float3Class(1, 0, 0), "zero direction");
}

// The device layer's light environment of a set: its lights (direction toward the light and
// diffuse colour) and its ambient colour, whatever the count.
TEST(ShdLightSet, TheDeviceLayersLightEnvironmentHoldsTheLightsAndTheAmbient) {
    // The counts run from empty to a full set.
    for (const int count : {0, 1, 3, 4}) {
        SCOPED_TRACE(count);
        ShdLightSetClass set;
        set.Count = count;
        set.Ambient = Float3Class(0.1f, 0.2f, 0.3f);
        for (int i = 0; i < ShdLightSetClass::MAX_LIGHTS; ++i) {
            set.Lights[i].Direction = Float3Class(float(i), 1, 0);
            set.Lights[i].Diffuse = Float3Class(0.25f * float(i), 0.5f, 1);
            // A per-light ambient of 9 must not leak into the environment's ambient.
            set.Lights[i].Ambient = Float3Class(9, 9, 9);
        }
        LightEnvironmentStruct environment;
        // Starting at -1 shows that Count is always overwritten, even with 0.
        environment.Count = -1;
        set.Get_Light_Environment(environment);
        EXPECT_EQ(environment.Count, count);
        Expect_Near(environment.Ambient, set.Ambient, "ambient");
        for (int i = 0; i < count; ++i) {
            Expect_Near(environment.Lights[i].Direction, set.Lights[i].Direction, "direction");
            Expect_Near(environment.Lights[i].Colour, set.Lights[i].Diffuse, "colour");
        }
    }
}

} // namespace
