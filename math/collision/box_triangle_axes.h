#pragma once
// Separating-axis helpers shared by the box-against-triangle overlap and sweep tests: axis ids,
// tolerances, the triangle's projections on each candidate axis, the derived values of one
// box/triangle pair and the per-axis sweep step.
//
// Axes are tested in this order: N; A0, A1, A2; then A_i x E_j with i outer and j inner
// (A0 x E0, A0 x E1, A0 x E2, A1 x E0, ...). Along every axis V0 projects to 0 and the other
// vertices as Triangle_Projection gives.

#include "math/queries/sweep_hit.h"
#include "math/shapes/tri_ref.h"
#include "math/vector/float3.h"

#include <cmath>
#include <cstdint>

namespace BoxTriAxes {

// Squared length at or below which a cross-product axis is skipped (one float step below 1e-8).
inline constexpr float CROSS_AXIS_MIN_LENGTH2 = 9.999999e-9f;
// Overlap, in true distance, that the shapes need on an axis to count as overlapping there.
inline constexpr float TOUCH_TOLERANCE = 0.001f;
// Absolute gap bound of the axis-aligned overlap test, in the units of the unnormalised axis.
inline constexpr float CENTER_BOX_GAP_TOLERANCE = 0.0001f;
// Hits whose fractions differ by at most this much keep the normal that opposes the move more.
inline constexpr float HIT_TIE_FRACTION = 0.0001f;

// Axis ids remembered by the sweeps.
enum : int32_t {
    AXIS_NONE = 0,
    AXIS_NORMAL = 1,
    AXIS_BOX_0 = 2,      // AXIS_BOX_0 + k is box axis k
    AXIS_EDGE_FIRST = 5, // A_i x E_j is AXIS_EDGE_FIRST + i + 3j
    AXIS_EDGE_LAST = 13,
};

constexpr int32_t Box_Axis_Id(int k) {
    return AXIS_BOX_0 + k;
}
constexpr int32_t Edge_Axis_Id(int i, int j) {
    return AXIS_EDGE_FIRST + i + 3 * j;
}
constexpr int Edge_Axis_Box_Index(int32_t id) {
    return (id - AXIS_EDGE_FIRST) % 3;
}
constexpr int Edge_Axis_Edge_Index(int32_t id) {
    return (id - AXIS_EDGE_FIRST) / 3;
}

inline bool Is_Skipped_Cross_Axis(const Float3Class& axis) {
    return axis.Length2() <= CROSS_AXIS_MIN_LENGTH2;
}

// Tolerance of a gap on an unnormalised axis: 0 for a positive gap, else TOUCH_TOLERANCE of
// true distance.
inline float Gap_Tolerance(float gap, const Float3Class& axis) {
    return gap > 0.0f ? 0.0f : TOUCH_TOLERANCE * axis.Length();
}

// True when the gap separates the shapes on this axis: they are apart, touch, or overlap by
// less than the tolerance.
inline bool Gap_Separates(float gap, const Float3Class& axis) {
    return gap > -Gap_Tolerance(gap, axis);
}

// The triangle along one axis, relative to V0: the listed vertices in table order.
struct TriangleProjection {
    float Value[2];
    int32_t Vertex[2];
    int Count;
};

// Projections of V1 and V2 on axis id from AE[3i + j] = A_i . E_j and AN[i] = A_i . N.
inline TriangleProjection Triangle_Projection(int32_t id, const float* ae, const float* an) {
    if (id == AXIS_NORMAL) {
        return {{0.0f, 0.0f}, {0, 0}, 0};
    }
    if (id < AXIS_EDGE_FIRST) {
        const int k = id - AXIS_BOX_0;
        return {{ae[3 * k + 0], ae[3 * k + 1]}, {1, 2}, 2};
    }
    const int i = Edge_Axis_Box_Index(id);
    if (Edge_Axis_Edge_Index(id) == 0) {
        return {{an[i], 0.0f}, {2, 0}, 1};
    }
    return {{-an[i], 0.0f}, {1, 0}, 1};
}

// Box radius on axis id for box extents e (axes taken unit, perpendicular and right-handed).
inline float Box_Radius(int32_t id, const float* ae, const float* an, const Float3Class& e) {
    if (id == AXIS_NORMAL) {
        return std::fabs(an[0]) * e.x + std::fabs(an[1]) * e.y + std::fabs(an[2]) * e.z;
    }
    if (id < AXIS_EDGE_FIRST) {
        return e[id - AXIS_BOX_0];
    }
    const int i = Edge_Axis_Box_Index(id);
    const int j = Edge_Axis_Edge_Index(id);
    const int b = (i == 0) ? 1 : 0; // the two other box axes, b < c
    const int c = (i == 2) ? 1 : 2;
    return std::fabs(ae[3 * c + j]) * e[b] + std::fabs(ae[3 * b + j]) * e[c];
}

// Distance from the box centre to the nearest triangle point along axis (s = axis . D), with the
// axis turned towards V0. vertex gets the index of the nearest listed vertex (0 when none is
// nearer than V0).
inline float Near_Distance(float s, const TriangleProjection& p, int32_t& vertex) {
    const float sign = (s < 0.0f) ? -1.0f : 1.0f;
    float minimum = 0.0f;
    vertex = 0;
    for (int k = 0; k < p.Count; ++k) {
        const float v = sign * p.Value[k];
        if (v < minimum) {
            minimum = v;
            vertex = p.Vertex[k];
        }
    }
    return sign * s + minimum;
}

// Derived values of one box/triangle pair and its relative motion.
struct BoxTriFrame {
    Float3Class A[3]; // box axes
    Float3Class E[3]; // V1 - V0, V2 - V0, V2 - V1
    Float3Class N;    // E0 x E1, not normalised
    Float3Class D;    // V0 - box centre
    Float3Class M;    // box move minus triangle move
    float AE[9];      // A_i . E_j at 3i + j
    float AN[3];      // A_i . N
    Float3Class L[9]; // A_i x E_j at 3i + j

