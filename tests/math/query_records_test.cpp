// Box query records: swept bounds, culling, quarter turns and frame changes; boxes and the
// sweep result record.

#include "bytes/byte_order.h"
#include "math/queries/query_records.h"
#include "math/shapes/axis_normals.h"
#include "math_test_helpers.h"
#include "win32/runtime/crt.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <random>

using mathtest::Near;

namespace {

// The box has a random centre and a fixed extent, and the move is random. The hit record is
// static, so its address stays valid after return, and every query built here shares it.
CenterBoxSweepTestClass Make_Query(std::mt19937& rng) {
    CenterBoxClass box(mathtest::Random_Vector(rng, 5), Float3Class(0.5f, 1, 2));
    static SweepHitStruct hit;
    return CenterBoxSweepTestClass(box, mathtest::Random_Vector(rng, 3), &hit, 0x15);
}

// Every stored field is compared exactly, pointers by address, so a transform that loses even one
// bit fails.
bool Same(const CenterBoxSweepTestClass& a, const CenterBoxSweepTestClass& b) {
    return a.Result == b.Result && a.Mask == b.Mask && a.Hit_Object == b.Hit_Object &&
           a.Box.Center == b.Box.Center && a.Box.Extent == b.Box.Extent && a.Move == b.Move &&
           a.Swept_Min == b.Swept_Min && a.Swept_Max == b.Swept_Max;
}

TEST(CenterBoxQuery, SweptBoundsCoverStartAndEnd) {
    SweepHitStruct hit;
    const CenterBoxSweepTestClass q(CenterBoxClass(Float3Class(0, 0, 0), Float3Class(1, 2, 3)),
                                    Float3Class(5, -1, 0), &hit, 7);
    // The constructor stores the result pointer and mask as given and starts with no hit object.
    EXPECT_EQ(q.Result, &hit);
    EXPECT_EQ(q.Mask, 7);
    EXPECT_EQ(q.Hit_Object, nullptr);
    // The bounds enclose the box at the start and at the start plus the move. In x this is -1..1
    // joined with 4..6, and in y -2..2 joined with -3..1, giving min (-1, -3, -3) and max (6, 2,
    // 3).
    EXPECT_EQ(q.Swept_Min, Float3Class(-1, -3, -3));
    EXPECT_EQ(q.Swept_Max, Float3Class(6, 2, 3));
}

TEST(CenterBoxQuery, CullBoxKeepsTouchingBoxes) {
    SweepHitStruct hit;
    const CenterBoxSweepTestClass q(CenterBoxClass(Float3Class(0, 0, 0), Float3Class(1, 1, 1)),
                                    Float3Class(0, 0, 0), &hit, 1);
    // Both boxes have unit extents, so centres exactly 2 apart on one axis just touch and are
    // kept. Past 2, even by 0.001, the box is culled.
    const struct {
        Float3Class center;
        bool culled;
    } cases[] = {
        {Float3Class(2, 0, 0), false},       {Float3Class(-2, 0, 0), false},
        {Float3Class(0, 2, 0), false},       {Float3Class(0, 0, -2), false},
        {Float3Class(2.001f, 0, 0), true},   {Float3Class(-2.001f, 0, 0), true},
        {Float3Class(0, 2.001f, 0), true},   {Float3Class(0, -2.001f, 0), true},
        {Float3Class(0, 0, 2.001f), true},   {Float3Class(0, 0, -2.001f), true},
        {Float3Class(0.5f, 0.5f, 0), false},
    };
    for (const auto& c : cases) {
        const CenterBoxClass b(c.center, Float3Class(1, 1, 1));
        EXPECT_EQ(q.Cull_Box(b), c.culled) << c.center.x << " " << c.center.y << " " << c.center.z;
    }
}

TEST(CenterBoxQuery, QuarterTurnsMatchTheRotationAndComeBackAfterFour) {
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        const CenterBoxSweepTestClass original = Make_Query(rng);
        // The test expects counts of 0, 4, -1 and 7 to leave the query untouched.
        for (int32_t nothing : {0, 4, -1, 7}) {
            CenterBoxSweepTestClass q = original;
            q.Rotate_Quarter_Turns(nothing);
            EXPECT_TRUE(Same(q, original));
        }
        CenterBoxSweepTestClass q = original;
        // Four single quarter turns must come back to the original bit for bit.
        for (int i = 0; i < 4; ++i) {
            q.Rotate_Quarter_Turns(1);
        }
        EXPECT_TRUE(Same(q, original));
        const Mat34Class* turns[] = {&Mat34Class::ROTATE_Z90, &Mat34Class::ROTATE_Z180,
                                     &Mat34Class::ROTATE_Z270};
        // t quarter turns must match a transform by the Z rotation of t x 90 degrees with zero
        // tolerance, so centre, extent, move and bounds must all agree exactly.
        for (int t = 1; t <= 3; ++t) {
            CenterBoxSweepTestClass turned = original;
            turned.Rotate_Quarter_Turns(t);
            CenterBoxSweepTestClass by_matrix = original;
            by_matrix.Transform(*turns[t - 1]);
            EXPECT_TRUE(Near(turned.Box.Center, by_matrix.Box.Center, 0.0f));
            EXPECT_TRUE(Near(turned.Box.Extent, by_matrix.Box.Extent, 0.0f));
            EXPECT_TRUE(Near(turned.Move, by_matrix.Move, 0.0f));
            EXPECT_TRUE(Near(turned.Swept_Min, by_matrix.Swept_Min, 0.0f));
            EXPECT_TRUE(Near(turned.Swept_Max, by_matrix.Swept_Max, 0.0f));
            // A multi-turn count must equal that many single turns.
            CenterBoxSweepTestClass one_by_one = original;
            for (int i = 0; i < t; ++i) {
                one_by_one.Rotate_Quarter_Turns(1);
            }
            EXPECT_TRUE(Same(one_by_one, turned));
        }
    }
}

