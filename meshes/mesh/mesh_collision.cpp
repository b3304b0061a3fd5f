// Collision queries of a mesh: carried into object space and answered by the model's geometry.

#include "meshes/mesh/mesh.h"
#include "meshes/mesh/mesh_space.h"
#include "meshes/model/mesh_data.h"

namespace {

// True when the object's collision type shares at least one bit with the test's mask.
bool Shares_Mask(const RenderObjectClass& object, int32_t mask) {
    return (object.Get_Collision_Type() & mask) != 0;
}

// A hit found in object space: normal and (when asked) contact point back into world space.
void Hit_To_World(SweepHitStruct& hit, const Mat34Class& m) {
    // The normal takes only the rotation, while the contact point, when computed, takes rotation
    // and translation.
    hit.Normal = m.Rotate_Direction(hit.Normal);
    if (hit.Compute_Contact) {
        hit.Contact_Point = m.Transform_Point(hit.Contact_Point);
    }
}

} // namespace

bool Mesh::Cast_Ray(SegmentSweepTestClass& test) {
    // A missing model, no shared mask bit, an animation-hidden mesh or a result already marked
    // Start_Inside all report no hit.
    if (Model == nullptr || !Shares_Mask(*this, test.Mask) || Is_Anim_Hidden() ||
        test.Result->Start_Inside) {
        return false;
    }
    Validate_Transform();
    Mat34Class m = Transform;
    const uint32_t flags = Model->Get_Flags();
    // Camera-facing meshes are tested as the ray sees them. Aligned meshes face back along the ray
    // direction, and pointing meshes look at the segment's start.
    if ((flags & MeshShapeClass::ALIGN_TO_VIEW) != 0) {
        const Float3Class position = m.Get_Translation();
        m.Set_Object_Look_At(position, position - test.Segment.Dir, 0.0f);
    } else if ((flags & MeshShapeClass::POINT_AT_VIEWER) != 0) {
        m.Set_Object_Look_At(m.Get_Translation(), test.Segment.P0, 0.0f);
    }
    Mat34Class inverse;
    // The segment goes into object space by the rigid inverse of the possibly re-aimed m, so the
    // same m carries the hit back.
    m.Compute_Rigid_Inverse(inverse);
    SegmentSweepTestClass local = test;
    local.Segment.Transform(test.Segment, inverse);
    if (!Model->Cast_Ray(local)) {
        return false;
    }
    // On a hit the mesh records itself, and the result's normal and contact are returned to world
    // space.
    test.Hit_Object = this;
    Hit_To_World(*test.Result, m);
    return true;
}

bool Mesh::Cast_Axis_Box(CenterBoxSweepTestClass& test) {
    if (Model == nullptr || !Shares_Mask(*this, test.Mask) || test.Result->Start_Inside) {
        return false;
    }
    Validate_Transform();
    // Here the box stays in world space and the transform goes to the model; no normal or contact
    // is converted afterwards.
    if (!Model->Cast_Axis_Box(test, Transform)) {
        return false;
    }
    test.Hit_Object = this;
    return true;
}

bool Mesh::Cast_Oriented_Box(OrientedBoxSweepTestClass& test) {
    if (Model == nullptr || !Shares_Mask(*this, test.Mask) || test.Result->Start_Inside) {
        return false;
    }
    Validate_Transform();
    Mat34Class inverse;
    Transform.Compute_Rigid_Inverse(inverse);
    OrientedBoxSweepTestClass local;
    // The swept box is copied into object space by the rigid inverse before the model tests it.
    local.Copy_Transformed(test, inverse);
    if (!Model->Cast_Oriented_Box(local)) {
        return false;
    }
    test.Hit_Object = this;
    Hit_To_World(*test.Result, Transform);
    return true;
}

bool Mesh::Intersect_Axis_Box(CenterBoxIntersectTestClass& test) {
    if (Model == nullptr || !Shares_Mask(*this, test.Mask)) {
        return false;
    }
    Validate_Transform();
    // The axis box becomes an oriented box with an identity basis, so it follows the same
    // object-space path as Intersect_Oriented_Box.
    const OrientedBoxClass world(
        Mat33Class(Float3Class(1, 0, 0), Float3Class(0, 1, 0), Float3Class(0, 0, 1)),
        test.Box.Center, test.Box.Extent);
    OBBoxIntersectStruct local;
    local.Mask = test.Mask;
    local.Box = MeshSpace::To_Object_Space(world, Transform);
    // The model also gets the box's object-space axis bounds: extent (1, 1, 0) turned 45 degrees
    // about z gives x and y extents of about 1.414.
    local.Bounds = MeshSpace::Bounds_Of(local.Box);
    return Model->Intersect_Oriented_Box(local);
}

bool Mesh::Intersect_Oriented_Box(OrientedBoxIntersectTestClass& test) {
    if (Model == nullptr || !Shares_Mask(*this, test.Mask)) {
        return false;
    }
    Validate_Transform();
    OBBoxIntersectStruct local;
    local.Mask = test.Mask;
    local.Box = MeshSpace::To_Object_Space(test.Box, Transform);
    local.Bounds = MeshSpace::Bounds_Of(local.Box);
    return Model->Intersect_Oriented_Box(local);
}

bool Mesh::Contains_Point(const Float3Class& world_point) {
    if (Model == nullptr) {
        return false;
    }
    Validate_Transform();
    // Subtracting the translation and inverse-rotating applies the rigid inverse by hand. Unlike
    // the other queries, this one ignores the collision mask.
    const Float3Class local =
        Transform.Inverse_Rotate_Direction(world_point - Transform.Get_Translation());
    return Model->Contains_Point(local);
}
