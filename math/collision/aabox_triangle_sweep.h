#pragma once
// Axis-aligned box moving by a vector against a still triangle: the oriented-box sweep with the
// box axes fixed to X, Y and Z. Its working record is a local of each call, so the test is
// re-entrant.

#include "math/collision/box_triangle_axes.h"
#include "math/queries/sweep_hit.h"
#include "math/shapes/boxes.h"
#include "math/shapes/tri_ref.h"
#include "math/vector/float3.h"

// Working record of one axis-aligned sweep.
struct CenterBoxTriSweepStruct : BoxTriAxes::SweepAxisState, BoxTriAxes::BoxTriFrame {
    const CenterBoxClass& Box;

    CenterBoxTriSweepStruct(const CenterBoxClass& box, const Float3Class& move,
                            const TriRefClass& tri);
};

namespace ShapeTestClass {

// Writes the hit when the box starts inside the triangle (fraction 0, the triangle's stored
// normal) or touches it no later than the stored fraction (equal fractions included). The normal
// comes from the computed (V1 - V0) x (V2 - V0), not the stored normal; a hit with no recorded
// axis reports that vector normalised. With the compute-contact flag set the contact point is
// written as for the oriented-box sweep. True when the hit was written.
bool Sweep(const CenterBoxClass& box, const Float3Class& move, const TriRefClass& tri,
           SweepHitStruct& hit);

} // namespace ShapeTestClass
