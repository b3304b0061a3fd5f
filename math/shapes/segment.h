#pragma once
// Line segment with its derived fields: D = P1 - P0, the unit direction and the length.

#include "math/matrix/mat34.h"
#include "math/vector/float3.h"

class SegmentClass {
public:
    Float3Class P0;
    Float3Class P1;
    Float3Class D;   // P1 - P0
    Float3Class Dir; // D divided by its length
    float Length;

    SegmentClass() = default;
    // From two end points, with the derived fields filled.
    SegmentClass(const Float3Class& p0, const Float3Class& p1) { Set(p0, p1); }

    // Sets both end points and the derived fields (direction by the fast inverse square root,
    // exact length).
    void Set(const Float3Class& p0, const Float3Class& p1);

    // this = src carried by m; the direction is rotated, not renormalised; this may be src.
    void Transform(const SegmentClass& src, const Mat34Class& m);
    // Both end points at random in the box spanned by a and b (x, y, z of P0, then of P1).
    void Set_Random(const Float3Class& a, const Float3Class& b);
    // The point of the segment nearest p.
    Float3Class& Find_Closest_Point(Float3Class& out, const Float3Class& p) const;
    // Nearest points of the two infinite lines through the segments, with the fractions of each
    // segment when f1 / f2 are given. False, with nothing written, when the lines are parallel.
    bool Find_Closest_Points(const SegmentClass& other, Float3Class& p1, float* f1, Float3Class& p2,
                             float* f2) const;
};
