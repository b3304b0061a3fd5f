// ArrayMathClass loops.

#include "math/array/array_math.h"
#include "math_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using mathtest::Near;

namespace {

// A value that none of the routines would write, so an unchanged element proves that nothing was
// written.
constexpr float SENTINEL = 12345.0f;

TEST(ArrayMath, NonPositiveCountsWriteNothing) {
    // Zero and negative counts must both mean "no elements". A negative count must not turn into a
    // huge loop count.
    for (int32_t count : {0, -1, -100}) {
        Float3Class f3[2] = {Float3Class(SENTINEL, SENTINEL, SENTINEL), Float3Class(1, 2, 3)};
        Float4Class f4[1] = {Float4Class(SENTINEL, SENTINEL, SENTINEL, SENTINEL)};
        float f[1] = {SENTINEL};
        const float src[1] = {2};
        const int32_t index[1] = {0};
        ArrayMathClass::Transform_Points(f3, f3 + 1, Mat34Class::ROTATE_X90, count);
        ArrayMathClass::Transform_Points(f4, f3 + 1, Mat44Class::IDENTITY, count);
        ArrayMathClass::Copy(f, src, count);
        ArrayMathClass::Build_Float4(f4, f3 + 1, 1.0f, count);
        ArrayMathClass::Gather_By_Index(f, src, index, count);
        ArrayMathClass::Clamp(f4, f4, 0, 1, count);
        ArrayMathClass::Zero_Fill(f3, count);
        ArrayMathClass::Make_Unit(f3, count);
        Float3Class lo(SENTINEL, SENTINEL, SENTINEL), hi = lo;
        // With no points, Bounds_Of leaves `lo` and `hi` as they were instead of resetting them.
        ArrayMathClass::Bounds_Of(f3 + 1, lo, hi, count);
        ArrayMathClass::Scale_Offset(f, 2, 3, count);
        ArrayMathClass::Dot_Products(f, f3[1], f3 + 1, count);
        ArrayMathClass::Clamp_Min(f, src, 5, count);
        ArrayMathClass::Raise_To_Power(f, src, 2, count);
        EXPECT_EQ(f3[0], Float3Class(SENTINEL, SENTINEL, SENTINEL));
        EXPECT_EQ(f4[0].x, SENTINEL);
        EXPECT_EQ(f4[0].w, SENTINEL);
        EXPECT_EQ(f[0], SENTINEL);
        EXPECT_EQ(lo, Float3Class(SENTINEL, SENTINEL, SENTINEL));
        EXPECT_EQ(hi, lo);
    }
}

TEST(ArrayMath, ClampMapsComponentsIntoTheRange) {
    const Float4Class src[1] = {Float4Class(-1, 0.5f, 2, 1)};
    Float4Class dst[1];
    // Every component is clamped, including w: -1 becomes 0, 2 becomes 1, and 0.5 and 1 stay.
    ArrayMathClass::Clamp(dst, src, 0, 1, 1);
    EXPECT_EQ(dst[0].x, 0);
    EXPECT_EQ(dst[0].y, 0.5f);
    EXPECT_EQ(dst[0].z, 1);
    EXPECT_EQ(dst[0].w, 1);
    Float4Class in_place[1] = {src[0]};
    // With source and destination being the same array, the result must match the separate-buffer
    // result byte for byte.
    ArrayMathClass::Clamp(in_place, in_place, 0, 1, 1);
    EXPECT_EQ(std::memcmp(in_place, dst, sizeof dst), 0);
}

TEST(ArrayMath, TransformPointsInPlaceAndToFloat4) {
    // A fixed seed makes the random matrix and points the same on every run.
    std::mt19937 rng(17);
    const Mat34Class m = mathtest::Random_Affine(rng);
    std::vector<Float3Class> points(37);
    for (Float3Class& p : points) {
        p = mathtest::Random_Vector(rng, 10);
    }
    const std::vector<Float3Class> original = points;
    // Transform_Points works in place, with source and destination aliased.
    ArrayMathClass::Transform_Points(points.data(), points.data(), m, int32_t(points.size()));
    std::vector<Float4Class> four(points.size());
    const Mat44Class m44(m);
    ArrayMathClass::Transform_Points(four.data(), original.data(), m44, int32_t(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        // Exact equality requires the loop to compute each point the same way as
        // Mat34Class::Transform_Point.
        EXPECT_EQ(points[i], m.Transform_Point(original[i]));
        EXPECT_TRUE(Near(Float3Class(four[i].x, four[i].y, four[i].z), points[i], 1e-5f));
        // A Mat44 built from the affine Mat34 must give w exactly 1. x, y and z are allowed 1e-5
        // of drift.
        EXPECT_EQ(four[i].w, 1.0f);
    }
}

TEST(ArrayMath, CopyBuildAndGather) {
    const Float3Class v[3] = {Float3Class(1, 2, 3), Float3Class(4, 5, 6), Float3Class(7, 8, 9)};
    const float w[3] = {0.1f, 0.2f, 0.3f};
    Float4Class out[3];
    // Each w comes from the matching array entry, so out[2] = (7, 8, 9, 0.3).
    ArrayMathClass::Build_Float4(out, v, w, 3);
    EXPECT_EQ(out[2].z, 9);
    EXPECT_EQ(out[2].w, 0.3f);
    ArrayMathClass::Build_Float4(out, v, 2.0f, 3);
    EXPECT_EQ(out[1].w, 2.0f);
    // This overload repeats one vector and takes w per element, so every x is v[1].x = 4.
    ArrayMathClass::Build_Float4(out, v[1], w, 3);
    EXPECT_EQ(out[0].x, 4);
    EXPECT_EQ(out[2].w, 0.3f);

    // Indices may repeat and come in any order; out[i] = src[index[i]]. So g3[0] = v[2], gb[0] =
    // bytes[2] = 30, gb[1] = bytes[0] = 10, and gw[3] = words[1] = 0xB.
    const int32_t index[4] = {2, 0, 2, 1};
    Float3Class g3[4];
    ArrayMathClass::Gather_By_Index(g3, v, index, 4);
    EXPECT_EQ(g3[0], v[2]);
    EXPECT_EQ(g3[3], v[1]);
    const uint8_t bytes[3] = {10, 20, 30};
    uint8_t gb[4];
    ArrayMathClass::Gather_By_Index(gb, bytes, index, 4);
    EXPECT_EQ(gb[0], 30);
    EXPECT_EQ(gb[1], 10);
    const uint32_t words[3] = {0xA, 0xB, 0xC};
    uint32_t gw[4];
    ArrayMathClass::Gather_By_Index(gw, words, index, 4);
    EXPECT_EQ(gw[3], 0xBu);
    const Float2Class f2[3] = {Float2Class(1, 1), Float2Class(2, 2), Float2Class(3, 3)};
    Float2Class g2[4], c2[3];
    ArrayMathClass::Gather_By_Index(g2, f2, index, 4);
    EXPECT_EQ(g2[0].x, 3);
    ArrayMathClass::Copy(c2, f2, 3);
    EXPECT_EQ(c2[2].y, 3);
}

TEST(ArrayMath, UnitsBoundsAndScalarLoops) {
    Float3Class v[3] = {Float3Class(3, 0, 4), Float3Class(0, 0, 0), Float3Class(-1, 7, 2)};
    Float3Class lo, hi;
    // Per component, lo = (min(3, 0, -1), min(0, 0, 7), min(4, 0, 2)) = (-1, 0, 0), and hi = (3,
    // 7, 4).
    ArrayMathClass::Bounds_Of(v, lo, hi, 3);
    EXPECT_EQ(lo, Float3Class(-1, 0, 0));
    EXPECT_EQ(hi, Float3Class(3, 7, 4));
    float dots[3];
    // Dot products with (1, 1, 1): 3 + 0 + 4 = 7, and -1 + 7 + 2 = 8.
    ArrayMathClass::Dot_Products(dots, Float3Class(1, 1, 1), v, 3);
    EXPECT_EQ(dots[0], 7);
    EXPECT_EQ(dots[2], 8);
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). The zero vector must stay zero.
    ArrayMathClass::Make_Unit(v, 3);
    EXPECT_TRUE(Near(v[0], Float3Class(0.6f, 0, 0.8f), 1e-6f));
    EXPECT_EQ(v[1], Float3Class(0, 0, 0));
    EXPECT_NEAR(v[2].Length(), 1.0f, 1e-6f);
    ArrayMathClass::Zero_Fill(v, 3);
    EXPECT_EQ(v[2], Float3Class(0, 0, 0));

    float f[3] = {1, -2, 0.5f};
    // Each value becomes f * 2 + 1, giving {3, -3, 2}.
    ArrayMathClass::Scale_Offset(f, 2, 1, 3);
    EXPECT_EQ(f[1], -3);
    float clamped[3];
    // Values below 0 become 0, so -3 turns into 0 and 3 stays.
    ArrayMathClass::Clamp_Min(clamped, f, 0, 3);
    EXPECT_EQ(clamped[0], 3);
    EXPECT_EQ(clamped[1], 0);
    const float base[3] = {2, 0.5f, 10};
    float powered[3];
    ArrayMathClass::Raise_To_Power(powered, base, 2.5f, 3);
    for (int i = 0; i < 3; ++i) {
        // The result must equal a double-precision pow rounded to float.
        EXPECT_EQ(powered[i], float(std::pow(double(base[i]), 2.5)));
    }
}

} // namespace
