// Set-up of the view frustum from a camera.

#include "math/shapes/view_volume.h"

namespace {

// The plane through a with normal e1 x e2, normalised; a degenerate normal gives z = 0.
PlaneEqClass Plane_From(const Float3Class& a, const Float3Class& e1, const Float3Class& e2) {
    Float3Class n = Float3Class::Cross_Product(e1, e2);
    // Normalize leaves a zero vector unchanged, so without this test the plane would get a zero
    // normal.
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) {
        return PlaneEqClass(Float3Class(0, 0, 1), 0.0f);
    }
    n.Normalize();
    // D is n·a, so a lies on the plane.
    return PlaneEqClass(n, Float3Class::Dot_Product(n, a));
}

} // namespace

void ViewVolumeClass::Init(const Mat34Class& camera, const Float2Class& viewport_min,
                           const Float2Class& viewport_max, float znear, float zfar) {
    Camera = camera;
    // Positive distances are flipped to -Z; mixed signs pass unchanged.
    if (znear > 0.0f && zfar > 0.0f) {
        znear = -znear;
        zfar = -zfar;
    }

    // Viewport corners in the order (min x, max y), (max x, max y), (min x, min y), (max x, min
    // y); near corner k and far corner k + 4 share one.
    const Float2Class vp[4] = {
        Float2Class(viewport_min.x, viewport_max.y), Float2Class(viewport_max.x, viewport_max.y),
        Float2Class(viewport_min.x, viewport_min.y), Float2Class(viewport_max.x, viewport_min.y)};
    for (int k = 0; k < 4; ++k) {
        // Viewport coordinates are scaled by depth: znear -1 and viewport corner (0.5, 0.5) give
        // camera point (-0.5, -0.5, -1) before the camera transform.
        Corners[k] = camera.Transform_Point(Float3Class(znear * vp[k].x, znear * vp[k].y, znear));
        Corners[k + 4] = camera.Transform_Point(Float3Class(zfar * vp[k].x, zfar * vp[k].y, zfar));
    }

    const Float3Class* c = Corners;
    // The order of the two edges in each cross product sets which side of that plane is the front.
    Planes[0] = Plane_From(c[0], c[3] - c[0], c[1] - c[0]);
    Planes[1] = Plane_From(c[0], c[5] - c[0], c[4] - c[0]);
    Planes[2] = Plane_From(c[0], c[6] - c[0], c[2] - c[0]);
    Planes[3] = Plane_From(c[2], c[7] - c[2], c[3] - c[2]);
    Planes[4] = Plane_From(c[1], c[7] - c[1], c[5] - c[1]);
    Planes[5] = Plane_From(c[4], c[7] - c[4], c[6] - c[4]);

    // Seeded from corner 0 and grown by the other seven.
    Bounds_Min = c[0];
    Bounds_Max = c[0];
    for (int k = 1; k < 8; ++k) {
        for (int i = 0; i < 3; ++i) {
            if (c[k][i] < Bounds_Min[i]) {
                Bounds_Min[i] = c[k][i];
            }
            if (c[k][i] > Bounds_Max[i]) {
                Bounds_Max[i] = c[k][i];
            }
        }
    }
}
