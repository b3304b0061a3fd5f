// Triangles of a render object brought into the camera's view, clipped when they may leave it,
// projected and handed to the id and depth grids.
#include "engine/occlusion/occlusion_raster.h"

#include "engine/objects/camera.h"
#include "math/array/array_math.h"
#include "math/classify/shape_classify.h"

namespace {

// The two polygon buffers of the clipper, shared by every raster (render thread only).
PodGrowArrayClass<Float3Class>& Clip_Buffer(int index) {
    // Function-local statics are built on the first call and then kept, so later clips reuse the
    // storage they have already grown.
    static PodGrowArrayClass<Float3Class> buffers[2];
    return buffers[index];
}

// One Sutherland-Hodgman step: the part of the polygon on the inner side (n . p <= d).
void Clip_Polygon_To_Plane(const PodGrowArrayClass<Float3Class>& in, const PlaneEqClass& plane,
                           PodGrowArrayClass<Float3Class>& out) {
    // Output is cleared first. With fewer than three input points it stays empty, so a polygon
    // clipped away by one plane stays empty through the planes after it.
    out.Remove_All();
    const int count = in.Get_Count();
    if (count < 3) {
        return;
    }
    // Starts from the last point, so the closing edge from the last point back to the first is
    // clipped as well.
    Float3Class prev = in[count - 1];
    float prev_distance = plane.Distance(prev);
    for (int i = 0; i < count; ++i) {
        const Float3Class cur = in[i];
        const float cur_distance = plane.Distance(cur);
        // A point lying exactly on the plane counts as inside.
        const bool prev_inside = prev_distance <= 0.0f;
        const bool cur_inside = cur_distance <= 0.0f;
        if (prev_inside != cur_inside) {
            const Float3Class delta = cur - prev;
            // For example, with distances 2 (prev) and -1 (cur) and a dot product of -3, t is 2/3,
            // which places the new point two thirds of the way from prev to cur.
            const float t = -prev_distance / Float3Class::Dot_Product(plane.N, delta);
            out.Add(prev + delta * t);
        }
        if (cur_inside) {
            out.Add(cur);
        }
        prev = cur;
        prev_distance = cur_distance;
    }
}

// Indices are unsigned, so only the upper bound needs checking. Render_Triangles skips any
// triangle that fails this test.
bool Indices_In_Range(const uint16_t* tri, int vertex_count) {
    return tri[0] < vertex_count && tri[1] < vertex_count && tri[2] < vertex_count;
}

// The result goes into a separate temporary, so the output argument of Project_Camera_Space is
// never the same object as its input.
void Project_In_Place(const CameraObjClass& camera, Float3Class& point) {
    Float3Class projected;
    camera.Project_Camera_Space(projected, point);
    point = projected;
}

} // namespace

OcclusionRasterClass::OcclusionRasterClass()
    : ModelTransform(Mat34Class::IDENTITY), CombinedTransform(Mat34Class::IDENTITY) {}

// Releases the reference that Set_Camera added.
OcclusionRasterClass::~OcclusionRasterClass() {
    if (Camera != nullptr) {
        Camera->Release_Ref();
        Camera = nullptr;
    }
}

void OcclusionRasterClass::Set_Model_Transform(const Mat34Class& transform) {
    ModelTransform = transform;
    Update_Combined_Transform();
}

// The new camera is referenced before the old one is released. This way, setting the same camera
// again cannot drop its last reference.
void OcclusionRasterClass::Set_Camera(CameraObjClass* camera) {
    if (camera != nullptr) {
        camera->Add_Ref();
    }
    if (Camera != nullptr) {
        Camera->Release_Ref();
    }
    Camera = camera;
    Update_Combined_Transform();
}

// The caller owns the added reference and must release it. Peek_Camera adds no reference.
CameraObjClass* OcclusionRasterClass::Get_Camera() const {
    if (Camera != nullptr) {
        Camera->Add_Ref();
    }
    return Camera;
}

// Without a camera the view is the identity, so the combined transform equals the model transform.
void OcclusionRasterClass::Update_Combined_Transform() {
    Mat34Class view = Mat34Class::IDENTITY;
    if (Camera != nullptr) {
        Camera->Copy_View_Matrix(view);
    }
    CombinedTransform = Mat34Class::Product(view, ModelTransform);
}