    // axes: the box's unit axes.
    void Build(const Float3Class axes[3], const Float3Class& center, const TriRefClass& tri,
               const Float3Class& motion);
    // The unnormalised axis of id 1 to 13.
    const Float3Class& Axis(int32_t id) const {
        if (id == AXIS_NORMAL) {
            return N;
        }
        if (id < AXIS_EDGE_FIRST) {
            return A[id - AXIS_BOX_0];
        }
        return L[3 * Edge_Axis_Box_Index(id) + Edge_Axis_Edge_Index(id)];
    }
};

// State of the separating-axis sweep and its per-axis step.
struct SweepAxisState {
    bool Start_Inside;
    float Best_Fraction;
    int32_t Best_Axis_Id;
    int32_t Best_Vertex_Index;
    int32_t Best_Side;
    int32_t Current_Side;
    int32_t Current_Axis_Id;
    int32_t Current_Vertex_Index;
    Float3Class Current_Axis; // the axis under test times the current side

    void Reset(float initial_fraction) {
        Start_Inside = true;
        Best_Fraction = initial_fraction;
        Best_Axis_Id = AXIS_NONE;
        Best_Vertex_Index = 0;
        Best_Side = 0;
        Current_Side = 1;
        Current_Axis_Id = AXIS_NONE;
        Current_Vertex_Index = 0;
        Current_Axis = Float3Class(0, 0, 0);
    }

    // The per-axis step: true when the gap on the current axis does not close within the move.
    bool Sweep_Axis(float near, float radius, float far);

    // Sweeps the thirteen axes of the frame for box extents e; true when one proved a miss.
    bool Sweep_Box_Axes(const BoxTriFrame& f, const Float3Class& e);
    // Sweeps the axes perpendicular to the motion (box axis or triangle edge with the motion,
    // multiplied in the given order); true when one proved a miss.
    bool Sweep_Motion_Axes(const BoxTriFrame& f, const Float3Class& e, bool motion_first);
};

// The touching point at fraction t from the best axis, side and vertex of a finished sweep: a
// triangle vertex for a box face, a box corner for the triangle's normal, a point on a box edge for
// an edge cross axis. center and extent are the box's at the start; tri_move is the triangle's.
// contact_offset receives V0 - centre at t for an edge cross axis.
Float3Class Contact_Point(const SweepAxisState& state, const BoxTriFrame& f, const TriRefClass& tri,
                          const Float3Class& center, const Float3Class& extent,
                          const Float3Class& box_move, const Float3Class& tri_move, float t,
                          Float3Class& contact_offset);

// Whether a new hit's normal replaces the stored one (fractions far apart, or the new normal
// opposes the box's own move more).
inline bool Replaces_Hit_Normal(float fraction, const Float3Class& normal,
                                const SweepHitStruct& hit, const Float3Class& box_move) {
    return std::fabs(fraction - hit.Fraction) > HIT_TIE_FRACTION ||
           Float3Class::Dot_Product(normal, box_move) <
               Float3Class::Dot_Product(hit.Normal, box_move);
}

} // namespace BoxTriAxes
