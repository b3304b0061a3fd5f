/*
 * A perspective or orthographic camera. The view plane is the window one unit ahead of the camera
 * along -z; together with the clip planes and the viewport it defines the view. The setters here
 * clear FrustumValid, and each getter of a cached value calls Update_Frustum. That rebuilds the
 * world and view-space frustums, the near clip box, the view matrix and the projection matrix
 * once, until the next change. The conversions map points between world, camera, device and screen
 * spaces, and Apply pushes the viewport, projection and view to the device.
 */
#include "engine/objects/camera.h"

#include "device/caps/device_caps.h"
#include "device/wrapper/dx8_wrapper.h"
#include "math/classify/shape_classify.h"
#include "math/shapes/side_codes.h"

#include <cmath>
#include <new>

namespace {

// The tangent of a 25-degree half angle: a 50-degree horizontal field of view.
const float DEFAULT_HALF_WIDTH = std::tan(0.43633232f);
// Half-depth of the near clip box along the view axis.
constexpr float NEAR_CLIP_BOX_DEPTH = 0.01f;
// Lets Project_Camera_Space accept points up to this distance nearer than the near plane: with
// ZNear 1 the cutoff is z = -0.9999. Project applies the strict -ZNear test first.
constexpr float CAMERA_SPACE_NEAR_SLACK = 0.0001f;
constexpr float ZBIAS_SCALE = 0.0625f;

// Rows 0-2 give x, y, z and row 3 gives w, for the point (x, y, z, 1). The caller divides by w.
Float3Class Transform_Homogeneous(const Mat44Class& m, const Float3Class& p, float& w) {
    w = m[3].x * p.x + m[3].y * p.y + m[3].z * p.z + m[3].w;
    return Float3Class(m[0].x * p.x + m[0].y * p.y + m[0].z * p.z + m[0].w,
                       m[1].x * p.x + m[1].y * p.y + m[1].z * p.z + m[1].w,
                       m[2].x * p.x + m[2].y * p.y + m[2].z * p.z + m[2].w);
}

} // namespace

CameraObjClass::CameraObjClass() {
    // The half-height is the half-width over the aspect ratio: with aspect 4/3, tan(25°) ≈ 0.466
    // gives about 0.350.
    ViewPlaneMin = Float2Class(-DEFAULT_HALF_WIDTH, -DEFAULT_HALF_WIDTH / AspectRatio);
    ViewPlaneMax = Float2Class(DEFAULT_HALF_WIDTH, DEFAULT_HALF_WIDTH / AspectRatio);
}

CameraObjClass::CameraObjClass(const CameraObjClass& other) : RenderObjectClass(other) {
    Copy_Camera_Fields(other);
}

CameraObjClass& CameraObjClass::operator=(const CameraObjClass& other) {
    if (this != &other) {
        RenderObjectClass::operator=(other);
        Copy_Camera_Fields(other);
    }
    return *this;
}

void CameraObjClass::Copy_Camera_Fields(const CameraObjClass& other) {
    Projection = other.Projection;
    ViewportMin = other.ViewportMin;
    ViewportMax = other.ViewportMax;
    ViewPlaneMin = other.ViewPlaneMin;
    ViewPlaneMax = other.ViewPlaneMax;
    AspectRatio = other.AspectRatio;
    ZNear = other.ZNear;
    ZFar = other.ZFar;
    DepthMin = other.DepthMin;
    DepthMax = other.DepthMax;
    // The cached matrices and frustums are not copied. Clearing the flag makes the copy rebuild
    // them from its own transform on first use.
    FrustumValid = false;
}

RenderObjectClass* CameraObjClass::Clone() const {
    return new (std::nothrow) CameraObjClass(*this);
}

void CameraObjClass::Set_Transform(const Mat34Class& transform) {
    RenderObjectClass::Set_Transform(transform);
    FrustumValid = false;
}

void CameraObjClass::Set_Position(const Float3Class& position) {
    RenderObjectClass::Set_Position(position);
    FrustumValid = false;
}

void CameraObjClass::Get_Local_Bounding_Sphere(BallClass& out) const {
    out = BallClass(Float3Class(0, 0, 0), ZFar);
}

void CameraObjClass::Get_Local_Bounding_Box(CenterBoxClass& out) const {
    out = CenterBoxClass(Float3Class(0, 0, 0), Float3Class(ZFar, ZFar, ZFar));
}

// ---- View plane, clip planes, viewport ----

void CameraObjClass::Set_View_Plane(const Float2Class& min, const Float2Class& max) {
    ViewPlaneMin = min;
    ViewPlaneMax = max;
    // Width over height: min (-1, -0.75) and max (1, 0.75) give 2 / 1.5 ≈ 1.333.
    AspectRatio = (max.x - min.x) / (max.y - min.y);
    FrustumValid = false;
}

