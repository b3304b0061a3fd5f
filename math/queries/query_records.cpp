// Swept bounds, culling, quarter turns and frame changes of the box query records.

#include "math/queries/query_records.h"

#include <algorithm>
#include <cmath>

namespace {

// Bounds of a box of half size h at center, moved by move.
void Swept_Bounds(const Float3Class& center, const Float3Class& h, const Float3Class& move,
                  Float3Class& out_min, Float3Class& out_max) {
    for (int k = 0; k < 3; ++k) {
        const float end = center[k] + move[k];
        out_min[k] = std::min(center[k] - h[k], end - h[k]);
        out_max[k] = std::max(center[k] + h[k], end + h[k]);
    }
}

bool Outside_Bounds(const CenterBoxClass& b, const Float3Class& min, const Float3Class& max) {
    for (int k = 0; k < 3; ++k) {
        if (b.Center[k] + b.Extent[k] < min[k]) {
            return true;
        }
        if (b.Center[k] - b.Extent[k] > max[k]) {
            return true;
        }
    }
    return false;
}

} // namespace

CenterBoxSweepTestClass::CenterBoxSweepTestClass(const CenterBoxClass& box, const Float3Class& move,
                                                 SweepHitStruct* result, int32_t mask)
    : Result(result), Mask(mask), Hit_Object(nullptr), Box(box), Move(move) {
    Swept_Bounds(box.Center, box.Extent, move, Swept_Min, Swept_Max);
}

bool CenterBoxSweepTestClass::Cull_Box(const CenterBoxClass& b) const {
    return Outside_Bounds(b, Swept_Min, Swept_Max);
}

void CenterBoxSweepTestClass::Rotate_Quarter_Turns(int32_t turns) {
    Float3Class& c = Box.Center;
    Float3Class& e = Box.Extent;
    Float3Class& m = Move;
    const Float3Class lo = Swept_Min;
    const Float3Class hi = Swept_Max;
    switch (turns) {
    case 1:
        c.Set(-c.y, c.x, c.z);
        m.Set(-m.y, m.x, m.z);
        e.Set(e.y, e.x, e.z);
        Swept_Min.Set(-hi.y, lo.x, lo.z);
        Swept_Max.Set(-lo.y, hi.x, hi.z);
        break;
    case 2:
        c.Set(-c.x, -c.y, c.z);
        m.Set(-m.x, -m.y, m.z);
        Swept_Min.Set(-hi.x, -hi.y, lo.z);
        Swept_Max.Set(-lo.x, -lo.y, hi.z);
        break;
    case 3:
        c.Set(c.y, -c.x, c.z);
        m.Set(m.y, -m.x, m.z);
        e.Set(e.y, e.x, e.z);
        Swept_Min.Set(lo.y, -hi.x, lo.z);
        Swept_Max.Set(hi.y, -lo.x, hi.z);
        break;
    default:
        break;
    }
}

void CenterBoxSweepTestClass::Transform(const Mat34Class& m) {
    m.Transform_Center_Box(Box.Center, Box.Extent, Box.Center, Box.Extent);
    Move = m.Rotate_Direction(Move);

    const Float3Class lo = Swept_Min;
    const Float3Class hi = Swept_Max;
    for (int corner = 0; corner < 8; ++corner) {
        const Float3Class p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                            (corner & 4) ? hi.z : lo.z);
        const Float3Class q = m.Transform_Point(p);
        for (int k = 0; k < 3; ++k) {
            if (corner == 0 || q[k] < Swept_Min[k]) {
                Swept_Min[k] = q[k];
            }
            if (corner == 0 || q[k] > Swept_Max[k]) {
                Swept_Max[k] = q[k];
            }
        }
    }
}

OrientedBoxSweepTestClass::OrientedBoxSweepTestClass(const OrientedBoxClass& box,
                                                     const Float3Class& move,
                                                     SweepHitStruct* result, int32_t mask)
    : Result(result), Mask(mask), Hit_Object(nullptr), Box(box), Move(move) {
    Float3Class h;
    for (int k = 0; k < 3; ++k) {
        h[k] = std::fabs(box.Basis[k][0] * box.Extent.x) +
               std::fabs(box.Basis[k][1] * box.Extent.y) +
               std::fabs(box.Basis[k][2] * box.Extent.z) + FloatConst::OBB_QUERY_MARGIN;
    }
    Swept_Bounds(box.Center, h, move, Swept_Min, Swept_Max);
}

void OrientedBoxSweepTestClass::Copy_Transformed(const OrientedBoxSweepTestClass& src,
                                                 const Mat34Class& m) {
    OrientedBoxSweepTestClass out;
    out.Result = src.Result;
    out.Mask = src.Mask;
    out.Hit_Object = src.Hit_Object;
    m.Transform_Corner_Box(src.Swept_Min, src.Swept_Max, out.Swept_Min, out.Swept_Max);
    out.Move = m.Rotate_Direction(src.Move);
    out.Box.Extent = src.Box.Extent;
    out.Box.Center = m.Transform_Point(src.Box.Center);
    Mat33Class::Multiply(m, src.Box.Basis, out.Box.Basis);
    *this = out;
}

void OrientedBoxSweepTestClass::From_Box_Test(const CenterBoxSweepTestClass& src,
                                              const Mat34Class& m) {
    Result = src.Result;
    Mask = src.Mask;
    Hit_Object = src.Hit_Object;
    m.Transform_Corner_Box(src.Swept_Min, src.Swept_Max, Swept_Min, Swept_Max);
    Move = m.Rotate_Direction(src.Move);
    Box.Center = m.Transform_Point(src.Box.Center);
    Box.Extent = src.Box.Extent;
    Box.Basis.Set_From_Mat34(m);
}

bool OrientedBoxSweepTestClass::Cull_Box(const CenterBoxClass& b) const {
    return Outside_Bounds(b, Swept_Min, Swept_Max);
}
