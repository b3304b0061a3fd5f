/*
 * Builds the shared box/triangle frame with the world axes as box axes, then runs the
 * separating-axis sweep: the thirteen fixed axes first, and the motion cross axes only when none
 * of those proved a miss and the box did not start inside. The best fraction, axis id and side
 * that the sweep leaves decide the hit, its normal and its contact point.
 */
#include "math/collision/aabox_triangle_sweep.h"

using namespace BoxTriAxes;

namespace {

const Float3Class WORLD_AXES[3] = {Float3Class(1, 0, 0), Float3Class(0, 1, 0),
                                   Float3Class(0, 0, 1)};

} // namespace

CenterBoxTriSweepStruct::CenterBoxTriSweepStruct(const CenterBoxClass& box, const Float3Class& move,
                                                 const TriRefClass& tri)
    : Box(box) {
    // Starting below zero lets an axis that is already touching within the tolerance, whose
    // fraction is slightly negative, still be recorded; that fraction is clamped to 0 below.
    Reset(-0.01f);
    Build(WORLD_AXES, box.Center, tri, move);
}

bool ShapeTestClass::Sweep(const CenterBoxClass& box, const Float3Class& move,
                           const TriRefClass& tri, SweepHitStruct& hit) {
    CenterBoxTriSweepStruct sweep(box, move, tri);
    if (!sweep.Sweep_Box_Axes(sweep, box.Extent) && !sweep.Start_Inside) {
        sweep.Sweep_Motion_Axes(sweep, box.Extent, false);
    }

    float t = sweep.Best_Fraction;
    if (t < 0.0f) {
        t = 0.0f;
    }
    if (sweep.Start_Inside) {
        hit.Start_Inside = true;
        hit.Fraction = 0.0f;
        hit.Normal = *tri.N;
        return true;
    }
    // Sweep_Axis stores exactly 1.0 when an axis proves a miss, so a fraction of 1 never counts as
    // a hit.
    if (t > hit.Fraction || t >= 1.0f) {
        return false;
    }

    const int32_t id = sweep.Best_Axis_Id;
    Float3Class normal;
    if (id == AXIS_NONE) {
        normal = sweep.N; // no side known
    } else {
        // The sweep turns each axis to face V0 and records that as the side, so negating the side
        // turns the normal back towards the box.
        normal = -float(sweep.Best_Side) * sweep.Axis(id);
    }
    if (id == AXIS_NONE || id == AXIS_NORMAL || id >= AXIS_EDGE_FIRST) {
        normal.Normalize(); // the world axes are unit already
    }
    if (Replaces_Hit_Normal(t, normal, hit, move)) {
        hit.Normal = normal;
    }
    hit.Fraction = t;
    if (hit.Compute_Contact && id != AXIS_NONE) {
        Float3Class offset;
        hit.Contact_Point = Contact_Point(sweep, sweep, tri, box.Center, box.Extent, move,
                                          Float3Class(0, 0, 0), t, offset);
    }
    return true;
}
