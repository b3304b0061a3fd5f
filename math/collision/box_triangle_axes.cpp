/*
 * Build fills the per-pair frame once. Sweep_Box_Axes tries the triangle normal, the box axes and
 * the box-by-edge cross axes, and Sweep_Motion_Axes tries the axes perpendicular to the motion.
 * Both pass each axis to Sweep_Axis, which keeps the latest entry fraction with its axis id, side
 * and nearest vertex. Contact_Point reads that record afterwards. Current_Axis, Current_Axis_Id
 * and Current_Vertex_Index must be set before each Sweep_Axis call, because it reads them.
 */
#include "math/collision/box_triangle_axes.h"

namespace BoxTriAxes {

void BoxTriFrame::Build(const Float3Class axes[3], const Float3Class& center,
                        const TriRefClass& tri, const Float3Class& motion) {
    const Float3Class& v0 = *tri.V[0];
    E[0] = *tri.V[1] - v0;
    E[1] = *tri.V[2] - v0;
    E[2] = E[1] - E[0];
    N = Float3Class::Cross_Product(E[0], E[1]);
    D = v0 - center;
    M = motion;
    for (int i = 0; i < 3; ++i) {
        A[i] = axes[i];
        AN[i] = Float3Class::Dot_Product(A[i], N);
        for (int j = 0; j < 3; ++j) {
            AE[3 * i + j] = Float3Class::Dot_Product(A[i], E[j]);
            L[3 * i + j] = Float3Class::Cross_Product(A[i], E[j]);
        }
    }
}

bool SweepAxisState::Sweep_Axis(float near, float radius, float far) {
    const float gap = near - radius;
    // Gap_Tolerance scales TOUCH_TOLERANCE by Current_Axis's length, so a negative gap must exceed
    // 0.001 of true distance before the axis counts as overlapping. An overlapping axis leaves
    // Start_Inside set.
    if (gap <= -Gap_Tolerance(gap, Current_Axis)) {
        return false; // overlapping on this axis at the start
    }
    Start_Inside = false;
    const float closing = far - radius;
    // far - radius is the closing term that callers added to radius. A value of zero or less means
    // the gap never shrinks, which is a proven miss and is stored as fraction 1.
    if (closing <= 0.0f) {
        Best_Fraction = 1.0f;
        Best_Axis_Id = Current_Axis_Id;
        return true;
    }
    // Example: near 3, radius 1 and closing 4 give gap 2 and t = 0.5; a gap of 5 would give t =
    // 1.25, which is a miss.
    const float t = gap / closing;
    if (t >= 1.0f) {
        Best_Fraction = 1.0f;
        Best_Axis_Id = Current_Axis_Id;
        return true;
    }
    if (t > Best_Fraction) {
        Best_Fraction = t;
        Best_Axis_Id = Current_Axis_Id;
        Best_Vertex_Index = Current_Vertex_Index;
        Best_Side = Current_Side;
    }
    return false;
}

bool SweepAxisState::Sweep_Box_Axes(const BoxTriFrame& f, const Float3Class& e) {
    for (int32_t id = AXIS_NORMAL; id <= AXIS_EDGE_LAST; ++id) {
        // The cross axes run box axis outer, edge inner.
        int32_t axis_id = id;
        if (id >= AXIS_EDGE_FIRST) {
            const int n = id - AXIS_EDGE_FIRST;
            // Here n counts 0 to 8, with box axis n / 3 and edge n % 3, while the stored id is 5 +
            // i + 3j; n = 1 gives A0 x E1 with id 8.
            axis_id = Edge_Axis_Id(n / 3, n % 3);
        }
        const Float3Class& axis = f.Axis(axis_id);
        if (axis_id >= AXIS_EDGE_FIRST && Is_Skipped_Cross_Axis(axis)) {
            continue;
        }
        Current_Axis_Id = axis_id;
        const float s = Float3Class::Dot_Product(axis, f.D);
        float closing = Float3Class::Dot_Product(axis, f.M);
        // Turning the axis to face V0 keeps the gap positive while the shapes are apart; closing
        // is flipped with it, so a positive value still means approaching.
        if (s < 0.0f) {
            Current_Side = -1;
            Current_Axis = -axis;
            closing = -closing;
        } else {
            Current_Side = 1;
            Current_Axis = axis;
        }
        const TriangleProjection p = Triangle_Projection(axis_id, f.AE, f.AN);
        const float near = Near_Distance(s, p, Current_Vertex_Index);
        const float radius = Box_Radius(axis_id, f.AE, f.AN, e);
        if (Sweep_Axis(near, radius, radius + closing)) {
            return true;
        }
    }
    return false;
}

bool SweepAxisState::Sweep_Motion_Axes(const BoxTriFrame& f, const Float3Class& e,
                                       bool motion_first) {
    // These axes have no id of their own, so a fraction found here keeps the axis id and vertex
    // that the box axes recorded.
    Current_Axis_Id = Best_Axis_Id;
    Current_Vertex_Index = Best_Vertex_Index;
    // Box axes with the motion bound the swept box's faces; triangle edges with the motion close
    // the set, so that a box passing beside an edge is not taken for a hit.
    for (int k = 0; k < 6; ++k) {
        const Float3Class& other = (k < 3) ? f.A[k] : f.E[k - 3];
        Float3Class axis = motion_first ? Float3Class::Cross_Product(f.M, other)
                                        : Float3Class::Cross_Product(other, f.M);
        if (Is_Skipped_Cross_Axis(axis)) {
            continue;
        }
        if (Float3Class::Dot_Product(axis, f.D) < 0.0f) {
            axis = -axis;
            Current_Side = -1;
        } else {
            Current_Side = 1;
        }
        Current_Axis = axis;
        float minimum = 0.0f;
        const float p1 = Float3Class::Dot_Product(axis, f.E[0]);
        const float p2 = Float3Class::Dot_Product(axis, f.E[1]);
        // Relative to V0 the vertices project to 0, p1 and p2, so the smallest of the three is the
        // triangle's near side.
        if (p1 < minimum) {
            minimum = p1;
        }
        if (p2 < minimum) {
            minimum = p2;
        }
        const float near = Float3Class::Dot_Product(axis, f.D) + minimum;
        const float radius = std::fabs(Float3Class::Dot_Product(f.A[0], axis)) * e.x +
                             std::fabs(Float3Class::Dot_Product(f.A[1], axis)) * e.y +
                             std::fabs(Float3Class::Dot_Product(f.A[2], axis)) * e.z;
        if (Sweep_Axis(near, radius, radius + Float3Class::Dot_Product(axis, f.M))) {
            return true;
        }
    }
    return false;
}

} // namespace BoxTriAxes