TEST(CenterBoxQuery, TransformCarriesEverything) {
    std::mt19937 rng(12);
    const CenterBoxSweepTestClass original = Make_Query(rng);
    const Mat34Class m = mathtest::Random_Rigid(rng);
    CenterBoxSweepTestClass q;
    // Copy must carry over every field that Same compares into a default-built query.
    q.Copy(original);
    EXPECT_TRUE(Same(q, original));
    // Transform maps the centre as a point and the move as a direction only. The swept bounds
    // become the box enclosing the transformed old bounds, while result and mask are left alone.
    q.Transform(m);
    EXPECT_EQ(q.Result, original.Result);
    EXPECT_EQ(q.Mask, original.Mask);
    EXPECT_TRUE(Near(q.Box.Center, m.Transform_Point(original.Box.Center), 1e-5f));
    EXPECT_TRUE(Near(q.Move, m.Rotate_Direction(original.Move), 1e-6f));
    Float3Class lo, hi;
    m.Transform_Corner_Box(original.Swept_Min, original.Swept_Max, lo, hi);
    EXPECT_TRUE(Near(q.Swept_Min, lo, 1e-4f));
    EXPECT_TRUE(Near(q.Swept_Max, hi, 1e-4f));
}

TEST(OrientedBoxQuery, BoundsArePaddedByOneHundredth) {
    SweepHitStruct hit;
    // Zero extents make a point box, so the bounds are just the start (1, 2, 3) and the end (2, 2,
    // 2), each padded by 0.01 on every side.
    const OrientedBoxClass point(Mat33Class::ROTATE_Z90, Float3Class(1, 2, 3),
                                 Float3Class(0, 0, 0));
    const OrientedBoxSweepTestClass q(point, Float3Class(1, 0, -1), &hit, 3);
    EXPECT_TRUE(Near(q.Swept_Min, Float3Class(0.99f, 1.99f, 1.99f), 1e-6f));
    EXPECT_TRUE(Near(q.Swept_Max, Float3Class(2.01f, 2.01f, 3.01f), 1e-6f));

    const OrientedBoxClass turned(Mat33Class::ROTATE_Z90, Float3Class(0, 0, 0),
                                  Float3Class(1, 2, 3));
    const OrientedBoxSweepTestClass q2(turned, Float3Class(0, 0, 0), &hit, 3);
    // Rotated a quarter turn about Z, extents (1, 2, 3) span 2 in x and 1 in y, before the 0.01
    // padding.
    EXPECT_TRUE(Near(q2.Swept_Max, Float3Class(2.01f, 1.01f, 3.01f), 1e-6f));
    EXPECT_TRUE(Near(q2.Swept_Min, Float3Class(-2.01f, -1.01f, -3.01f), 1e-6f));
    // Against a unit box, culling begins past 2.01 + 1 = 3.01 along x, so 3.01 is kept and 3.02 is
    // culled.
    EXPECT_FALSE(q2.Cull_Box(CenterBoxClass(Float3Class(3.01f, 0, 0), Float3Class(1, 1, 1))));
    EXPECT_TRUE(q2.Cull_Box(CenterBoxClass(Float3Class(3.02f, 0, 0), Float3Class(1, 1, 1))));
}

