#pragma once
// Segment search, the Hermite basis and the tangent rules shared by the vector and the scalar
// curves. P is Float3Class or float.

#include "math/vector/float3.h"

namespace CurveMath {

template <typename P> inline P Zero() {
    return P{};
}

// Key i and the fraction s of the segment to key i + 1 for time t: i is the first index with
// t <= T(i+1). Needs two keys or more. A zero-length segment gives s = 0; a time past the last
// key (or not a number) stays in the last segment.
template <typename Key> void Find_Segment(const Key* keys, int count, float t, int& i, float& s) {
    i = 0;
    while (i < count - 2 && !(t <= keys[i + 1].Time)) {
        ++i;
    }
    const float span = keys[i + 1].Time - keys[i].Time;
    s = span != 0.0f ? (t - keys[i].Time) / span : 0.0f;
}

// As Find_Segment, for a curve whose keys repeat with a period of 1: a time before the first
// key or after the last one falls in the wrap segment from the last key to the first (next 0).
template <typename Key>
void Find_Looping_Segment(const Key* keys, int count, float t, int& i, int& next, float& s) {
    const float first = keys[0].Time;
    const float last = keys[count - 1].Time;
    const float span = 1.0f - last + first;
    if (t < first || t > last) {
        i = count - 1;
        next = 0;
        const float offset = t < first ? t + 1.0f - last : t - last;
        s = span != 0.0f ? offset / span : 0.0f;
        return;
    }
    Find_Segment(keys, count, t, i, s);
    next = i + 1;
}

template <typename P>
inline P Hermite(const P& p0, const P& p1, const P& out0, const P& in1, float s) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h01 = 3.0f * s2 - 2.0f * s3;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h11 = s3 - s2;
    return p0 * h00 + p1 * h01 + out0 * h10 + in1 * h11;
}

// Derivative with respect to s.
template <typename P>
inline P Hermite_Derivative(const P& p0, const P& p1, const P& out0, const P& in1, float s) {
    const float s2 = s * s;
    const float d00 = 6.0f * s2 - 6.0f * s;
    const float d01 = 6.0f * s - 6.0f * s2;
    const float d10 = 3.0f * s2 - 4.0f * s + 1.0f;
    const float d11 = 3.0f * s2 - 2.0f * s;
    return p0 * d00 + p1 * d01 + out0 * d10 + in1 * d11;
}

// 2 part / whole; 0 when the keys around share one time.
inline float Time_Factor(float part, float whole) {
    return whole != 0.0f ? 2.0f * part / whole : 0.0f;
}

// Fills the tangents of count keys. Rule gives the unscaled tangents:
//   Ends(looping, p0, p1, p_before_last, p_last, out0, in_last)
//   Interior(i, p_before, p, p_after, in, out)
// With fewer than two keys every tangent becomes 0 and false is returned.
template <typename P, typename Key, typename Tangent, typename PointOf, typename Rule>
bool Update_Tangents(const Key* keys, Tangent* tangents, int count, bool looping, PointOf point,
                     const Rule& rule) {
    if (count < 2) {
        for (int i = 0; i < count; ++i) {
            tangents[i].InTangent = Zero<P>();
            tangents[i].OutTangent = Zero<P>();
        }
        return false;
    }
    const int last = count - 1;
    tangents[0].InTangent = Zero<P>();
    tangents[last].OutTangent = Zero<P>();

    P out0;
    P in_last;
    rule.Ends(looping, point(keys[0]), point(keys[1]), point(keys[last - 1]), point(keys[last]),
              out0, in_last);
    const float start_span = keys[1].Time - keys[0].Time;
    const float end_span = keys[last].Time - keys[last - 1].Time;
    tangents[0].OutTangent = out0 * Time_Factor(start_span, start_span + end_span);
    tangents[last].InTangent = in_last * Time_Factor(end_span, start_span + end_span);

    for (int i = 1; i < last; ++i) {
        P in;
        P out;
        rule.Interior(i, point(keys[i - 1]), point(keys[i]), point(keys[i + 1]), in, out);
        const float whole = keys[i + 1].Time - keys[i - 1].Time;
        tangents[i].InTangent = in * Time_Factor(keys[i].Time - keys[i - 1].Time, whole);
        tangents[i].OutTangent = out * Time_Factor(keys[i + 1].Time - keys[i].Time, whole);
    }
    return true;
}

template <typename P> struct CatmullRomRule {
    void Ends(bool looping, const P& p0, const P& p1, const P& before_last, const P& last, P& out0,
              P& in_last) const {
        if (looping) {
            out0 = (p1 - before_last) * 0.5f;
            in_last = out0;
        } else {
            out0 = (p1 - p0) * 0.25f;
            in_last = (last - before_last) * 0.25f;
        }
    }
    void Interior(int, const P& before, const P&, const P& after, P& in, P& out) const {
        in = (after - before) * 0.5f;
        out = in;
    }
};

// Tightness k(i) per key; both ends use key 0's.
template <typename P> struct CardinalRule {
    const float* Tightness;

    void Ends(bool looping, const P& p0, const P& p1, const P& before_last, const P& last, P& out0,
              P& in_last) const {
        const float k = 1.0f - Tightness[0];
        if (looping) {
            out0 = (p1 - before_last) * k;
            in_last = out0;
        } else {
            out0 = (p1 - p0) * k;
            in_last = (last - before_last) * k;
        }
    }
    void Interior(int i, const P& before, const P&, const P& after, P& in, P& out) const {
        in = (after - before) * (1.0f - Tightness[i]);
        out = in;
    }
};

struct TcbWeightsStruct {
    float W1, W2, W3, W4;
};

inline TcbWeightsStruct Tcb_Weights(float tension, float continuity, float bias) {
    const float t = 1.0f - tension;
    return {t * (1.0f - continuity) * (1.0f - bias) * 0.5f,
            t * (1.0f + continuity) * (1.0f + bias) * 0.5f,
            t * (1.0f + continuity) * (1.0f - bias) * 0.5f,
            t * (1.0f - continuity) * (1.0f + bias) * 0.5f};
}

} // namespace CurveMath
