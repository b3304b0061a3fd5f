#pragma once
// A texture projector: a placement in the world (looking along its own -Z axis), a projection
// matrix, the volume it projects into (a box in its own space, and that box carried into the
// world) and the projection mapper that turns positions into texture coordinates.

#include "math/matrix/mat34.h"
#include "math/matrix/mat44.h"
#include "math/shapes/oriented_box.h"
#include "math/vector/float3.h"

class ProjectionMapperClass;

class ProjectionSourceClass {
public:
    ProjectionSourceClass();
    virtual ~ProjectionSourceClass();
    ProjectionSourceClass(const ProjectionSourceClass&) = delete;
    ProjectionSourceClass& operator=(const ProjectionSourceClass&) = delete;

    virtual void Set_Transform(const Mat34Class& transform);
    virtual const Mat34Class& Get_Transform() const { return Transform; }
    // Angles in radians. The depth row uses a near distance of 0.1 whatever near is; the box's
    // side extents are far x tan(angle) / 2 (the whole angle's tangent, halved).
    virtual void Set_Perspective(float horizontal_angle, float vertical_angle, float near_distance,
                                 float far_distance);
    // The depth row uses a near distance of 0.1 whatever near is.
    virtual void Set_Ortho(float left, float right, float bottom, float top, float near_distance,
                           float far_distance);
    // World box := the local box carried by the transform (rotation as basis, extent kept).
    virtual void Update_Bounds();

    const Mat44Class& Get_Projection() const { return Projection; }
    const Float3Class& Get_Local_Box_Center() const { return Local_Box_Center; }
    const Float3Class& Get_Local_Box_Extent() const { return Local_Box_Extent; }
    const OrientedBoxClass& Get_World_Box() const { return World_Box; }
    ProjectionMapperClass* Peek_Mapper() const { return Mapper; }

protected:
    Mat34Class Transform;
    Mat44Class Projection;
    Float3Class Local_Box_Center;
    Float3Class Local_Box_Extent;
    OrientedBoxClass World_Box;
    ProjectionMapperClass* Mapper; // one reference
};