TEST(OrientedBoxQuery, CopyTransformedAndFromBoxTest) {
    std::mt19937 rng(30);
    SweepHitStruct hit;
    const Mat33Class basis = QuatClass::To_Mat33(mathtest::Random_Quat(rng));
    const OrientedBoxSweepTestClass src(
        OrientedBoxClass(basis, Float3Class(1, 2, 3), Float3Class(1, 2, 3)), Float3Class(0, 1, 0),
        &hit, 9);
    const Mat34Class m = mathtest::Random_Rigid(rng);
    OrientedBoxSweepTestClass out;
    // Copy_Transformed keeps the extents, result and mask. It maps the centre as a point and sets
    // the basis to m times the old basis.
    out.Copy_Transformed(src, m);
    EXPECT_EQ(out.Result, &hit);
    EXPECT_EQ(out.Mask, 9);
    EXPECT_EQ(out.Box.Extent, src.Box.Extent);
    EXPECT_TRUE(Near(out.Box.Center, m.Transform_Point(src.Box.Center), 1e-5f));
    Mat33Class expected_basis;
    Mat33Class::Multiply(m, basis, expected_basis);
    EXPECT_TRUE(Near(out.Box.Basis, expected_basis, 0.0f));
    // Passing the query itself as the source must give the same basis, bounds and move as copying
    // into a separate query.
    OrientedBoxSweepTestClass in_place = src;
    in_place.Copy_Transformed(in_place, m);
    EXPECT_TRUE(Near(in_place.Box.Basis, out.Box.Basis, 0.0f));
    EXPECT_EQ(in_place.Swept_Min, out.Swept_Min);
    EXPECT_EQ(in_place.Move, out.Move);

    const CenterBoxSweepTestClass box_query(
        CenterBoxClass(Float3Class(0, 0, 0), Float3Class(1, 1, 1)), Float3Class(2, 0, 0), &hit, 4);
    OrientedBoxSweepTestClass from;
    from.From_Box_Test(box_query, m);
    // From_Box_Test builds an oriented box whose basis is m's rotation block and whose extents are
    // the axis box's own.
    EXPECT_TRUE(Near(from.Box.Basis, Mat33Class(m), 0.0f));
    EXPECT_EQ(from.Box.Extent, Float3Class(1, 1, 1));
    Float3Class lo, hi;
    // The expected bounds come from transforming the axis query's already swept and padded bounds.
    m.Transform_Corner_Box(box_query.Swept_Min, box_query.Swept_Max, lo, hi);
    EXPECT_EQ(from.Swept_Min, lo); // not padded again
    EXPECT_EQ(from.Swept_Max, hi);
    EXPECT_EQ(from.Mask, 4);
}