void CameraObjClass::Set_View_Plane(float horizontal_fov, float vertical_fov) {
    const float h = std::tan(horizontal_fov / 2.0f);
    float v = 0.0f;
    // A vertical value of -1 keeps the current aspect and derives the height: a 90° horizontal
    // field gives h = 1 and, with aspect 2, v = 0.5.
    if (vertical_fov != -1.0f) {
        v = std::tan(vertical_fov / 2.0f);
        AspectRatio = h / v;
    } else {
        v = h / AspectRatio;
    }
    ViewPlaneMin = Float2Class(-h, -v);
    ViewPlaneMax = Float2Class(h, v);
    FrustumValid = false;
}

void CameraObjClass::Set_Aspect_Ratio(float aspect) {
    AspectRatio = aspect;
    // Keeps the horizontal extents and derives the vertical ones from them.
    ViewPlaneMin.y = ViewPlaneMin.x / aspect;
    ViewPlaneMax.y = ViewPlaneMax.x / aspect;
    FrustumValid = false;
}

void CameraObjClass::Get_View_Plane(Float2Class& min, Float2Class& max) const {
    min = ViewPlaneMin;
    max = ViewPlaneMax;
}

float CameraObjClass::Get_Horizontal_FOV() const {
    // Uses half the full width, so a symmetric plane of width 2 gives 2·atan(1) = π/2.
    return 2.0f * std::atan((ViewPlaneMax.x - ViewPlaneMin.x) / 2.0f);
}

float CameraObjClass::Get_Vertical_FOV() const {
    return 2.0f * std::atan((ViewPlaneMax.y - ViewPlaneMin.y) / 2.0f);
}

void CameraObjClass::Set_Clip_Planes(float znear, float zfar) {
    ZNear = znear;
    ZFar = zfar;
    FrustumValid = false;
}

void CameraObjClass::Get_Clip_Planes(float& znear, float& zfar) const {
    znear = ZNear;
    zfar = ZFar;
}

void CameraObjClass::Get_Viewport(Float2Class& min, Float2Class& max) const {
    min = ViewportMin;
    max = ViewportMax;
}

void CameraObjClass::Get_Depth_Range(float& min_z, float& max_z) const {
    min_z = DepthMin;
    max_z = DepthMax;
}

// ---- Caches ----

