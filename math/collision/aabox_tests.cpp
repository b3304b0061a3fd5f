#include "math/collision/aabox_tests.h"

#include "math/classify/side_rules.h"
#include "math/collision/aabox_triangle_sweep.h"
#include "math/collision/box_plane_sweep.h"
#include "math/mathlib/float_bits.h"

#include <cmath>

namespace {

constexpr float INFINITE_FRACTION = __builtin_inff();

// Working record of one moving box against a still box, in the moving box's view: the other box
// moves by the negated move.
struct CenterBoxSweepStruct {
    bool Start_Inside = true;
    float Entry_Fraction = 0.0f;
    int32_t Entry_Axis = -1;
    int32_t Entry_Side = 0;
    Float3Class Center_Difference;
    Float3Class Negated_Move;
    const CenterBoxClass& Box;
    const CenterBoxClass& Other;
    // Earliest time at which the boxes leave each other along some axis.
    float Exit_Fraction = INFINITE_FRACTION;
    // First axis on which the boxes were not overlapping at the start, with its side.
    int32_t Touch_Axis = -1;
    int32_t Touch_Side = 0;

    CenterBoxSweepStruct(const CenterBoxClass& box, const Float3Class& move,
                         const CenterBoxClass& other)
        : Center_Difference(other.Center - box.Center), Negated_Move(-move), Box(box),
          Other(other) {}

    void Clear_Start_Inside(int32_t axis, int32_t side) {
        Start_Inside = false;
        if (Touch_Axis < 0) {
            Touch_Axis = axis;
            Touch_Side = side;
        }
    }

    void Take_Entry(float t, int32_t axis, int32_t side) {
        if (t > Entry_Fraction) {
            Entry_Fraction = t;
            Entry_Axis = axis;
            Entry_Side = side;
        }
    }

    void Take_Exit(float t) {
        if (t < Exit_Fraction) {
            Exit_Fraction = t;
        }
    }

    // True when the boxes stay apart along the axis for the whole move.
    bool Sweep_Axis(int axis) {
        const float a = Center_Difference[axis];
        const float e = a + Negated_Move[axis];
        const float b = Box.Extent[axis] + Other.Extent[axis];
        const float tolerance = FloatConst::BOX_TOLERANCE;
        if (a + tolerance > b) {
            Clear_Start_Inside(axis, 1);
            if (e > b) {
                Entry_Fraction = 1.0f;
                return true;
            }
            if (e == a) {
                // Touching within the tolerance with no motion along the axis: the boxes never
                // close in on it.
                if (b - a > 0.0f) {
                    Entry_Fraction = INFINITE_FRACTION;
                }
                return false;
            }
            Take_Entry((b - a) / (e - a), axis, 1);
            if (e < a) {
                Take_Exit((-b - a) / (e - a));
            }
        } else if (a - tolerance < -b) {
            Clear_Start_Inside(axis, -1);
            if (e < -b) {
                Entry_Fraction = 1.0f;
                return true;
            }
            if (e == a) {
                if (b + a > 0.0f) {
                    Entry_Fraction = INFINITE_FRACTION;
                }
                return false;
            }
            Take_Entry((-b - a) / (e - a), axis, -1);
            if (e > a) {
                Take_Exit((b - a) / (e - a));
            }
        } else if (e > a) {
            Take_Exit((b - a) / (e - a));
        } else if (e < a) {
            Take_Exit((-b - a) / (e - a));
        }
        return false;
    }
};

} // namespace

namespace ShapeTestClass {

bool Intersects(const CenterBoxClass& a, const CenterBoxClass& b) {
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(b.Center[k] - a.Center[k]) > a.Extent[k] + b.Extent[k]) {
            return false;
        }
    }
    return true;
}

int32_t Classify(const CenterBoxClass& box, const TriRefClass& tri) {
    SweepHitStruct hit;
    Sweep(box, Float3Class(0, 0, 0), tri, hit);
    return SideRules::From_Sweep(hit);
}

bool Sweep(const CenterBoxClass& box, const Float3Class& move, const PlaneEqClass& plane,
           SweepHitStruct& hit) {
    const Float3Class& e = box.Extent;
    const float radius =
        std::fabs(plane.N.x * e.x) + std::fabs(plane.N.y * e.y) + std::fabs(plane.N.z * e.z);
    return BoxPlaneSweep::Sweep(box.Center, radius, move, plane, hit, [&e](const Float3Class& u) {
        return std::fabs(u.x) * e.x + std::fabs(u.y) * e.y + std::fabs(u.z) * e.z;
    });
}

bool Sweep(const CenterBoxClass& box, const Float3Class& move, const CenterBoxClass& other,
           SweepHitStruct& hit) {
    CenterBoxSweepStruct sweep(box, move, other);
    bool apart = false;
    for (int k = 0; k < 3 && !apart; ++k) {
        apart = sweep.Sweep_Axis(k);
    }
    if (sweep.Start_Inside) {
        hit.Start_Inside = true;
        hit.Fraction = 0.0f;
        return true;
    }
    // A latest entry after an earliest exit: the boxes pass each other without meeting.
    if (!apart && sweep.Entry_Fraction > sweep.Exit_Fraction) {
        return false;
    }
    if (!(sweep.Entry_Fraction < hit.Fraction)) {
        return false;
    }
    int32_t axis = sweep.Entry_Axis;
    int32_t side = sweep.Entry_Side;
    if (axis < 0) {
        // Touching at the start and no later entry: the face on which they touch.
        axis = sweep.Touch_Axis;
        side = sweep.Touch_Side;
    }
    hit.Fraction = sweep.Entry_Fraction;
    hit.Normal.Set(0, 0, 0);
    hit.Normal[axis] = float(-side);
    return true;
}

} // namespace ShapeTestClass