TEST(Boxes, EmptyCornerBoxTakesTheFirstPoint) {
    CornerBoxClass box;
    // Init_Empty sets Min and Max to extreme opposite values, checked here by their bit patterns,
    // so the first Add_Point replaces both corners.
    box.Init_Empty();
    EXPECT_EQ(ByteOrder::Bits_From_Float(box.Min.x), 0x7F7FFFFFu);
    EXPECT_EQ(ByteOrder::Bits_From_Float(box.Max.z), 0xFF7FFFFFu);
    box.Add_Point(Float3Class(1, -2, 3));
    EXPECT_EQ(box.Min, Float3Class(1, -2, 3));
    EXPECT_EQ(box.Max, Float3Class(1, -2, 3));
}

TEST(Boxes, CenterBoxTransformAndRandom) {
    CenterBoxClass out;
    CenterBoxClass::Transform(Mat34Class::ROTATE_Z90,
                              CenterBoxClass(Float3Class(1, 0, 0), Float3Class(1, 2, 3)), out);
    // A quarter turn about Z swaps the x and y extents, so (1, 2, 3) becomes (2, 1, 3).
    EXPECT_EQ(out.Extent, Float3Class(2, 1, 3));
    // Reseeding with 3 replays the same six Random_Unit draws. Init_Random is expected to take
    // them in order: three for the centre, scaled to -10..10, then three for the extent, scaled to
    // 1..2.
    crt::Srand(3);
    float units[6];
    for (float& u : units) {
        u = MathLibClass::Random_Unit();
    }
    crt::Srand(3);
    CenterBoxClass box;
    box.Init_Random(-10, 10, 1, 2);
    EXPECT_EQ(box.Center.x, -10 + units[0] * 20);
    EXPECT_EQ(box.Center.z, -10 + units[2] * 20);
    EXPECT_EQ(box.Extent.x, 1 + units[3] * 1);
    EXPECT_EQ(box.Extent.z, 1 + units[5] * 1);
}

TEST(SweepHit, KeepsTheNearestHit) {
    SweepHitStruct hit;
    // A fresh record has Fraction 1 and Start_Inside false, so any hit below fraction 1 counts as
    // nearer.
    EXPECT_FALSE(hit.Start_Inside);
    EXPECT_EQ(hit.Fraction, 1.0f);
    // Record_Hit returns true when it keeps the hit. With Compute_Contact off, the contact point
    // stays zero.
    EXPECT_TRUE(hit.Record_Hit(0.5f, Float3Class(1, 0, 0), Float3Class(9, 9, 9)));
    EXPECT_EQ(hit.Contact_Point, Float3Class(0, 0, 0)); // not asked for
    // An equal fraction is refused here, and so is the larger 0.7. The call at 0.5 with the extra
    // true argument shows that flag lets an equal fraction replace the kept hit.
    EXPECT_FALSE(hit.Record_Hit(0.5f, Float3Class(0, 1, 0), Float3Class(0, 0, 0)));
    EXPECT_FALSE(hit.Record_Hit(0.7f, Float3Class(0, 1, 0), Float3Class(0, 0, 0)));
    EXPECT_EQ(hit.Normal, Float3Class(1, 0, 0));
    hit.Compute_Contact = true;
    EXPECT_TRUE(hit.Record_Hit(0.5f, Float3Class(0, 0, 1), Float3Class(4, 5, 6), true));
    EXPECT_EQ(hit.Contact_Point, Float3Class(4, 5, 6));
    // 0.1 is nearer than 0.5, so it replaces the kept hit without the extra flag.
    EXPECT_TRUE(hit.Record_Hit(0.1f, Float3Class(0, 0, -1), Float3Class(1, 1, 1)));
    EXPECT_EQ(hit.Fraction, 0.1f);
}

TEST(AxisNormals, OrderIsMinusThenPlusPerAxis) {
    // AXIS_NORMALS holds the negative unit normal of each axis at index 2 x axis and the positive
    // one at 2 x axis + 1.
    for (int axis = 0; axis < 3; ++axis) {
        Float3Class minus(0, 0, 0), plus(0, 0, 0);
        minus[axis] = -1;
        plus[axis] = 1;
        EXPECT_EQ(AXIS_NORMALS[2 * axis], minus);
        EXPECT_EQ(AXIS_NORMALS[2 * axis + 1], plus);
    }
}

} // namespace
