// The camera: its default view, the view-plane setters, projection and its near and far limits,
// and that what it sends the device projects points where Project says.
#include "../scene_fixture.h"
#include "engine/objects/camera.h"
#include "math/matrix/mat44.h"

#include <cmath>

namespace scenetest {
namespace {

constexpr float PI = 3.14159265f;

// The default horizontal field of view is 0.87266463 radians (50 degrees). The view plane's
// half-width at distance 1 is tan(0.436) = 0.46630767, its half-height is that times 3/4 =
// 0.34973073, and projection[0].x is the reciprocal 1 / 0.46630767 = 2.1445069.
TEST(Camera, DefaultViewPlaneAndProjection) {
    CameraObjClass camera;
    Float2Class min;
    Float2Class max;
    camera.Get_View_Plane(min, max);
    EXPECT_FLOAT_EQ(min.x, -0.46630767f);
    EXPECT_FLOAT_EQ(min.y, -0.34973073f);
    EXPECT_FLOAT_EQ(max.x, 0.46630767f);
    EXPECT_FLOAT_EQ(max.y, 0.34973073f);
    EXPECT_FLOAT_EQ(camera.Get_Horizontal_FOV(), 0.87266463f);
    Mat44Class projection;
    camera.Get_Projection_Matrix(projection);
    EXPECT_FLOAT_EQ(projection[0].x, 2.1445069f);
    EXPECT_EQ(camera.Get_Class_Id(), RenderObjectClass::CLASSID_CAMERA);
    BallClass sphere;
    camera.Get_Local_Bounding_Sphere(sphere);
    EXPECT_FLOAT_EQ(sphere.Radius, 1000.0f);
}

TEST(Camera, FieldOfViewSetters) {
    struct Case {
        float horizontal;
        float vertical;
        float aspect;
    };
    // A negative vertical angle leaves the default 4:3 aspect and sets only the horizontal angle.
    // Equal angles of PI/2 give a square view plane, aspect 1.
    const Case cases[] = {{PI / 2, -1.0f, 4.0f / 3.0f}, {PI / 2, PI / 2, 1.0f}};
    for (const Case& c : cases) {
        CameraObjClass camera;
        camera.Set_View_Plane(c.horizontal, c.vertical);
        EXPECT_FLOAT_EQ(camera.Get_Aspect_Ratio(), c.aspect);
        EXPECT_NEAR(camera.Get_Horizontal_FOV(), c.horizontal, 1e-5f);
    }
    CameraObjClass camera;
    // Aspect is width over height, so at 2 the view plane's half-height is half its half-width.
    camera.Set_Aspect_Ratio(2.0f);
    Float2Class min;
    Float2Class max;
    camera.Get_View_Plane(min, max);
    EXPECT_FLOAT_EQ(max.y, max.x / 2.0f);
}

TEST(Camera, ProjectLimitsAtTheNearAndFarPlanes) {
    CameraObjClass camera;
    camera.Set_Clip_Planes(1.0f, 100.0f);
    Float3Class out;
    // The camera sits at the origin looking down -Z.
    EXPECT_NE(camera.Project(out, Float3Class(0, 0, -1.0f)), CameraObjClass::OUTSIDE_NEAR_CLIP);
    // With the near plane at 1, a point at depth 0.99995 lies just short of it, so Project reports
    // the near clip and out.x reads 0 rather than a projected value.
    EXPECT_EQ(camera.Project(out, Float3Class(0.1f, 0, -0.99995f)),
              CameraObjClass::OUTSIDE_NEAR_CLIP);
    EXPECT_EQ(out.x, 0.0f);
    // Project_Camera_Space does not report the near clip for the same coordinates.
    EXPECT_EQ(camera.Project_Camera_Space(out, Float3Class(0.1f, 0, -0.99995f)),
              CameraObjClass::INSIDE_FRUSTUM);
    // A point behind the camera, at positive z, also counts as outside the near plane.
    EXPECT_EQ(camera.Project(out, Float3Class(0, 0, 5.0f)), CameraObjClass::OUTSIDE_NEAR_CLIP);
    EXPECT_EQ(camera.Project(out, Float3Class(0, 0, -101.0f)), CameraObjClass::OUTSIDE_FAR_CLIP);
    // At depth 10 the view plane reaches x = 0.466 * 10 = 4.66, so x = 50 falls outside the side
    // planes.
    EXPECT_EQ(camera.Project(out, Float3Class(50, 0, -10.0f)), CameraObjClass::OUTSIDE_FRUSTUM);
    EXPECT_EQ(camera.Project(out, Float3Class(0, 0, -10.0f)), CameraObjClass::INSIDE_FRUSTUM);
    EXPECT_NEAR(out.x, 0.0f, 1e-6f);
}

// Rows 2 and 3 of the matrix give clip z and w for a view-space point (0, 0, z, 1). Dividing them
// must give 0 at the near plane z = -2 and 1 at the far plane z = -50.
TEST(Camera, D3DProjectionMapsNearToZeroAndFarToOne) {
    CameraObjClass camera;
    camera.Set_Clip_Planes(2.0f, 50.0f);
    Mat44Class m;
    camera.Get_D3D_Projection_Matrix(m);
    for (const float z : {-2.0f, -50.0f}) {
        const float depth = m[2].z * z + m[2].w;
        const float w = m[3].z * z + m[3].w;
        EXPECT_NEAR(depth / w, z == -2.0f ? 0.0f : 1.0f, 1e-5f) << z;
    }
}

TEST(Camera, TransformChangesRebuildTheCaches) {
    CameraObjClass camera;
    Float3Class view;
    camera.Transform_To_View(view, Float3Class(0, 0, -5));
    EXPECT_FLOAT_EQ(view.z, -5.0f);
    // Moving the camera to z = 5 must rebuild the cached view transform, so the same world point
    // now lies 10 units in front.
    camera.Set_Position(Float3Class(0, 0, 5));
    camera.Transform_To_View(view, Float3Class(0, 0, -5));
    EXPECT_FLOAT_EQ(view.z, -10.0f);
    Float3Class world;
    // The centre of the view plane unprojects to the point one unit in front of the camera at z =
    // 5.
    camera.Un_Project(world, Float2Class(0, 0));
    EXPECT_FLOAT_EQ(world.z, 4.0f);
    // Clone returns a new reference whose view transform already reflects the moved camera;
    // Release_Ref drops that reference.
    CameraObjClass* copy = static_cast<CameraObjClass*>(camera.Clone());
    copy->Transform_To_View(view, Float3Class(0, 0, -5));
    EXPECT_FLOAT_EQ(view.z, -10.0f);
    copy->Release_Ref();
}

TEST(Camera, ScreenSizeOfASphereIsZeroAtItsCentre) {
    CameraObjClass camera;
    RenderObjectClass object;
    object.Set_Position(Float3Class(0, 0, -10));
    const float size = object.Get_Screen_Size(camera);
    // Radius 1 at distance 10 over a view plane 0.93 by 0.70 wide.
    const float r = 0.1f;
    // The sphere's radius of 1 at distance 10 projects to radius 0.1 on the view plane. Its area,
    // PI * 0.01, divided by the view plane's area, 0.9326 * 0.6995, gives about 0.048.
    EXPECT_NEAR(size, r * r * (1.0f / 0.69946146f) * (1.0f / 0.93261534f) * PI, 1e-4f);
    // With the camera at the sphere's centre, the reported size is exactly 0.
    camera.Set_Position(Float3Class(0, 0, -10));
    EXPECT_EQ(object.Get_Screen_Size(camera), 0.0f);
}

class CameraDeviceTest : public SceneTest {
protected:
    void SetUp() override { Start(false); }
};

TEST_F(CameraDeviceTest, ApplySendsWhatProjectComputes) {
    // The camera is both rotated and translated, so a view matrix that dropped either part would
    // fail the comparison below.
    Mat34Class transform = Mat34Class::IDENTITY;
    transform.Rotate_X(0.3f);
    transform.Set_Translation(Float3Class(1, -2, 6));
    Camera->Set_Transform(transform);
    Camera->Apply();
    Mat44Class view;
    Mat44Class projection;
    DX8Wrapper::Get_Transform(D3DTS_VIEW, view);
    DX8Wrapper::Get_Projection_Transform(projection);
    for (const Float3Class& p :
         {Float3Class(0, 0, 0), Float3Class(1.5f, -0.5f, -3.0f), Float3Class(-2, 1, 2)}) {
        Float3Class expected;
        // Each sample point must lie beyond the near plane before its projection is compared.
        ASSERT_NE(Camera->Project(expected, p), CameraObjClass::OUTSIDE_NEAR_CLIP);
        // The device's view x projection of the point, divided by w.
        float v[4] = {0, 0, 0, 0};
        const float in[4] = {p.x, p.y, p.z, 1.0f};
        for (int r = 0; r < 4; ++r) {
            // The matrices are stored by rows, so each output component is a row dotted with the
            // column vector (x, y, z, 1). The view matrix is applied first, then the projection.
            v[r] = view[r].x * in[0] + view[r].y * in[1] + view[r].z * in[2] + view[r].w * in[3];
        }
        float h[4] = {0, 0, 0, 0};
        for (int r = 0; r < 4; ++r) {
            h[r] = projection[r].x * v[0] + projection[r].y * v[1] + projection[r].z * v[2] +
                   projection[r].w * v[3];
        }
        EXPECT_NEAR(h[0] / h[3], expected.x, 1e-4f);
        EXPECT_NEAR(h[1] / h[3], expected.y, 1e-4f);
        // The device's depth runs 0..1 where Project's runs -1..1.
        EXPECT_NEAR(h[2] / h[3] * 2.0f - 1.0f, expected.z, 1e-3f);
    }
    // Apply also sets the device viewport to the whole view.
    D3DVIEWPORT8 viewport{};
    DX8Wrapper::Peek_D3D_Device()->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, DWORD(VIEW_WIDTH));
    EXPECT_EQ(viewport.Height, DWORD(VIEW_HEIGHT));
}

TEST_F(CameraDeviceTest, ScreenToWorldFollowsTheViewPlane) {
    Float3Class world;
    // The screen centre maps to a point on the view axis, here at world z = 9.
    Camera->Screen_To_World(Float2Class(VIEW_WIDTH / 2.0f, VIEW_HEIGHT / 2.0f), world);
    EXPECT_NEAR(world.x, 0.0f, 1e-5f);
    EXPECT_NEAR(world.z, 9.0f, 1e-5f);
    Float3Class top_left;
    // Screen y grows downwards, so pixel (0, 0) maps to the view plane's left edge and its top
    // edge, where y is positive.
    Camera->Screen_To_View_Plane(Float2Class(0, 0), top_left);
    EXPECT_FLOAT_EQ(top_left.x, -0.46630767f);
    EXPECT_FLOAT_EQ(top_left.y, 0.34973073f);
}

} // namespace
} // namespace scenetest