void CameraObjClass::Update_Frustum() const {
    if (FrustumValid) {
        return;
    }
    Validate_Transform();
    FrustumValid = true;
    const float n = ZNear;
    const float f = ZFar;
    const float x0 = ViewPlaneMin.x;
    const float y0 = ViewPlaneMin.y;
    const float x1 = ViewPlaneMax.x;
    const float y1 = ViewPlaneMax.y;

    // The camera looks down -z, so near and far go in as -n and -f. The world frustum follows
    // Transform, while the view-space one uses the identity.
    Frustum.Init(Transform, ViewPlaneMin, ViewPlaneMax, -n, -f);
    ViewSpaceFrustum.Init(Mat34Class::IDENTITY, ViewPlaneMin, ViewPlaneMax, -n, -f);

    NearClipBox.Basis = Mat33Class(Transform);
    // Centred on the near plane, with the view plane scaled by n as its half-size: a plane of ±1
    // by ±0.75 with n = 0.5 gives extent (0.5, 0.375, 0.01).
    NearClipBox.Center = Transform.Transform_Point(Float3Class(0.0f, 0.0f, -n));
    NearClipBox.Extent =
        Float3Class(n * (x1 - x0) / 2.0f, n * (y1 - y0) / 2.0f, NEAR_CLIP_BOX_DEPTH);

    // The inverse of the camera transform, which takes world points into camera space.
    Transform.Compute_Inverse(ViewMatrix);

    Mat44Class& p = ProjectionMatrix;
    if (Projection == PERSPECTIVE) {
        // The view plane at distance 1 is scaled by n to give the near-plane window l, r, b, t.
        const float l = x0 * n;
        const float r = x1 * n;
        const float b = y0 * n;
        const float t = y1 * n;
        p[0] = Float4Class(2.0f * n / (r - l), 0.0f, (r + l) / (r - l), 0.0f);
        p[1] = Float4Class(0.0f, 2.0f * n / (t - b), (t + b) / (t - b), 0.0f);
        // After dividing by w = -z, camera z = -n maps to depth -1 and z = -f to +1: at z = -n the
        // row gives -n and w = n.
        p[2] = Float4Class(0.0f, 0.0f, -(f + n) / (f - n), -2.0f * f * n / (f - n));
        p[3] = Float4Class(0.0f, 0.0f, -1.0f, 0.0f);
    } else {
        // Orthographic: the view-plane extents are the window itself, not scaled by n, and depth
        // runs linearly from -1 at -n to +1 at -f.
        p[0] = Float4Class(2.0f / (x1 - x0), 0.0f, 0.0f, -(x1 + x0) / (x1 - x0));
        p[1] = Float4Class(0.0f, 2.0f / (y1 - y0), 0.0f, -(y1 + y0) / (y1 - y0));
        p[2] = Float4Class(0.0f, 0.0f, -2.0f / (f - n), -(f + n) / (f - n));
        p[3] = Float4Class(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

const ViewVolumeClass& CameraObjClass::Get_Frustum() const {
    Update_Frustum();
    return Frustum;
}

const ViewVolumeClass& CameraObjClass::Get_View_Space_Frustum() const {
    Update_Frustum();
    return ViewSpaceFrustum;
}

const OrientedBoxClass& CameraObjClass::Get_Near_Clip_Bounding_Box() const {
    Update_Frustum();
    return NearClipBox;
}

void CameraObjClass::Get_Projection_Matrix(Mat44Class& out) const {
    Update_Frustum();
    out = ProjectionMatrix;
}

void CameraObjClass::Get_D3D_Projection_Matrix(Mat44Class& out) const {
    Update_Frustum();
    out = ProjectionMatrix;
    const float n = ZNear;
    const float f = ZFar;
    // Replaces the z row so depth runs from 0 to 1. With n = 1 and f = 101, b = 0.01 and the
    // perspective row becomes z = -1.01, w = -1.01, giving 0 at z = -1 and 1 at z = -101.
    const float b = 1.0f / (f - n);
    if (Projection == PERSPECTIVE) {
        out[2].z = -f * b;
        out[2].w = -f * n * b;
    } else {
        out[2].z = -b;
        out[2].w = -n * b;
    }
}

const Mat44Class& CameraObjClass::Peek_Projection_Matrix() const {
    Update_Frustum();
    return ProjectionMatrix;
}

void CameraObjClass::Copy_View_Matrix(Mat34Class& out) const {
    Update_Frustum();
    out = ViewMatrix;
}

const Mat34Class& CameraObjClass::Peek_View_Matrix() const {
    Update_Frustum();
    return ViewMatrix;
}

// ---- Conversions ----

CameraObjClass::ProjectionResType CameraObjClass::Project(Float3Class& out,
                                                          const Float3Class& world_point) const {
    Update_Frustum();
    const Float3Class q = ViewMatrix.Transform_Point(world_point);
    // Points less than ZNear ahead of the camera, or behind it, give a zero point.
    if (q.z > -ZNear) {
        out = Float3Class(0.0f, 0.0f, 0.0f);
        return OUTSIDE_NEAR_CLIP;
    }
    return Project_Camera_Space(out, q);
}

CameraObjClass::ProjectionResType
CameraObjClass::Project_Camera_Space(Float3Class& out, const Float3Class& camera_point) const {
    Update_Frustum();
    if (camera_point.z > CAMERA_SPACE_NEAR_SLACK - ZNear) {
        out = Float3Class(0.0f, 0.0f, 0.0f);
        return OUTSIDE_NEAR_CLIP;
    }
    float w = 1.0f;
    // Uses the -1 to 1 depth matrix, not the device one, so the far test below is out.z > 1.
    const Float3Class h = Transform_Homogeneous(ProjectionMatrix, camera_point, w);
    const float inverse_w = 1.0f / w;
    out = Float3Class(h.x * inverse_w, h.y * inverse_w, h.z * inverse_w);
    // For the far and frustum results, out still holds the projected point; only the near case
    // zeroes it.
    if (out.z > 1.0f) {
        return OUTSIDE_FAR_CLIP;
    }
    if (out.x < -1.0f || out.x > 1.0f || out.y < -1.0f || out.y > 1.0f) {
        return OUTSIDE_FRUSTUM;
    }
    return INSIDE_FRUSTUM;
}

void CameraObjClass::Un_Project(Float3Class& out, const Float2Class& device_point) const {
    // Needs only the transform, not the frustum caches.
    Validate_Transform();
    // Device x and y from -1 to 1 map linearly onto the view plane at z = -1. On a symmetric
    // plane, (0, 0) gives (0, 0, -1), one unit ahead, before going to world space.
    const Float3Class v(
        ViewPlaneMin.x + (ViewPlaneMax.x - ViewPlaneMin.x) * (device_point.x + 1.0f) / 2.0f,
        ViewPlaneMin.y + (ViewPlaneMax.y - ViewPlaneMin.y) * (device_point.y + 1.0f) / 2.0f, -1.0f);
    out = Transform.Transform_Point(v);
}

void CameraObjClass::Transform_To_View(Float3Class& out, const Float3Class& world_point) const {
    Update_Frustum();
    out = ViewMatrix.Transform_Point(world_point);
}

void CameraObjClass::Rotate_To_View(Float3Class& out, const Float3Class& world_direction) const {
    Update_Frustum();
    out = ViewMatrix.Rotate_Direction(world_direction);
}

void CameraObjClass::Screen_To_View_Plane(const Float2Class& pixel, Float3Class& out) const {
    int width = 0;
    int height = 0;
    int bits = 0;
    bool windowed = false;
    DX8Wrapper::Query_Target_Resolution(width, height, bits, windowed);
    // Pixels become fractions of the target resolution, the same units as the viewport corners.
    const float u = pixel.x / static_cast<float>(width);
    const float v = pixel.y / static_cast<float>(height);
    const float a = ViewportMin.x;
    const float b = ViewportMin.y;
    const float c = ViewportMax.x;
    const float d = ViewportMax.y;
    // The viewport is remapped onto the view plane, with y flipped because pixel y grows downward.
    // At 800×600 with the full viewport, pixel (400, 150) gives u 0.5 and v 0.25: x at the plane's
    // centre and y a quarter of the way down from its top.
    out =
        Float3Class(ViewPlaneMin.x + (u - a) * (ViewPlaneMax.x - ViewPlaneMin.x) / (c - a),
                    ViewPlaneMax.y - (v - b) * (ViewPlaneMax.y - ViewPlaneMin.y) / (d - b), -1.0f);
}

void CameraObjClass::Screen_To_World(const Float2Class& pixel, Float3Class& out) const {
    Float3Class on_plane;
    Screen_To_View_Plane(pixel, on_plane);
    Validate_Transform();
    out = Transform.Transform_Point(on_plane);
}

bool CameraObjClass::Cull_Box(const CenterBoxClass& box) const {
    // Get_Frustum refreshes the world frustum first. The box counts as culled only for SIDE_FRONT.
    return ShapeTestClass::Classify(Get_Frustum(), box) == SIDE_FRONT;
}

float CameraObjClass::Compute_Projected_X(float z, float x) const {
    const Mat44Class& p = Peek_Projection_Matrix();
    // Projects the camera-space point (x, 0, z) through rows 0 and 3. For a symmetric ±1
    // perspective plane this is x / -z, so x = 1, z = -2 gives 0.5.
    return (x * p[0].x + z * p[0].z + p[0].w) / (x * p[3].x + z * p[3].z + p[3].w);
}

void CameraObjClass::Convert_To_Unit_Range(Float2Class& point) {
    // Maps -1 to 0, 0 to 0.5 and 1 to 1.
    point.x = (point.x + 1.0f) * 0.5f;
    point.y = (point.y + 1.0f) * 0.5f;
}

void CameraObjClass::Apply() {
    Update_Frustum();
    int width = 0;
    int height = 0;
    int bits = 0;
    bool windowed = false;
    DX8Wrapper::Query_Target_Resolution(width, height, bits, windowed);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Viewport fractions become truncated pixels: at 800×600, a viewport from (0.25, 0) to (0.75,
    // 1) gives x 200, y 0, width 400, height 600.
    DX8Wrapper::Set_Viewport(
        static_cast<DWORD>(w * ViewportMin.x), static_cast<DWORD>(h * ViewportMin.y),
        static_cast<DWORD>((ViewportMax.x - ViewportMin.x) * w),
        static_cast<DWORD>((ViewportMax.y - ViewportMin.y) * h), DepthMin, DepthMax);

    Mat44Class projection;
    Get_D3D_Projection_Matrix(projection);
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    const bool has_zbias = caps != nullptr && caps->Support_ZBias();
    // Without device z-bias support, the current bias render state is folded into the projection's
    // z scale instead. The ZNear != ZFar test keeps the division by ZFar - ZNear nonzero.
    if (!has_zbias && ZNear != ZFar) {
        const float zbias = static_cast<float>(DX8Wrapper::Get_DX8_Render_State(D3DRS_ZBIAS));
        projection[2].z -= zbias * ZBIAS_SCALE * projection[2].w / (ZFar - ZNear);
    }
    DX8Wrapper::Set_Projection_Transform(projection);
    // The view matrix is the cached inverse transform, refreshed by Update_Frustum at the top.
    DX8Wrapper::Set_Transform(D3DTS_VIEW, Mat44Class(ViewMatrix));
}