namespace BoxTriAxes {

Float3Class Contact_Point(const SweepAxisState& state, const BoxTriFrame& f, const TriRefClass& tri,
                          const Float3Class& center, const Float3Class& extent,
                          const Float3Class& box_move, const Float3Class& tri_move, float t,
                          Float3Class& contact_offset) {
    const int32_t id = state.Best_Axis_Id;
    const int32_t side = state.Best_Side;
    // sg gives the sign of v times the best side, so each box coordinate is chosen towards the
    // triangle.
    auto sg = [side](float v) -> float {
        return v > 0.0f ? float(side) : (v < 0.0f ? -float(side) : 0.0f);
    };
    // For a box face axis, the contact is the recorded nearest triangle vertex, moved by the
    // triangle's motion up to t.
    if (id >= AXIS_BOX_0 && id < AXIS_EDGE_FIRST) {
        return *tri.V[state.Best_Vertex_Index] + t * tri_move;
    }
    float x[3] = {0.0f, 0.0f, 0.0f};
    if (id == AXIS_NORMAL) {
        for (int k = 0; k < 3; ++k) {
            x[k] = sg(f.AN[k]) * extent[k];
        }
    } else if (id >= AXIS_EDGE_FIRST) {
        const int i = Edge_Axis_Box_Index(id);
        const int j = Edge_Axis_Edge_Index(id);
        contact_offset = (*tri.V[0] + t * tri_move) - (center + t * box_move);
        // The box edge along A_i nearest the triangle.
        switch (i) {
        case 0:
            // With right-handed axes, (A0 x E_j) · A1 = -A2 · E_j and (A0 x E_j) · A2 = A1 · E_j,
            // so these signs pick the box edge lying furthest towards the triangle along the cross
            // axis; the other cases rotate the indices.
            x[1] = -sg(f.AE[3 * 2 + j]) * extent.y;
            x[2] = sg(f.AE[3 * 1 + j]) * extent.z;
            break;
        case 1:
            x[0] = sg(f.AE[3 * 2 + j]) * extent.x;
            x[2] = -sg(f.AE[3 * 0 + j]) * extent.z;
            break;
        default:
            x[0] = -sg(f.AE[3 * 1 + j]) * extent.x;
            x[1] = sg(f.AE[3 * 0 + j]) * extent.y;
            break;
        }
        // Where that edge passes the line along E_j through the nearest vertex, seen along N.
        const float denominator = Float3Class::Dot_Product(f.L[3 * i + j], f.N);
        if (denominator != 0.0f) {
            // Solves ((W - P) x E_j) · N = 0 for x[i], with P = centre + Σ x_a A_a and W the
            // nearest vertex. The term g·fv·(N·N) is ((W - V0) x E_j) · N: 0 for V0, -N·N for V2
            // when j is 0, and N·N for V1 otherwise. A zero denominator leaves x[i] at 0, the
            // middle of the edge.
            const float fv = (state.Best_Vertex_Index == 0) ? 0.0f : 1.0f;
            const float g = (j == 0) ? -1.0f : 1.0f;
            float numerator =
                Float3Class::Dot_Product(Float3Class::Cross_Product(contact_offset, f.E[j]), f.N) +
                g * fv * Float3Class::Dot_Product(f.N, f.N);
            for (int a = 0; a < 3; ++a) {
                if (a != i) {
                    numerator -= x[a] * Float3Class::Dot_Product(f.L[3 * a + j], f.N);
                }
            }
            x[i] = numerator / denominator;
        }
    }
    Float3Class point = center + t * box_move;
    for (int k = 0; k < 3; ++k) {
        // Clamping keeps the point on the box even when the solved x[i] runs past the edge's end.
        const float c = x[k] < -extent[k] ? -extent[k] : (x[k] > extent[k] ? extent[k] : x[k]);
        point += c * f.A[k];
    }
    return point;
}

} // namespace BoxTriAxes