// Recomputed on every call, so the result reflects the camera's view as it is now, not as it was
// when the camera was set.
const Mat34Class& OcclusionRasterClass::Get_Combined_Transform() {
    Update_Combined_Transform();
    return CombinedTransform;
}

// Returns null when the capacity cannot be reached; Render_Triangles then returns false.
Float3Class* OcclusionRasterClass::Reserve_Vertices(int count) {
    if (!Vertices.Ensure_Capacity(count)) {
        return nullptr;
    }
    return Vertices.Peek_Items();
}

bool OcclusionRasterClass::Render_Triangles(const Float3Class* positions, int vertex_count,
                                            const uint16_t* triangles, int triangle_count,
                                            const CenterBoxClass& world_box) {
    if (Camera == nullptr || positions == nullptr || triangles == nullptr || vertex_count <= 0 ||
        triangle_count <= 0) {
        return false;
    }
    // The frustum is refreshed before classifying. A SIDE_BACK result sets inside, which takes the
    // path without clipping.
    Camera->Update_Frustum();
    const bool inside = ShapeTestClass::Classify(Camera->Get_Frustum(), world_box) == SIDE_BACK;
    Update_Combined_Transform();
    Float3Class* points = Reserve_Vertices(vertex_count);
    if (points == nullptr) {
        return false;
    }
    // The points are now in camera space. They are projected here only on the inside path;
    // otherwise each triangle is clipped first and projected afterwards.
    ArrayMathClass::Transform_Points(points, positions, CombinedTransform, vertex_count);
    if (inside) {
        // No triangle needs clipping: every point is projected once.
        for (int i = 0; i < vertex_count; ++i) {
            Project_In_Place(*Camera, points[i]);
        }
    }
    // In test mode the loop stops at the first triangle that finds a pixel. In write mode every
    // triangle is drawn.
    const bool test = Buffer.Mode != IdDepthBufferClass::WRITE_MODE;
    bool result = false;
    for (int t = 0; t < triangle_count; ++t) {
        const uint16_t* tri = triangles + 3 * t;
        if (!Indices_In_Range(tri, vertex_count)) {
            continue;
        }
        const Float3Class& a = points[tri[0]];
        const Float3Class& b = points[tri[1]];
        const Float3Class& c = points[tri[2]];
        result |= inside ? Buffer.Render_Triangle(a, b, c) : Render_Clipped_Triangle(a, b, c);
        if (test && result) {
            return true;
        }
    }
    return result;
}

bool OcclusionRasterClass::Render_Clipped_Triangle(const Float3Class& a, const Float3Class& b,
                                                   const Float3Class& c) {
    // Clipping happens in view space, on the camera-space points that Render_Triangles passes in.
    const ViewVolumeClass& volume = Camera->Get_View_Space_Frustum();
    PodGrowArrayClass<Float3Class>& first = Clip_Buffer(0);
    PodGrowArrayClass<Float3Class>& second = Clip_Buffer(1);
    first.Remove_All();
    first.Add(a);
    first.Add(b);
    first.Add(c);
    // Clips against six planes in pairs, alternating buffers. Plane 2i clips first into second,
    // then plane 2i+1 clips second back into first, so the result always ends up in first.
    for (int i = 0; i < 3; ++i) {
        Clip_Polygon_To_Plane(first, volume.Planes[2 * i], second);
        Clip_Polygon_To_Plane(second, volume.Planes[2 * i + 1], first);
    }
    // The count after clipping can be zero. Projection only happens now, once every point lies
    // inside the volume.
    const int count = first.Get_Count();
    for (int i = 0; i < count; ++i) {
        Project_In_Place(*Camera, first[i]);
    }
    const bool test = Buffer.Mode != IdDepthBufferClass::WRITE_MODE;
    bool result = false;
    // Draws a fan around first[0]. For example, five points give triangles (0,1,2), (0,2,3) and
    // (0,3,4); fewer than three points give none.
    for (int k = 1; k + 1 < count; ++k) {
        result |= Buffer.Render_Triangle(first[0], first[k], first[k + 1]);
        if (test && result) {
            return true;
        }
    }
    return result;
}
