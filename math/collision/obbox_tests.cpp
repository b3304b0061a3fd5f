// Separating-axis overlap of oriented boxes, the box-against-plane sweep and the classifications.

#include "math/collision/obbox_tests.h"

#include "math/classify/side_rules.h"
#include "math/collision/box_plane_sweep.h"
#include "math/collision/obbox_triangle_sweep.h"
#include "math/mathlib/float_bits.h"

#include <cmath>

namespace {

// Squared length below which a cross-product axis is skipped (nearly parallel edges).
constexpr float MIN_AXIS_LENGTH2 = FloatConst::SLERP_EPSILON; // 1e-8

// Working record of one overlap test; the products of the axes are filled a row at a time.
struct OrientedBoxOverlapStruct {
    // Offset from A's centre to B's centre; every axis test projects it to get the centre distance
    // along that axis.
    Float3Class T;
    Float3Class A[3];
    Float3Class B[3];
    // AB[i][j] is Ai·Bj. Test_A_Axis(i) fills row i, and the B-axis and cross-axis tests only read
    // rows. Test runs all three A tests first, so every row is filled before it is read.
    float AB[3][3];
    // These are references, so the record must not outlive the two boxes it was built from.
    const OrientedBoxClass& Box_A;
    const OrientedBoxClass& Box_B;

    OrientedBoxOverlapStruct(const OrientedBoxClass& a, const OrientedBoxClass& b)
        : T(b.Center - a.Center), Box_A(a), Box_B(b) {
        for (int k = 0; k < 3; ++k) {
            A[k] = a.Get_Axis(k);
            B[k] = b.Get_Axis(k);
        }
    }

    // True when axis Ai separates the boxes.
    bool Test_A_Axis(int i) {
        for (int j = 0; j < 3; ++j) {
            AB[i][j] = Float3Class::Dot_Product(A[i], B[j]);
        }
        // The row of AB is filled before this early return, so the later tests still have it. An
        // axis whose extent is zero, negative or NaN never separates.
        const float ra = Box_A.Extent[i];
        if (!(ra > 0.0f)) {
            return false;
        }
        const Float3Class& b = Box_B.Extent;
        const float rb =
            std::fabs(AB[i][0]) * b[0] + std::fabs(AB[i][1]) * b[1] + std::fabs(AB[i][2]) * b[2];
        // The comparison is strict, so touching counts as overlap; e.g. ra 1, rb 2 and a centre
        // distance of 3 do not separate.
        return std::fabs(Float3Class::Dot_Product(A[i], T)) > ra + rb;
    }

    // True when axis Bj separates the boxes; all rows of AB are filled.
    bool Test_B_Axis(int j) {
        const float rb = Box_B.Extent[j];
        if (!(rb > 0.0f)) {
            return false;
        }
        const Float3Class& a = Box_A.Extent;
        const float ra =
            std::fabs(AB[0][j]) * a[0] + std::fabs(AB[1][j]) * a[1] + std::fabs(AB[2][j]) * a[2];
        return std::fabs(Float3Class::Dot_Product(B[j], T)) > ra + rb;
    }

    // True when axis Ai x Bj separates the boxes.
    bool Test_Cross_Axis(int i, int j) {
        const Float3Class axis = Float3Class::Cross_Product(A[i], B[j]);
        // Nearly parallel edges give an almost zero cross product whose projections are mostly
        // rounding, so such an axis is reported as not separating.
        if (axis.Length2() <= MIN_AXIS_LENGTH2) {
            return false;
        }
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        const int j1 = (j + 1) % 3;
        const int j2 = (j + 2) % 3;
        const Float3Class& a = Box_A.Extent;
        const Float3Class& b = Box_B.Extent;
        // The axis is left unnormalised: the centre distance and both radii scale by its length
        // alike, so the comparison still holds. With orthonormal box axes, A's radius along Ai x
        // Bj reduces to its other two extents times |Ai2·Bj| and |Ai1·Bj|; e.g. i = 0, j = 2 uses
        // a[1]|AB[2][2]| + a[2]|AB[1][2]|.
        const float ra = a[i1] * std::fabs(AB[i2][j]) + a[i2] * std::fabs(AB[i1][j]);
        const float rb = b[j1] * std::fabs(AB[i][j2]) + b[j2] * std::fabs(AB[i][j1]);
        return std::fabs(Float3Class::Dot_Product(axis, T)) > ra + rb;
    }

