#pragma once
// Oriented box moving by a vector against a triangle that may move too: separating-axis sweep over
// the triangle's normal, the box axes, the box-axis-by-edge cross axes and the axes across the
// relative motion. Re-entrant: the working record is a local of each call.

#include "math/collision/box_triangle_axes.h"
#include "math/queries/sweep_hit.h"
#include "math/shapes/oriented_box.h"
#include "math/shapes/tri_ref.h"
#include "math/vector/float3.h"

// Working record of one oriented-box sweep.
struct BoxTriSweepStruct : BoxTriAxes::SweepAxisState, BoxTriAxes::BoxTriFrame {
    Float3Class Contact_Offset; // V0 - box centre at the contact time (edge contacts only)
    const OrientedBoxClass& Box;
    const TriRefClass& Tri;
    const Float3Class& Box_Move;
    const Float3Class& Tri_Move;

    BoxTriSweepStruct(const OrientedBoxClass& box, const Float3Class& box_move,
                      const TriRefClass& tri, const Float3Class& tri_move);

    // Fills the hit's contact point from the best axis at the hit's fraction.
    void Compute_Contact_Point(SweepHitStruct& hit);
};

namespace ShapeTestClass {

// Writes the hit when the box starts inside the triangle (fraction 0, the triangle's stored
// normal) or touches it no later than the stored fraction (equal fractions included; the normal
// then follows the tie-break). True when the hit was written; false leaves it unchanged.
bool Sweep(const OrientedBoxClass& box, const Float3Class& box_move, const TriRefClass& tri,
           const Float3Class& tri_move, SweepHitStruct& hit);

} // namespace ShapeTestClass
