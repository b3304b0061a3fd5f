// Linear curves, and what every curve class does with one key or none.

#include "math/curves/cardinal_curve.h"
#include "math/curves/catmull_rom_curve.h"
#include "math/curves/linear_curve.h"
#include "math/curves/tcb_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Value first, then time, the order Add_Key takes.
struct ScalarKey {
    float value, time;
};

// One lookup: the keys, the looping flag, the time asked and the value expected.
struct LinearCase {
    const char* name;
    std::vector<ScalarKey> keys;
    bool looping;
    float time;
    float expected;
};

TEST(LinearScalarCurve, DocumentedValues) {
    // In "three keys", the values 0, 2, 0 sit at times 0, 1, 3, so t = 2 is halfway from 2 to 0
    // and gives 1. In the wrap cases the segment runs from 1 at 0.75 to 0 at 1.25: 0.875 gives
    // 0.75, and 0.125, taken as 1.125, gives 0.25.
    const LinearCase cases[] = {
        {"flat", {{0.5f, 0.0f}, {0.5f, 1.0f}}, false, 0.3f, 0.5f},
        {"flat before", {{0.5f, 0.0f}, {0.5f, 1.0f}}, false, -4.0f, 0.5f},
        {"flat after", {{0.5f, 0.0f}, {0.5f, 1.0f}}, false, 9.0f, 0.5f},
        {"ramp inside", {{0.0f, 0.0f}, {1.0f, 1.0f}}, false, 0.25f, 0.25f},
        {"ramp before", {{0.0f, 0.0f}, {1.0f, 1.0f}}, false, -1.0f, 0.0f},
        {"ramp after", {{0.0f, 0.0f}, {1.0f, 1.0f}}, false, 2.0f, 1.0f},
        {"ramp at end", {{0.0f, 0.0f}, {1.0f, 1.0f}}, false, 1.0f, 1.0f},
        {"three keys", {{0.0f, 0.0f}, {2.0f, 1.0f}, {0.0f, 3.0f}}, false, 2.0f, 1.0f},
        {"wrap after last", {{0.0f, 0.25f}, {1.0f, 0.75f}}, true, 0.875f, 0.75f},
        {"wrap before first", {{0.0f, 0.25f}, {1.0f, 0.75f}}, true, 0.125f, 0.25f},
        {"looping inside", {{0.0f, 0.25f}, {1.0f, 0.75f}}, true, 0.5f, 0.5f},
    };
    for (const LinearCase& c : cases) {
        LinearScalarCurveClass curve;
        curve.Set_Looping(c.looping);
        for (const ScalarKey& k : c.keys) {
            curve.Add_Key(k.value, k.time, 0);
        }
        // The -99 marker exposes an Evaluate that writes nothing.
        float value = -99.0f;
        curve.Evaluate(c.time, &value);
        EXPECT_FLOAT_EQ(c.expected, value) << c.name;
    }
}

TEST(LinearVectorCurve, ClampsAndInterpolatesIgnoringLooping) {
    LinearVectorCurveClass curve;
    curve.Add_Key(Float3Class(0, 0, 0), 1.0f);
    curve.Add_Key(Float3Class(2, 4, -6), 3.0f);
    // Looping is set, yet times outside 1 to 3 still clamp to the end keys.
    curve.Set_Looping(true);
    Float3Class p;
    // 2.5 is three quarters of the way from time 1 to 3, so x = 0.75 * 2 = 1.5 and z = 0.75 * -6 =
    // -4.5.
    curve.Evaluate(2.5f, &p);
    EXPECT_FLOAT_EQ(1.5f, p.x);
    EXPECT_FLOAT_EQ(3.0f, p.y);
    EXPECT_FLOAT_EQ(-4.5f, p.z);
    curve.Evaluate(0.0f, &p);
    EXPECT_EQ(0.0f, p.x);
    curve.Evaluate(3.0f, &p);
    EXPECT_EQ(2.0f, p.x);
    curve.Evaluate(30.0f, &p);
    EXPECT_EQ(-6.0f, p.z);
}

