// Collision of a shader mesh: each query carried into object space and tried part by part; the
// first part that reports a hit ends the search.

#include "shaderlib/mesh/shd_mesh.h"
#include "shaderlib/mesh/shd_mesh_part.h"

#include <cmath>

namespace {

// The hit's normal and, when asked for, its contact point carried back to world space.
void Hit_To_World(SweepHitStruct& hit, const Mat34Class& transform) {
    // Only the rotation applies to the normal, since it is a direction; the contact point gets the
    // full transform, and only when the query asked for it.
    hit.Normal = transform.Rotate_Direction(hit.Normal);
    if (hit.Compute_Contact) {
        hit.Contact_Point = transform.Transform_Point(hit.Contact_Point);
    }
}

// The box in the frame whose rigid inverse is given, with its axis-aligned bounds.
OBBoxIntersectStruct Local_Box(const OrientedBoxClass& box, int32_t mask,
                               const Mat34Class& inverse) {
    OBBoxIntersectStruct local;
    local.Mask = mask;
    // The box's basis is carried into the new frame by the inverse's rotation; the extent is kept
    // as it is.
    Mat33Class::Multiply(inverse, box.Basis, local.Box.Basis);
    local.Box.Center = inverse.Transform_Point(box.Center);
    local.Box.Extent = box.Extent;
    // These are the half-extents of the axis-aligned box enclosing the rotated box: each local
    // axis adds |component| x extent on each world axis. Example: axes (0.707, 0.707, 0) and
    // (-0.707, 0.707, 0) with extents 1 and 1 give bound.x = 0.707 + 0.707 = 1.414.
    Float3Class bound(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis) {
        const Float3Class column = local.Box.Get_Axis(axis);
        const float extent = box.Extent[axis];
        bound.x += std::fabs(column.x) * extent;
        bound.y += std::fabs(column.y) * extent;
        bound.z += std::fabs(column.z) * extent;
    }
    local.Bounds = CenterBoxClass(local.Box.Center, bound);
    return local;
}

} // namespace

bool ShdMeshClass::Cast_Ray(SegmentSweepTestClass& test) {
    // There is no hit when the mask does not match, when User_Word is set and the mesh is
    // translucent, when it is anim-hidden, or when the result already started inside.
    if (!Collides_With(test.Mask) || (test.User_Word != 0 && Is_Translucent() != 0) ||
        Is_Anim_Hidden() || test.Result->Start_Inside) {
        return false;
    }
    const Mat34Class& transform = Get_Transform();
    Mat34Class inverse;
    transform.Compute_Rigid_Inverse(inverse);
    // Parts test in object space, so the segment is carried there by the rigid inverse.
    SegmentSweepTestClass local = test;
    local.Segment.Transform(test.Segment, inverse);
    for (const PartSlot& slot : Parts) {
        if (slot.Part->Cast_Ray(local)) {
            test.Hit_Object = this;
            // The part reported its hit in object space, so it is turned back to world space for
            // the caller.
            Hit_To_World(*test.Result, transform);
            return true;
        }
    }
    return false;
}

// Unlike Cast_Ray, this skips the translucency and anim-hidden checks and stays in world space:
// each part gets the mesh transform instead, so no conversion follows a hit.
bool ShdMeshClass::Cast_Axis_Box(CenterBoxSweepTestClass& test) {
    if (!Collides_With(test.Mask) || test.Result->Start_Inside) {
        return false;
    }
    for (const PartSlot& slot : Parts) {
        if (slot.Part->Cast_Axis_Box(test, Get_Transform())) {
            test.Hit_Object = this;
            return true;
        }
    }
    return false;
}

bool ShdMeshClass::Cast_Oriented_Box(OrientedBoxSweepTestClass& test) {
    if (!Collides_With(test.Mask) || test.Result->Start_Inside) {
        return false;
    }
    const Mat34Class& transform = Get_Transform();
    Mat34Class inverse;
    transform.Compute_Rigid_Inverse(inverse);
    OrientedBoxSweepTestClass local;
    local.Copy_Transformed(test, inverse);
    for (const PartSlot& slot : Parts) {
        if (slot.Part->Cast_Oriented_Box(local)) {
            test.Hit_Object = this;
            Hit_To_World(*test.Result, transform);
            return true;
        }
    }
    return false;
}

bool ShdMeshClass::Intersect_Axis_Box(CenterBoxIntersectTestClass& test) {
    if (!Collides_With(test.Mask)) {
        return false;
    }
    // The axis-aligned box becomes an oriented box with an identity basis so it takes the oriented
    // path; only a yes-or-no answer comes back, with no hit object set.
    const OrientedBoxClass box(Mat33Class::IDENTITY, test.Box.Center, test.Box.Extent);
    Mat34Class inverse;
    Get_Transform().Compute_Rigid_Inverse(inverse);
    const OBBoxIntersectStruct local = Local_Box(box, test.Mask, inverse);
    for (const PartSlot& slot : Parts) {
        if (slot.Part->Intersect_Oriented_Box(local)) {
            return true;
        }
    }
    return false;
}

bool ShdMeshClass::Intersect_Oriented_Box(OrientedBoxIntersectTestClass& test) {
    if (!Collides_With(test.Mask)) {
        return false;
    }
    Mat34Class inverse;
    Get_Transform().Compute_Rigid_Inverse(inverse);
    const OBBoxIntersectStruct local = Local_Box(test.Box, test.Mask, inverse);
    for (const PartSlot& slot : Parts) {
        if (slot.Part->Intersect_Oriented_Box(local)) {
            return true;
        }
    }
    return false;
}
