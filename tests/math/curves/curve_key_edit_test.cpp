// Key editing of the curve classes and the per-key arrays that follow the keys.

#include "math/curves/cardinal_curve.h"
#include "math/curves/catmull_rom_curve.h"
#include "math/curves/linear_curve.h"
#include "math/curves/tcb_curve.h"

#include <gtest/gtest.h>

namespace {

Float3Class P(float x) {
    return Float3Class(x, 0.0f, 0.0f);
}

// -99 stays if Get_Key writes nothing; passing null for the point asks only for the time.
float Key_Time(VectorCurveClass& curve, int index) {
    float time = -99.0f;
    curve.Get_Key(index, nullptr, &time);
    return time;
}

float Key_X(VectorCurveClass& curve, int index) {
    Float3Class point(-99.0f, 0.0f, 0.0f);
    curve.Get_Key(index, &point, nullptr);
    return point.x;
}

TEST(CurveKeyEdit, KeysAreSortedAndAnEqualTimeGoesInFront) {
    LinearVectorCurveClass curve;
    // Add_Key returns the index the key lands at once the keys are sorted by time: time 0 goes in
    // front of the key at time 1, so the call returns 0.
    EXPECT_EQ(0, curve.Add_Key(P(10), 1.0f));
    EXPECT_EQ(0, curve.Add_Key(P(20), 0.0f));
    EXPECT_EQ(2, curve.Add_Key(P(30), 2.0f));
    ASSERT_EQ(3, curve.Key_Count());
    EXPECT_EQ(0.0f, Key_Time(curve, 0));
    EXPECT_EQ(1.0f, Key_Time(curve, 1));
    EXPECT_EQ(2.0f, Key_Time(curve, 2));

    // A key at an existing time goes before that key: it lands at index 1 and pushes the key with
    // x 10 to index 2.
    EXPECT_EQ(1, curve.Add_Key(P(40), 1.0f));
    EXPECT_EQ(40.0f, Key_X(curve, 1));
    EXPECT_EQ(10.0f, Key_X(curve, 2));
    EXPECT_EQ(0.0f, curve.Get_Start_Time());
    EXPECT_EQ(2.0f, curve.Get_End_Time());
}

TEST(CurveKeyEdit, ScalarKeysCarryTheExtraWord) {
    LinearScalarCurveClass curve;
    curve.Add_Key(1.0f, 0.5f, 0xDEADBEEF);
    curve.Set_Key(0, 2.0f, 7);
    float value = 0, time = 0;
    uint32_t extra = 0;
    curve.Get_Key(0, &value, &time, &extra);
    EXPECT_EQ(2.0f, value);
    EXPECT_EQ(0.5f, time); // the time is kept
    EXPECT_EQ(7u, extra);
    curve.Get_Key(5, &value, &time, &extra); // outside: outputs untouched
    EXPECT_EQ(2.0f, value);
}

TEST(CurveKeyEdit, RemoveAndClear) {
    LinearVectorCurveClass curve;
    for (int i = 0; i < 4; ++i) {
        curve.Add_Key(P(float(i)), float(i));
    }
    // Indices 4 and -1 lie outside the four keys and are ignored.
    curve.Remove_Key(4);
    curve.Remove_Key(-1);
    EXPECT_EQ(4, curve.Key_Count());
    curve.Remove_Key(1);
    ASSERT_EQ(3, curve.Key_Count());
    // Removing index 1 shifts the key with x 2 down into its place.
    EXPECT_EQ(2.0f, Key_X(curve, 1));
    curve.Set_Key(1, P(9));
    EXPECT_EQ(9.0f, Key_X(curve, 1));
    EXPECT_EQ(2.0f, Key_Time(curve, 1));
    curve.Clear_Keys();
    EXPECT_EQ(0, curve.Key_Count());
    // With no keys, the start and end times both read 0.
    EXPECT_EQ(0.0f, curve.Get_Start_Time());
    EXPECT_EQ(0.0f, curve.Get_End_Time());
}

TEST(CurveKeyEdit, PerKeyArraysFollowTheKeys) {
    CardinalVectorCurveClass cardinal;
    cardinal.Add_Key(P(0), 0.0f);
    cardinal.Add_Key(P(2), 2.0f);
    cardinal.Set_Tightness(0, 0.1f);
    cardinal.Set_Tightness(1, 0.2f);
    // The new middle key gets the default tightness 0.5, while the key at time 2 keeps its 0.2 as
    // it moves to index 2.
    cardinal.Add_Key(P(1), 1.0f); // goes between them
    EXPECT_EQ(0.1f, cardinal.Get_Tightness(0));
    EXPECT_EQ(0.5f, cardinal.Get_Tightness(1));
    EXPECT_EQ(0.2f, cardinal.Get_Tightness(2));
    cardinal.Remove_Key(0);
    EXPECT_EQ(0.5f, cardinal.Get_Tightness(0));
    EXPECT_EQ(0.2f, cardinal.Get_Tightness(1));

    TcbVectorCurveClass tcb;
    tcb.Add_Key(P(0), 0.0f);
    tcb.Add_Key(P(2), 2.0f);
    tcb.Set_TCB_Params(1, 0.1f, 0.2f, 0.3f);
    // The inserted key gets zero parameters, and the key moved to index 2 keeps its own.
    tcb.Add_Key(P(1), 1.0f);
    float t = -1, c = -1, b = -1;
    tcb.Get_TCB_Params(1, &t, &c, &b);
    EXPECT_EQ(0.0f, t);
    EXPECT_EQ(0.0f, c);
    EXPECT_EQ(0.0f, b);
    // A null pointer skips that output.
    tcb.Get_TCB_Params(2, &t, nullptr, &b);
    EXPECT_EQ(0.1f, t);
    EXPECT_EQ(0.3f, b);

    HermiteVectorCurveClass hermite;
    hermite.Add_Key(P(0), 0.0f);
    hermite.Add_Key(P(2), 2.0f);
    hermite.Set_Tangents(1, P(5), P(6));
    // New Hermite keys get zero tangents; the key at time 2 keeps (5, 6) at its new index.
    hermite.Add_Key(P(1), 1.0f);
    Float3Class in, out;
    hermite.Get_Tangents(1, &in, &out);
    EXPECT_EQ(0.0f, in.x);
    EXPECT_EQ(0.0f, out.x);
    hermite.Get_Tangents(2, &in, &out);
    EXPECT_EQ(5.0f, in.x);
    EXPECT_EQ(6.0f, out.x);
}

TEST(CurveKeyEdit, CardinalScalarKeepsTightnessForBothAddForms) {
    CardinalScalarCurveClass curve;
    curve.Add_Key(1.0f, 0.0f);
    // The three-argument form stores extra 5; the two-argument form stores 0, as the check on key
    // 0 below shows.
    curve.Add_Key(2.0f, 1.0f, 5u);
    ScalarCurveClass& base = curve;
    // Adding through the base-class reference still gives the new key a tightness.
    base.Add_Key(3.0f, 0.5f, 6u);
    ASSERT_EQ(3, curve.Key_Count());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0.5f, curve.Get_Tightness(i)) << i;
    }
    uint32_t extra = 99;
    curve.Get_Key(0, nullptr, nullptr, &extra);
    EXPECT_EQ(0u, extra);
}