TEST(LinearCurves, EqualTimesAndDegenerateWrapGiveNumbers) {
    // Two keys at one time: a zero-length segment must not divide by zero.
    LinearScalarCurveClass curve;
    curve.Add_Key(1.0f, 0.5f, 0);
    curve.Add_Key(3.0f, 0.5f, 0);
    curve.Add_Key(5.0f, 1.0f, 0);
    float value;
    // t = 0.5 is the shared time of the first two keys.
    curve.Evaluate(0.5f, &value);
    EXPECT_FALSE(std::isnan(value));
    // Looping keys a whole period apart leave a wrap segment of length 0.
    LinearScalarCurveClass loop;
    loop.Set_Looping(true);
    loop.Add_Key(2.0f, 0.0f, 0);
    loop.Add_Key(4.0f, 1.0f, 0);
    // 1.5 falls past both keys and gives the last key's value, 4.
    loop.Evaluate(1.5f, &value);
    EXPECT_EQ(4.0f, value);
    loop.Evaluate(std::nanf(""), &value); // stays inside the arrays
}

using ScalarMaker = std::function<std::unique_ptr<ScalarCurveClass>()>;
using VectorMaker = std::function<std::unique_ptr<VectorCurveClass>()>;

// Usable as a factory because std::function accepts unique_ptr<T> converting to the base class's
// unique_ptr.
template <typename T> std::unique_ptr<T> Make() {
    return std::make_unique<T>();
}

TEST(AllCurves, OneKeyGivesThatKeyAtEveryTime) {
    // The TCB curve appears only in the vector list.
    const std::vector<ScalarMaker> scalars = {
        Make<LinearScalarCurveClass>, Make<HermiteScalarCurveClass>,
        Make<CatmullRomScalarCurveClass>, Make<CardinalScalarCurveClass>};
    const std::vector<VectorMaker> vectors = {
        Make<LinearVectorCurveClass>, Make<HermiteVectorCurveClass>,
        Make<CatmullRomVectorCurveClass>, Make<CardinalVectorCurveClass>,
        Make<TcbVectorCurveClass>};
    const float times[] = {-10.0f, 0.0f, 0.3f, 0.6f, 0.99f, 1.0f, 5.0f};
    for (bool looping : {false, true}) {
        for (size_t n = 0; n < scalars.size(); ++n) {
            auto curve = scalars[n]();
            curve->Set_Looping(looping);
            // A single key at time 0.3; the times below lie before it, at it and after it.
            curve->Add_Key(7.0f, 0.3f, 0);
            for (float t : times) {
                float value = 0;
                curve->Evaluate(t, &value);
                EXPECT_EQ(7.0f, value) << "scalar " << n << " t " << t << " loop " << looping;
            }
        }
        for (size_t n = 0; n < vectors.size(); ++n) {
            auto curve = vectors[n]();
            curve->Set_Looping(looping);
            curve->Add_Key(Float3Class(1, 2, 3), 0.3f);
            for (float t : times) {
                Float3Class p(0, 0, 0);
                curve->Evaluate(t, &p);
                // Checks y alone, which holds the key's 2.
                EXPECT_EQ(2.0f, p.y) << "vector " << n << " t " << t << " loop " << looping;
            }
        }
    }
}

// With no keys, Evaluate and Evaluate_Derivative write 0 over the 5s.
TEST(AllCurves, NoKeysGiveZero) {
    LinearScalarCurveClass scalar;
    float value = 5;
    scalar.Evaluate(0.5f, &value);
    EXPECT_EQ(0.0f, value);
    CatmullRomVectorCurveClass vector;
    Float3Class p(5, 5, 5);
    vector.Evaluate(0.5f, &p);
    EXPECT_EQ(0.0f, p.x);
    vector.Evaluate_Derivative(0.5f, &p);
    EXPECT_EQ(0.0f, p.x);
}

} // namespace
