// Hermite evaluation and the tangent rules of the Catmull-Rom, cardinal and TCB curves.

#include "math/curves/cardinal_curve.h"
#include "math/curves/catmull_rom_curve.h"
#include "math/curves/tcb_curve.h"

#include <gtest/gtest.h>

namespace {

// Puts the value in x only, so the tangent checks need to read x alone.
Float3Class P(float x) {
    return Float3Class(x, 0.0f, 0.0f);
}

// The basis written out in double precision.
double Reference_Hermite(double p0, double p1, double out0, double in1, double s) {
    // Cubic Hermite in the segment fraction s from 0 to 1, using the tangents as given without
    // scaling them by segment length; s = 0 gives p0 and s = 1 gives p1.
    return (2 * s * s * s - 3 * s * s + 1) * p0 + (3 * s * s - 2 * s * s * s) * p1 +
           (s * s * s - 2 * s * s + s) * out0 + (s * s * s - s * s) * in1;
}

// Derivative of the basis with respect to s, so s = 0 gives out0 and s = 1 gives in1.
double Reference_Derivative(double p0, double p1, double out0, double in1, double s) {
    return (6 * s * s - 6 * s) * p0 + (6 * s - 6 * s * s) * p1 + (3 * s * s - 4 * s + 1) * out0 +
           (3 * s * s - 2 * s) * in1;
}

struct TangentPair {
    float in, out;
};

// Reads both tangents of a key and keeps their x parts.
TangentPair Tangents_Of(HermiteVectorCurveClass& curve, int index) {
    Float3Class in, out;
    curve.Get_Tangents(index, &in, &out);
    return {in.x, out.x};
}

TEST(HermiteCurve, FollowsTheBasisWithStoredTangents) {
    HermiteVectorCurveClass curve;
    curve.Add_Key(Float3Class(1, -2, 0), 0.0f);
    curve.Add_Key(Float3Class(3, 5, 1), 2.0f);
    // The 9s are key 0's in tangent and key 1's out tangent, which the single segment from key 0
    // to key 1 never uses.
    curve.Set_Tangents(0, Float3Class(9, 9, 9), Float3Class(0.5f, -1.0f, 2.0f));
    curve.Set_Tangents(1, Float3Class(1.5f, 4.0f, -3.0f), Float3Class(9, 9, 9));
    for (float t : {0.0f, 0.3f, 1.0f, 1.7f, 2.0f}) {
        // The keys are at times 0 and 2, so s = t / 2.
        const double s = t / 2.0;
        Float3Class p;
        curve.Evaluate(t, &p);
        EXPECT_NEAR(Reference_Hermite(1, 3, 0.5, 1.5, s), p.x, 1e-5) << t;
        EXPECT_NEAR(Reference_Hermite(-2, 5, -1, 4, s), p.y, 1e-5) << t;
        EXPECT_NEAR(Reference_Hermite(0, 1, 2, -3, s), p.z, 1e-5) << t;
        Float3Class d;
        curve.Evaluate_Derivative(t, &d);
        EXPECT_NEAR(Reference_Derivative(1, 3, 0.5, 1.5, s), d.x, 1e-5) << t;
    }
    // Outside the keys: the end points, and the derivative at the clamped time.
    Float3Class p, d, d_end;
    curve.Evaluate(-1.0f, &p);
    EXPECT_EQ(1.0f, p.x);
    curve.Evaluate(4.0f, &p);
    EXPECT_EQ(3.0f, p.x);
    // Time 7 lies past the last key, so the derivative must equal the one at the clamped time 2.
    curve.Evaluate_Derivative(7.0f, &d);
    curve.Evaluate_Derivative(2.0f, &d_end);
    EXPECT_EQ(d_end.x, d.x);
    // The plain Hermite update keeps the caller's tangents.
    EXPECT_EQ(1.5f, Tangents_Of(curve, 1).in);
}

TEST(HermiteCurve, LoopingScalarUsesTheWrapSegment) {
    HermiteScalarCurveClass curve;
    curve.Set_Looping(true);
    // The keys hold value 1 at time 0 and 0 at time 1 (scalar Add_Key takes time first, then
    // value). The wrap segment runs from value 1 to value 0 with out tangent 0.2 and in tangent
    // 0.4. Time 0.875 gives s = (0.875 - 0.75) / 0.5 = 0.25, and 0.125, taken as 1.125, gives
    // 0.75.
    curve.Add_Key(0.0f, 0.25f, 0);
    curve.Add_Key(1.0f, 0.75f, 0);
    curve.Set_Tangents(0, 0.4f, 0.0f);
    curve.Set_Tangents(1, 0.0f, 0.2f);
    float value;
    curve.Evaluate(0.875f, &value); // from the last key to the first, s = 0.25
    EXPECT_NEAR(Reference_Hermite(1, 0, 0.2, 0.4, 0.25), value, 1e-6);
    curve.Evaluate(0.125f, &value); // s = 0.75
    EXPECT_NEAR(Reference_Hermite(1, 0, 0.2, 0.4, 0.75), value, 1e-6);
}

// With evenly spaced keys the interior tangent is (2 - 0) / 2 = 1. The open ends get a quarter of
// the neighbour difference, (1 - 0) / 4 = 0.25, and the outer tangents of the end keys stay 0.
TEST(CatmullRomCurve, DocumentedTangents) {
    CatmullRomVectorCurveClass curve;
    curve.Add_Key(P(0), 0.0f);
    curve.Add_Key(P(1), 1.0f);
    curve.Add_Key(P(2), 2.0f);
    curve.Update_Tangents();
    EXPECT_FLOAT_EQ(0.25f, Tangents_Of(curve, 0).out);
    EXPECT_FLOAT_EQ(1.0f, Tangents_Of(curve, 1).in);
    EXPECT_FLOAT_EQ(1.0f, Tangents_Of(curve, 1).out);
    EXPECT_FLOAT_EQ(0.25f, Tangents_Of(curve, 2).in);
    EXPECT_EQ(0.0f, Tangents_Of(curve, 0).in);
    EXPECT_EQ(0.0f, Tangents_Of(curve, 2).out);
}

// The expected values show each tangent scaled by 2 times its own side's segment length over the
// sum of the two segments around the key; at key 1 these segments are 1 and 2.
TEST(CatmullRomCurve, TimeFactorsForUnevenKeys) {
    CatmullRomScalarCurveClass curve;
    curve.Add_Key(0.0f, 0.0f, 0);
    curve.Add_Key(1.0f, 1.0f, 0);
    curve.Add_Key(3.0f, 3.0f, 0);
    curve.Update_Tangents();
    float in, out;
    curve.Get_Tangents(0, nullptr, &out);
    EXPECT_FLOAT_EQ(1.0f / 6.0f, out); // (1 - 0) / 4 * 2 * 1 / 3
    curve.Get_Tangents(1, &in, &out);
    EXPECT_FLOAT_EQ(1.0f, in);  // 1.5 * 2 * 1 / 3
    EXPECT_FLOAT_EQ(2.0f, out); // 1.5 * 2 * 2 / 3
    curve.Get_Tangents(2, &in, nullptr);
    EXPECT_FLOAT_EQ(2.0f / 3.0f, in); // (3 - 1) / 4 * 2 * 2 / 3
    float value;
    curve.Evaluate(2.0f, &value);
    // At t = 2, halfway through the segment from time 1 to 3.
    EXPECT_NEAR(Reference_Hermite(1, 3, 2, 2.0 / 3.0, 0.5), value, 1e-6);
}

TEST(CatmullRomCurve, LoopingEndsUseTheKeyBeforeTheLast) {
    CatmullRomVectorCurveClass curve;
    curve.Set_Looping(true);
    // The last key repeats the first, and the wrap takes its neighbour from key 2, the key before
    // the last.
    const float points[] = {0, 1, 3, 0};
    for (int i = 0; i < 4; ++i) {
        curve.Add_Key(P(points[i]), float(i));
    }
    curve.Update_Tangents();
    EXPECT_FLOAT_EQ(-1.0f, Tangents_Of(curve, 0).out); // (1 - 3) / 2
    EXPECT_FLOAT_EQ(-1.0f, Tangents_Of(curve, 3).in);
}

TEST(CatmullRomCurve, SetKeyRecomputesTheTangents) {
    CatmullRomVectorCurveClass curve;
    curve.Add_Key(P(0), 0.0f);
    curve.Add_Key(P(1), 1.0f);
    curve.Add_Key(P(2), 2.0f);
    Float3Class before;
    curve.Evaluate(0.5f, &before);
    // Set_Key recomputes the tangents without an Update_Tangents call. Key 1's in tangent becomes
    // (6 - 0) / 2 = 3, while key 0's out stays (1 - 0) / 4 = 0.25.
    curve.Set_Key(2, P(6));
    Float3Class after;
    curve.Evaluate(0.5f, &after);
    EXPECT_FLOAT_EQ(3.0f, Tangents_Of(curve, 1).in); // (6 - 0) / 2
    EXPECT_NEAR(Reference_Hermite(0, 1, 0.25, 3.0, 0.5), after.x, 1e-6);
    EXPECT_NE(before.x, after.x);
}

// The expected values show a default tightness of 0.5. End tangents use the full neighbour
// difference times (1 - tightness), not a quarter as Catmull-Rom does.
TEST(CardinalCurve, TightnessScalesTheTangents) {
    CardinalVectorCurveClass curve;
    curve.Add_Key(P(0), 0.0f);
    curve.Add_Key(P(1), 1.0f);
    curve.Add_Key(P(2), 2.0f);
    curve.Update_Tangents();
    EXPECT_FLOAT_EQ(0.5f, Tangents_Of(curve, 0).out); // (1 - 0) (1 - 0.5)
    EXPECT_FLOAT_EQ(1.0f, Tangents_Of(curve, 1).in);  // (2 - 0) (1 - 0.5)
    EXPECT_FLOAT_EQ(0.5f, Tangents_Of(curve, 2).in);

    curve.Set_Tightness(0, 0.2f); // both ends use key 0's tightness
    curve.Set_Tightness(1, 0.75f);
    curve.Set_Tightness(2, 1.0f);
    Float3Class p;
    // Evaluate applies the new tightness before the tangents are read. Key 1's out becomes (2 -
    // 0)(1 - 0.75) = 0.5, and key 2's in becomes (2 - 1)(1 - 0.2) = 0.8.
    curve.Evaluate(0.5f, &p);
    EXPECT_FLOAT_EQ(0.8f, Tangents_Of(curve, 0).out);
    EXPECT_FLOAT_EQ(0.5f, Tangents_Of(curve, 1).out);
    EXPECT_FLOAT_EQ(0.8f, Tangents_Of(curve, 2).in);

    CardinalScalarCurveClass looping;
    looping.Set_Looping(true);
    // This Add_Key takes value and time only: values 0, 2, 4, 0 at times 0 to 3.
    looping.Add_Key(0.0f, 0.0f);
    looping.Add_Key(2.0f, 1.0f);
    looping.Add_Key(4.0f, 2.0f);
    looping.Add_Key(0.0f, 3.0f);
    looping.Set_Tightness(0, 0.25f);
    looping.Update_Tangents();
    float out0, in_last;
    looping.Get_Tangents(0, nullptr, &out0);
    looping.Get_Tangents(3, &in_last, nullptr);
    EXPECT_FLOAT_EQ(-1.5f, out0); // (2 - 4) (1 - 0.25)
    EXPECT_FLOAT_EQ(-1.5f, in_last);
}

// Only the interior keys 1 to 3 are compared, so the end rules of the two curves may differ.
TEST(TcbCurve, ZeroParametersMatchCatmullRomInside) {
    const float points[] = {0, 2, 1, 5, 4};
    const float times[] = {0, 1, 1.5f, 3, 4};
    TcbVectorCurveClass tcb;
    CatmullRomVectorCurveClass cr;
    for (int i = 0; i < 5; ++i) {
        tcb.Add_Key(P(points[i]), times[i]);
        cr.Add_Key(P(points[i]), times[i]);
    }
    tcb.Update_Tangents();
    cr.Update_Tangents();
    for (int i = 1; i < 4; ++i) {
        EXPECT_FLOAT_EQ(Tangents_Of(cr, i).in, Tangents_Of(tcb, i).in) << i;
        EXPECT_FLOAT_EQ(Tangents_Of(cr, i).out, Tangents_Of(tcb, i).out) << i;
    }
}

TEST(TcbCurve, WeightsOfTensionContinuityAndBias) {
    const float tn = 0.5f, ct = 0.2f, bs = -0.4f;
    const double w1 = (1 - tn) * (1 - ct) * (1 - bs) / 2, w2 = (1 - tn) * (1 + ct) * (1 + bs) / 2;
    // With these parameters w1 = 0.28, w2 = 0.18, w3 = 0.42 and w4 = 0.12.
    const double w3 = (1 - tn) * (1 + ct) * (1 - bs) / 2, w4 = (1 - tn) * (1 - ct) * (1 + bs) / 2;

    TcbVectorCurveClass curve;
    curve.Add_Key(P(0), 0.0f);
    curve.Add_Key(P(1), 1.0f);
    curve.Add_Key(P(4), 2.0f);
    curve.Set_TCB_Params(0, tn, ct, bs);
    curve.Set_TCB_Params(1, tn, ct, bs);
    Float3Class p;
    // Evaluate brings the tangents up to date with the new parameters.
    curve.Evaluate(0.5f, &p);
    // Interior: dP = 1, dN = 3; both time factors are 1.
    EXPECT_NEAR(w2 * 1 + w1 * 3, Tangents_Of(curve, 1).in, 1e-6);
    // 0.12 * 1 + 0.42 * 3 = 1.38; the in tangent above is 0.18 + 0.84 = 1.02.
    EXPECT_NEAR(w4 * 1 + w3 * 3, Tangents_Of(curve, 1).out, 1e-6);
    // Open ends with key 0's weights.
    EXPECT_NEAR((w3 + w4) / 2 * 1, Tangents_Of(curve, 0).out, 1e-6);
    // (0.28 + 0.18) / 2 * 3 = 0.69; the open start above is (0.42 + 0.12) / 2 = 0.27.
    EXPECT_NEAR((w1 + w2) / 2 * 3, Tangents_Of(curve, 2).in, 1e-6);

    curve.Set_Looping(true);
    curve.Update_Tangents();
    // dP = P0 - P1 = -1 (the key before the last), dN = P1 - P0 = 1.
    EXPECT_NEAR(w4 * -1 + w3 * 1, Tangents_Of(curve, 0).out, 1e-6);
    // -0.28 + 0.18 = -0.10; key 0's out above is -0.12 + 0.42 = 0.30.
    EXPECT_NEAR(w1 * -1 + w2 * 1, Tangents_Of(curve, 2).in, 1e-6);
}

TEST(HermiteFamily, FewerThanTwoKeysZeroTheTangents) {
    CatmullRomScalarCurveClass curve;
    curve.Add_Key(3.0f, 0.0f, 0);
    curve.Set_Tangents(0, 5.0f, 6.0f);
    // With one key, Update_Tangents zeroes the stored 5 and 6; the 1s placed in in and out show
    // that Get_Tangents wrote them.
    curve.Update_Tangents();
    float in = 1, out = 1;
    curve.Get_Tangents(0, &in, &out);
    EXPECT_EQ(0.0f, in);
    EXPECT_EQ(0.0f, out);
}

} // namespace
