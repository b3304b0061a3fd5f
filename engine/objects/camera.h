#pragma once
// The camera render object: its transform places the eye, which looks along its own -Z axis with
// +Y up. It keeps a view plane at unit distance, clip distances, a normalised viewport and depth
// range, and rebuilds lazily the two frusta, the near clip box, the projection and the view
// matrix. It converts points between world, camera, device and screen coordinates and sets the
// device's viewport, projection and view (Apply).

#include "engine/objects/render_object_base.h"
#include "math/matrix/mat44.h"
#include "math/shapes/oriented_box.h"
#include "math/shapes/view_volume.h"
#include "math/vector/float2.h"

class CameraObjClass : public RenderObjectClass {
public:
    enum ProjectionType { PERSPECTIVE = 0, ORTHO = 1 };
    // Results of Project and Project_Camera_Space.
    enum ProjectionResType {
        INSIDE_FRUSTUM = 0,
        OUTSIDE_FRUSTUM = 1,
        OUTSIDE_NEAR_CLIP = 2,
        OUTSIDE_FAR_CLIP = 3,
    };

    CameraObjClass();
    CameraObjClass(const CameraObjClass& other);
    CameraObjClass& operator=(const CameraObjClass& other);

    RenderObjectClass* Clone() const override;
    int Get_Class_Id() const override { return CLASSID_CAMERA; }
    void Render(RenderContextClass& /*context*/) override {}
    void Set_Transform(const Mat34Class& transform) override;
    void Set_Position(const Float3Class& position) override;
    void Get_Local_Bounding_Sphere(BallClass& out) const override;
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override;

    // ---- View plane, clip planes, viewport ----
    void Set_View_Plane(const Float2Class& min, const Float2Class& max);
    // Field of view in radians; a vertical angle of -1 keeps the aspect ratio.
    void Set_View_Plane(float horizontal_fov, float vertical_fov = -1.0f);
    void Set_Aspect_Ratio(float aspect);
    void Get_View_Plane(Float2Class& min, Float2Class& max) const;
    float Get_Aspect_Ratio() const { return AspectRatio; }
    float Get_Horizontal_FOV() const;
    float Get_Vertical_FOV() const;
    void Set_Clip_Planes(float znear, float zfar);
    void Get_Clip_Planes(float& znear, float& zfar) const;
    float Get_Znear() const { return ZNear; }
    float Get_Zfar() const { return ZFar; }
    void Get_Viewport(Float2Class& min, Float2Class& max) const;
    void Get_Depth_Range(float& min_z, float& max_z) const;
    ProjectionType Get_Projection_Type() const { return Projection; }

    // ---- Caches ----
    // Rebuilds the frusta, near clip box and matrices after a change; every reader calls it.
    void Update_Frustum() const;
    const ViewVolumeClass& Get_Frustum() const;
    const ViewVolumeClass& Get_View_Space_Frustum() const;
    const OrientedBoxClass& Get_Near_Clip_Bounding_Box() const;
    void Get_Projection_Matrix(Mat44Class& out) const;
    // Depth 0..1 instead of -1..1.
    void Get_D3D_Projection_Matrix(Mat44Class& out) const;
    const Mat44Class& Peek_Projection_Matrix() const;
    void Copy_View_Matrix(Mat34Class& out) const;
    const Mat34Class& Peek_View_Matrix() const;

    // ---- Conversions ----
    ProjectionResType Project(Float3Class& out, const Float3Class& world_point) const;
    ProjectionResType Project_Camera_Space(Float3Class& out, const Float3Class& camera_point) const;
    // The world point on the view plane at unit depth under a normalised device point (-1..1).
    void Un_Project(Float3Class& out, const Float2Class& device_point) const;
    void Transform_To_View(Float3Class& out, const Float3Class& world_point) const;
    void Rotate_To_View(Float3Class& out, const Float3Class& world_direction) const;
    void Screen_To_View_Plane(const Float2Class& pixel, Float3Class& out) const;
    void Screen_To_World(const Float2Class& pixel, Float3Class& out) const;
    // True when the box lies wholly outside the world frustum.
    bool Cull_Box(const CenterBoxClass& box) const;
    // The device x of a camera-space point.
    float Compute_Projected_X(float z, float x) const;
    static void Convert_To_Unit_Range(Float2Class& point);

    // Viewport, projection and view on the device.
    void Apply();

private:
    void Copy_Camera_Fields(const CameraObjClass& other);

    ProjectionType Projection = PERSPECTIVE;
    Float2Class ViewportMin{0.0f, 0.0f};
    Float2Class ViewportMax{1.0f, 1.0f};
    Float2Class ViewPlaneMin{0.0f, 0.0f};
    Float2Class ViewPlaneMax{0.0f, 0.0f};
    float AspectRatio = 4.0f / 3.0f;
    float ZNear = 1.0f;
    float ZFar = 1000.0f;
    float DepthMin = 0.0f;
    float DepthMax = 1.0f;

    mutable bool FrustumValid = false;
    mutable ViewVolumeClass Frustum{};
    mutable ViewVolumeClass ViewSpaceFrustum{};
    mutable OrientedBoxClass NearClipBox{};
    mutable Mat44Class ProjectionMatrix{};
    mutable Mat34Class ViewMatrix{};
};
