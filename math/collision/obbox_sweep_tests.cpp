// The sweep of two moving oriented boxes: the separating axes with entry and exit times along
// each, then the normal and the contact point of the first contact.

#include "math/collision/obbox_tests.h"

#include "math/mathlib/float_bits.h"
#include "math/mathlib/math_lib.h"

#include <cmath>

namespace {

constexpr float MIN_AXIS_LENGTH2 = FloatConst::SLERP_EPSILON; // 1e-8
constexpr float INFINITE_FRACTION = __builtin_inff();

float Sign(float x) {
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

// Axis ids: 0 none, 1..3 A0..A2, 4..6 B0..B2, 7 + 3 i + j the cross axis Ai x Bj.
struct OrientedBoxSweepStruct {
    bool Start_Inside = true;
    float Entry_Fraction = 0.0f;
    int32_t Entry_Axis_Id = 0;
    int32_t Entry_Side = 0;
    int32_t Current_Axis_Id = 0;
    Float3Class Current_Cross_Axis;
    Float3Class T;
    Float3Class V;
    Float3Class A[3];
    Float3Class B[3];
    float AB[3][3];
    const OrientedBoxClass& Box_A;
    const Float3Class& Move_A;
    const OrientedBoxClass& Box_B;
    const Float3Class& Move_B;
    // Earliest time at which the boxes leave each other along some axis.
    float Exit_Fraction = INFINITE_FRACTION;
    // First axis on which the boxes were not overlapping at the start, with its side.
    int32_t Touch_Axis_Id = 0;
    int32_t Touch_Side = 0;
    Float3Class Touch_Axis = Float3Class(0, 0, 0);
    int Rows_Filled = 0;

    OrientedBoxSweepStruct(const OrientedBoxClass& a, const Float3Class& move_a,
                           const OrientedBoxClass& b, const Float3Class& move_b)
        : Current_Cross_Axis(0, 0, 0), T(b.Center - a.Center), V(move_b - move_a), Box_A(a),
          Move_A(move_a), Box_B(b), Move_B(move_b) {
        for (int k = 0; k < 3; ++k) {
            A[k] = a.Get_Axis(k);
            B[k] = b.Get_Axis(k);
        }
    }

    void Fill_Row(int i) {
        for (int j = 0; j < 3; ++j) {
            AB[i][j] = Float3Class::Dot_Product(A[i], B[j]);
        }
        if (Rows_Filled < i + 1) {
            Rows_Filled = i + 1;
        }
    }

    Float3Class Axis_Of(int32_t id) const {
        if (id >= 1 && id <= 3) {
            return A[id - 1];
        }
        if (id >= 4 && id <= 6) {
            return B[id - 4];
        }
        if (id >= 7 && id <= 15) {
            return Float3Class::Cross_Product(A[(id - 7) / 3], B[(id - 7) % 3]);
        }
        return Float3Class(0, 0, 0);
    }

    void Clear_Start_Inside(int32_t side, const Float3Class& axis) {
        Start_Inside = false;
        if (Touch_Side == 0) {
            Touch_Axis_Id = Current_Axis_Id;
            Touch_Side = side;
            Touch_Axis = axis;
        }
    }

    void Take_Entry(float t, int32_t side) {
        if (t > Entry_Fraction) {
            Entry_Fraction = t;
            Entry_Axis_Id = Current_Axis_Id;
            Entry_Side = side;
        }
    }

    void Take_Exit(float t) {
        if (t < Exit_Fraction) {
            Exit_Fraction = t;
        }
    }

    // One axis with the radii rA, rB and B's offset s0 at the start and s1 at the end of the
    // move. True when the boxes stay apart along it for the whole move.
    bool Sweep_Axis(float ra, float rb, float s0, float s1, const Float3Class& axis) {
        const float r = ra + rb;
        const float tolerance = FloatConst::BOX_TOLERANCE;
        if (s0 + tolerance > r) {
            Clear_Start_Inside(1, axis);
            if (s1 > r) {
                Entry_Fraction = 1.0f;
                return true;
            }
            if (s1 == s0) {
                return false;
            }
            Take_Entry((r - s0) / (s1 - s0), 1);
            if (s1 < s0) {
                Take_Exit((-r - s0) / (s1 - s0));
            }
        } else if (s0 - tolerance < -r) {
            Clear_Start_Inside(-1, axis);
            if (s1 < -r) {
                Entry_Fraction = 1.0f;
                return true;
            }
            if (s1 == s0) {
                return false;
            }
            Take_Entry((-r - s0) / (s1 - s0), -1);
            if (s1 > s0) {
                Take_Exit((r - s0) / (s1 - s0));
            }
        } else if (s1 > s0) {
            Take_Exit((r - s0) / (s1 - s0));
        } else if (s1 < s0) {
            Take_Exit((-r - s0) / (s1 - s0));
        }
        return false;
    }

    bool Sweep_Along(const Float3Class& axis, float ra, float rb) {
        const float s0 = Float3Class::Dot_Product(axis, T);
        const float s1 = s0 + Float3Class::Dot_Product(axis, V);
        return Sweep_Axis(ra, rb, s0, s1, axis);
    }

    bool Sweep_A_Axis(int i) {
        Fill_Row(i);
        Current_Axis_Id = 1 + i;
        const Float3Class& b = Box_B.Extent;
        const float rb =
            std::fabs(AB[i][0]) * b[0] + std::fabs(AB[i][1]) * b[1] + std::fabs(AB[i][2]) * b[2];
        return Sweep_Along(A[i], Box_A.Extent[i], rb);
    }

    bool Sweep_B_Axis(int j) {
        Current_Axis_Id = 4 + j;
        const Float3Class& a = Box_A.Extent;
        const float ra =
            std::fabs(AB[0][j]) * a[0] + std::fabs(AB[1][j]) * a[1] + std::fabs(AB[2][j]) * a[2];
        return Sweep_Along(B[j], ra, Box_B.Extent[j]);
    }

    bool Sweep_Cross_Axis(int i, int j) {
        Current_Cross_Axis = Float3Class::Cross_Product(A[i], B[j]);
        if (Current_Cross_Axis.Length2() <= MIN_AXIS_LENGTH2) {
            return false;
        }
        Current_Axis_Id = 7 + 3 * i + j;
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        const int j1 = (j + 1) % 3;
        const int j2 = (j + 2) % 3;
        const Float3Class& a = Box_A.Extent;
        const Float3Class& b = Box_B.Extent;
        const float ra = a[i1] * std::fabs(AB[i2][j]) + a[i2] * std::fabs(AB[i1][j]);
        const float rb = b[j1] * std::fabs(AB[i][j2]) + b[j2] * std::fabs(AB[i][j1]);
        return Sweep_Along(Current_Cross_Axis, ra, rb);
    }

    // Ai x (A's move); an entry found here keeps the entry axis id found so far.
    bool Sweep_Move_Axis(int i) {
        Current_Cross_Axis = Float3Class::Cross_Product(A[i], Move_A);
        if (Current_Cross_Axis.Length2() <= MIN_AXIS_LENGTH2) {
            return false;
        }
        Current_Axis_Id = Entry_Axis_Id;
        float ra = 0.0f;
        float rb = 0.0f;
        for (int k = 0; k < 3; ++k) {
            ra += std::fabs(Float3Class::Dot_Product(Current_Cross_Axis, A[k])) * Box_A.Extent[k];
            rb += std::fabs(Float3Class::Dot_Product(Current_Cross_Axis, B[k])) * Box_B.Extent[k];
        }
        return Sweep_Along(Current_Cross_Axis, ra, rb);
    }

    // True when all axes were tested (false: some axis kept the boxes apart).
    bool Sweep_Axes(const SweepHitStruct& hit) {
        for (int i = 0; i < 3; ++i) {
            if (Sweep_A_Axis(i)) {
                return false;
            }
        }
        for (int j = 0; j < 3; ++j) {
            if (Sweep_B_Axis(j)) {
                return false;
            }
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (Sweep_Cross_Axis(i, j)) {
                    return false;
                }
            }
        }
        if (!hit.Start_Inside) {
            for (int i = 0; i < 3; ++i) {
                if (Sweep_Move_Axis(i)) {
                    return false;
                }
            }
        }
        return true;
    }

    void Compute_Contact_Point(SweepHitStruct& hit, int32_t id, int32_t side) {
        for (int i = Rows_Filled; i < 3; ++i) {
            Fill_Row(i);
        }
        const float t = hit.Fraction;
        const float s = float(side);
        const Float3Class& a = Box_A.Extent;
        const Float3Class& b = Box_B.Extent;
        const Float3Class ca = Box_A.Center + Move_A * t;
        const Float3Class cb = Box_B.Center + Move_B * t;
        if (id >= 1 && id <= 3) {
            // A corner of B on a face of A.
            const int i = id - 1;
            Float3Class p = cb;
            for (int l = 0; l < 3; ++l) {
                p += B[l] * (-s * Sign(AB[i][l]) * b[l]);
            }
            hit.Contact_Point = p;
        } else if (id >= 4 && id <= 6) {
            // A corner of A on a face of B.
            const int j = id - 4;
            Float3Class p = ca;
            for (int k = 0; k < 3; ++k) {
                p += A[k] * (s * Sign(AB[k][j]) * a[k]);
            }
            hit.Contact_Point = p;
        } else if (id >= 7 && id <= 15) {
            // The point of A's edge nearest B's edge.
            const int i = (id - 7) / 3;
            const int j = (id - 7) % 3;
            const int i1 = (i + 1) % 3;
            const int i2 = (i + 2) % 3;
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float g = AB[i][j];
            const Float3Class d = cb - ca;
            float x[3];
            float y[3];
            x[i1] = -s * Sign(AB[i2][j]) * a[i1];
            x[i2] = s * Sign(AB[i1][j]) * a[i2];
            y[j1] = -s * Sign(AB[i][j2]) * b[j1];
            y[j2] = s * Sign(AB[i][j1]) * b[j2];
            const float denom = 1.0f - g * g;
            x[i] = 0.0f;
            if (std::fabs(denom) > 0.0f) {
                x[i] = (Float3Class::Dot_Product(A[i], d) +
                        g * (-Float3Class::Dot_Product(B[j], d) + x[i1] * AB[i1][j] +
                             x[i2] * AB[i2][j]) +
                        y[j1] * AB[i][j1] + y[j2] * AB[i][j2]) /
                       denom;
            }
            hit.Contact_Point = ca + A[0] * x[0] + A[1] * x[1] + A[2] * x[2];
        } else {
            // No axis to take it from: midway between the centers.
            hit.Contact_Point = (ca + cb) * 0.5f;
        }
    }

    bool Sweep(SweepHitStruct& hit) {
        const bool all_axes = Sweep_Axes(hit);
        if (Start_Inside) {
            hit.Start_Inside = true;
            hit.Fraction = 0.0f;
            return true;
        }
        // A latest entry after an earliest exit: the boxes pass each other without meeting.
        if (all_axes && Entry_Fraction > Exit_Fraction) {
            return false;
        }
        if (!(Entry_Fraction < hit.Fraction)) {
            return false;
        }
        hit.Fraction = Entry_Fraction;
        int32_t id = Entry_Axis_Id;
        int32_t side = Entry_Side;
        Float3Class normal = Axis_Of(id);
        if (id == 0) {
            // Touching at the start with no later entry: the axis on which they touch.
            id = Touch_Axis_Id;
            side = Touch_Side;
            normal = Touch_Axis;
        }
        // Face axes are unit already; cross axes are scaled to unit length.
        const float length2 = normal.Length2();
        if ((id < 1 || id > 6) && length2 != 0.0f) {
            normal *= MathLibClass::Fast_Reciprocal_Sqrt(length2);
        }
        hit.Normal = normal * float(-side);
        if (hit.Compute_Contact) {
            Compute_Contact_Point(hit, id, side);
        }
        return true;
    }
};

OrientedBoxClass As_Oriented(const CenterBoxClass& box) {
    return OrientedBoxClass(Mat33Class::IDENTITY, box.Center, box.Extent);
}

} // namespace

namespace ShapeTestClass {

bool Sweep(const OrientedBoxClass& a, const Float3Class& move_a, const OrientedBoxClass& b,
           const Float3Class& move_b, SweepHitStruct& hit) {
    return OrientedBoxSweepStruct(a, move_a, b, move_b).Sweep(hit);
}

bool Sweep(const OrientedBoxClass& a, const Float3Class& move_a, const CenterBoxClass& b,
           const Float3Class& move_b, SweepHitStruct& hit) {
    const OrientedBoxClass ob = As_Oriented(b);
    return OrientedBoxSweepStruct(a, move_a, ob, move_b).Sweep(hit);
}

bool Sweep(const CenterBoxClass& a, const Float3Class& move_a, const OrientedBoxClass& b,
           const Float3Class& move_b, SweepHitStruct& hit) {
    const OrientedBoxClass oa = As_Oriented(a);
    return OrientedBoxSweepStruct(oa, move_a, b, move_b).Sweep(hit);
}

} // namespace ShapeTestClass
