/*
 * Builds a projector's state through its setters. Set_Perspective and Set_Ortho switch the
 * mapper's mode, write the projection matrix and the local box, and Set_Transform stores the
 * placement. Each of the three ends in Update_Bounds, so the world box always follows the latest
 * transform and local box. The mapper is created with the object and released in the destructor.
 */
#include "meshes/decals/projection_source.h"

#include "meshes/mappers/projection_mapper.h"

#include <cmath>

namespace {

// Fixed near plane for both depth rows; the near_distance arguments only shape the local box.
constexpr float PROJECTION_NEAR = 0.1f;

} // namespace

ProjectionSourceClass::ProjectionSourceClass()
    : Transform(Mat34Class::IDENTITY), Projection(Mat44Class::IDENTITY),
      Local_Box_Center(0.0f, 0.0f, 0.0f), Local_Box_Extent(1.0f, 1.0f, 1.0f),
      World_Box(Mat33Class::IDENTITY, Float3Class(0.0f, 0.0f, 0.0f), Float3Class(1.0f, 1.0f, 1.0f)),
      Mapper(new ProjectionMapperClass(0)) {}

ProjectionSourceClass::~ProjectionSourceClass() {
    // Drops the one reference taken at construction; copying is deleted, so no second object
    // releases the same mapper.
    Mapper->Release_Ref();
}

void ProjectionSourceClass::Set_Transform(const Mat34Class& transform) {
    Transform = transform;
    Update_Bounds();
}

void ProjectionSourceClass::Set_Perspective(float horizontal_angle, float vertical_angle,
                                            float near_distance, float far_distance) {
    Mapper->Set_Mode(ProjectionMapperClass::MODE_PERSPECTIVE);
    const float f = far_distance;
    Projection = Mat44Class::IDENTITY;
    Projection[0][0] = 1.0f / std::tan(horizontal_angle * 0.5f);
    Projection[1][1] = 1.0f / std::tan(vertical_angle * 0.5f);
    // Depth row of the perspective matrix with near fixed at 0.1: for far 100 the [2][2] term is
    // -100.1 / 99.9, about -1.002.
    Projection[2][2] = -(f + PROJECTION_NEAR) / (f - PROJECTION_NEAR);
    Projection[2][3] = -(2.0f * PROJECTION_NEAR * f) / (f - PROJECTION_NEAR);
    Projection[3][2] = -1.0f;
    Projection[3][3] = 0.0f;
    // The box spans z from -near to -far along -Z: near 1 and far 9 give center z -5 and
    // half-depth 4.
    Local_Box_Center = Float3Class(0.0f, 0.0f, -(f + near_distance) * 0.5f);
    Local_Box_Extent = Float3Class(f * std::tan(horizontal_angle) * 0.5f,
                                   f * std::tan(vertical_angle) * 0.5f, (f - near_distance) * 0.5f);
    Update_Bounds();
}

void ProjectionSourceClass::Set_Ortho(float left, float right, float bottom, float top,
                                      float near_distance, float far_distance) {
    Mapper->Set_Mode(ProjectionMapperClass::MODE_ORTHOGRAPHIC);
    const float f = far_distance;
    Projection = Mat44Class::IDENTITY;
    Projection[0][0] = 2.0f / (right - left);
    Projection[0][3] = -(right + left) / (right - left);
    Projection[1][1] = 2.0f / (top - bottom);
    Projection[1][3] = -(top + bottom) / (top - bottom);
    Projection[2][2] = -2.0f / (f - PROJECTION_NEAR);
    Projection[2][3] = -(f + PROJECTION_NEAR) / (f - PROJECTION_NEAR);
    Local_Box_Center =
        Float3Class((right + left) * 0.5f, (top + bottom) * 0.5f, -(f + near_distance) * 0.5f);
    Local_Box_Extent =
        Float3Class((right - left) * 0.5f, (top - bottom) * 0.5f, (f - near_distance) * 0.5f);
    Update_Bounds();
}

void ProjectionSourceClass::Update_Bounds() {
    World_Box.Basis = Transform;
    World_Box.Center = Transform.Transform_Point(Local_Box_Center);
    World_Box.Extent = Local_Box_Extent;
}
