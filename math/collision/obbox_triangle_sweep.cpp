/*
 * Sweeps an oriented box against a triangle by separating axes and writes the nearest hit. The
 * working record is built from the box axes and the relative motion. The box-axis pass runs first.
 * The motion-axis pass runs only when the box-axis pass returns false and no start inside was
 * found. The best axis found then becomes the hit: its fraction is clamped at 0, its normal is
 * turned towards the box and, on request, the contact point is filled.
 */
#include "math/collision/obbox_triangle_sweep.h"

using namespace BoxTriAxes;

BoxTriSweepStruct::BoxTriSweepStruct(const OrientedBoxClass& box, const Float3Class& box_move,
                                     const TriRefClass& tri, const Float3Class& tri_move)
    : Contact_Offset(0, 0, 0), Box(box), Tri(tri), Box_Move(box_move), Tri_Move(tri_move) {
    Reset(-1.0f);
    const Float3Class axes[3] = {box.Get_Axis(0), box.Get_Axis(1), box.Get_Axis(2)};
    // Only the relative motion is used: the triangle is held still and the box moves by box_move -
    // tri_move, so two equal moves give no motion at all.
    Build(axes, box.Center, tri, box_move - tri_move);
}

void BoxTriSweepStruct::Compute_Contact_Point(SweepHitStruct& hit) {
    hit.Contact_Point = Contact_Point(*this, *this, Tri, Box.Center, Box.Extent, Box_Move, Tri_Move,
                                      hit.Fraction, Contact_Offset);
}

bool ShapeTestClass::Sweep(const OrientedBoxClass& box, const Float3Class& box_move,
                           const TriRefClass& tri, const Float3Class& tri_move,
                           SweepHitStruct& hit) {
    BoxTriSweepStruct sweep(box, box_move, tri, tri_move);
    if (!sweep.Sweep_Box_Axes(sweep, box.Extent) && !sweep.Start_Inside) {
        sweep.Sweep_Motion_Axes(sweep, box.Extent, true);
    }

    if (sweep.Best_Axis_Id == AXIS_NONE || sweep.Start_Inside) {
        hit.Start_Inside = true;
        hit.Fraction = 0.0f;
        hit.Normal = *tri.N;
        return true;
    }
    float t = sweep.Best_Fraction;
    if (t < 0.0f) {
        t = 0.0f;
    }
    // A fraction equal to the stored one still replaces it, which the header's tie rule relies on;
    // a fraction of 1 or more is a miss.
    if (t >= 1.0f || t > hit.Fraction) {
        return false;
    }

    // Points from the triangle towards the box.
    const float turn = -float(sweep.Best_Side);
    Float3Class normal;
    if (sweep.Best_Axis_Id == AXIS_NORMAL) {
        normal = turn * *tri.N;
    } else {
        normal = turn * sweep.Axis(sweep.Best_Axis_Id);
        // The edge cross axes are not unit length, so only they are normalised; the triangle
        // normal and the box axes are used as they come.
        if (sweep.Best_Axis_Id >= AXIS_EDGE_FIRST) {
            normal.Normalize();
        }
    }
    if (Replaces_Hit_Normal(t, normal, hit, box_move)) {
        hit.Normal = normal;
    }
    hit.Fraction = t;
    if (hit.Compute_Contact) {
        sweep.Compute_Contact_Point(hit);
    }
    return true;
}