TEST(CurveKeyEdit, DirtyFlagFollowsKeyChangesButNotSetTangents) {
    HermiteVectorCurveClass curve;
    curve.Add_Key(P(0), 0.0f);
    curve.Add_Key(P(1), 1.0f);
    Float3Class point;
    // Evaluate brings the tangents up to date, so the flag reads clear.
    curve.Evaluate(0.5f, &point);
    EXPECT_FALSE(curve.Are_Tangents_Dirty());
    // Setting tangents by hand does not mark them for recomputing.
    curve.Set_Tangents(0, P(1), P(1));
    EXPECT_FALSE(curve.Are_Tangents_Dirty());
    curve.Set_Looping(false); // unchanged value
    EXPECT_FALSE(curve.Are_Tangents_Dirty());
    curve.Set_Looping(true);
    EXPECT_TRUE(curve.Are_Tangents_Dirty());
    curve.Evaluate(0.5f, &point);
    curve.Set_Key(0, P(3));
    EXPECT_TRUE(curve.Are_Tangents_Dirty());

    CardinalScalarCurveClass cardinal;
    cardinal.Add_Key(0.0f, 0.0f);
    cardinal.Add_Key(1.0f, 1.0f);
    float value;
    cardinal.Evaluate(0.5f, &value);
    EXPECT_FALSE(cardinal.Are_Tangents_Dirty());
    // For cardinal curves, a tightness change does set the flag.
    cardinal.Set_Tightness(0, 0.0f);
    EXPECT_TRUE(cardinal.Are_Tangents_Dirty());
}

TEST(CurveKeyEdit, CopiesKeepEveryPerKeyArray) {
    CardinalVectorCurveClass source;
    source.Set_Looping(true);
    source.Add_Key(P(0), 0.0f);
    source.Add_Key(P(1), 1.0f);
    source.Add_Key(P(0), 2.0f);
    source.Set_Tightness(1, 0.25f);

    CardinalVectorCurveClass copy(source);
    EXPECT_TRUE(copy.Is_Looping());
    ASSERT_EQ(3, copy.Key_Count());
    EXPECT_EQ(0.25f, copy.Get_Tightness(1));

    CardinalVectorCurveClass assigned;
    assigned.Add_Key(P(7), 7.0f);
    // Assignment replaces the key at time 7 rather than adding to it.
    assigned = source;
    ASSERT_EQ(3, assigned.Key_Count());
    EXPECT_EQ(0.25f, assigned.Get_Tightness(1));

    Float3Class a, b;
    source.Evaluate(0.5f, &a);
    assigned.Evaluate(0.5f, &b);
    // Equal output at 0.5 shows the copy interpolates with the same keys and tightness.
    EXPECT_EQ(a.x, b.x);

    // Editing the copy leaves the source alone.
    assigned.Remove_Key(0);
    EXPECT_EQ(3, source.Key_Count());
}

} // namespace