    // Tries 15 axes in order: A's three, then B's three, then the nine cross axes. It stops at the
    // first axis that separates and is true only when none does.
    bool Test() {
        for (int i = 0; i < 3; ++i) {
            if (Test_A_Axis(i)) {
                return false;
            }
        }
        for (int j = 0; j < 3; ++j) {
            if (Test_B_Axis(j)) {
                return false;
            }
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (Test_Cross_Axis(i, j)) {
                    return false;
                }
            }
        }
        return true;
    }
};

OrientedBoxClass As_Oriented(const CenterBoxClass& box) {
    return OrientedBoxClass(Mat33Class::IDENTITY, box.Center, box.Extent);
}

} // namespace

namespace ShapeTestClass {

bool Intersects(const OrientedBoxClass& a, const OrientedBoxClass& b) {
    return OrientedBoxOverlapStruct(a, b).Test();
}

bool Intersects(const OrientedBoxClass& a, const CenterBoxClass& b) {
    return Intersects(a, As_Oriented(b));
}

bool Intersects(const CenterBoxClass& a, const OrientedBoxClass& b) {
    return Intersects(As_Oriented(a), b);
}

bool Sweep(const OrientedBoxClass& box, const Float3Class& move, const PlaneEqClass& plane,
           SweepHitStruct& hit) {
    // Radius of the box projected onto the plane normal; e.g. identity axes with extents (1, 2, 3)
    // and N = (0, 0, 1) give 3.
    float radius = 0.0f;
    for (int k = 0; k < 3; ++k) {
        radius += std::fabs(Float3Class::Dot_Product(plane.N, box.Get_Axis(k))) * box.Extent[k];
    }
    // The lambda gives the box's reach along any direction u by the same sum, for the shared plane
    // sweep to use.
    return BoxPlaneSweep::Sweep(box.Center, radius, move, plane, hit, [&box](const Float3Class& u) {
        float reach = 0.0f;
        for (int k = 0; k < 3; ++k) {
            reach += std::fabs(Float3Class::Dot_Product(u, box.Get_Axis(k))) * box.Extent[k];
        }
        return reach;
    });
}

int32_t Classify(const OrientedBoxClass& box, const Float3Class& point) {
    const Float3Class rel = point - box.Center;
    for (int k = 0; k < 3; ++k) {
        // The point is outside once its offset along any axis exceeds that extent; a point on a
        // face still gives SIDE_BACK.
        if (std::fabs(Float3Class::Dot_Product(box.Get_Axis(k), rel)) > box.Extent[k]) {
            return SIDE_FRONT;
        }
    }
    return SIDE_BACK;
}

// Sweeps with zero motion on both sides into a default hit, then lets SideRules::From_Sweep turn
// the result into a side code.
int32_t Classify(const OrientedBoxClass& box, const TriRefClass& tri) {
    SweepHitStruct hit;
    const Float3Class still(0, 0, 0);
    Sweep(box, still, tri, still, hit);
    return SideRules::From_Sweep(hit);
}

int32_t Classify(const OrientedBoxClass& a, const CenterBoxClass& b) {
    return Intersects(a, b) ? SIDE_SPAN : SIDE_FRONT;
}

int32_t Classify(const CenterBoxClass& a, const OrientedBoxClass& b) {
    return Intersects(a, b) ? SIDE_SPAN : SIDE_FRONT;
}

int32_t Classify(const OrientedBoxClass& a, const OrientedBoxClass& b) {
    SweepHitStruct hit;
    const Float3Class still(0, 0, 0);
    Sweep(a, still, b, still, hit);
    return SideRules::From_Sweep(hit);
}

} // namespace ShapeTestClass
