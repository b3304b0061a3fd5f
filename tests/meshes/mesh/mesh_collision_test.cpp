// Collision queries of a placed mesh against a loop over its triangles carried into world space,
// and the mask, hidden and start-inside rules, hit objects and camera-facing models.

#include "mesh_object_fixture.h"

#include "math/collision/box_triangle_overlap.h"
#include "math/collision/segment_tests.h"
#include "math/matrix/mat33.h"
#include "math/quaternion/quat.h"

#include <random>

using namespace meshobject;
using namespace meshmodel;
using namespace meshtest;

namespace {

constexpr uint32_t COLLIDES = 0x10; // header collision bit 4: type bit 1 (2)
constexpr int32_t MASK = 2;

// The fixture adds nothing; the tests use the model fixture's setup.
class MeshCollisionTest : public MeshModelTest {};

// Loads a mesh object from a file that holds only the given geometry.
Mesh* Geometry_Mesh(const MeshDesc& desc) {
    return Load_Mesh_Object(Mesh_File([&](ModelWriter& w) { w.Geometry(desc); }));
}

// Transforms whose rotation entries are 0 and +-1 and whose translations are whole numbers, so
// that a query carried into object space lands on the same triangles (fractions round a little).
std::vector<Mat34Class> Exact_Placements() {
    // Four placements: the identity and three turns, moved by (shift, -2·shift, 3) with shift 0,
    // 5, 10 and 15.
    std::vector<Mat34Class> out;
    const Mat34Class* turns[] = {&Mat34Class::IDENTITY, &Mat34Class::ROTATE_Z90,
                                 &Mat34Class::ROTATE_X180, &Mat34Class::ROTATE_Y270};
    float shift = 0.0f;
    for (const Mat34Class* turn : turns) {
        Mat34Class m = *turn;
        m.Set_Translation(Float3Class(shift, -2.0f * shift, 3.0f));
        out.push_back(m);
        shift += 5.0f;
    }
    return out;
}

// The same vertices moved by the placement, so the queries below can be tested against the oracle
// triangles as they are.
std::vector<OracleTri> World_Triangles(const MeshDesc& desc, const Mat34Class& m) {
    MeshDesc world = desc;
    for (Float3Class& v : world.Vertices) {
        v = m.Transform_Point(v);
    }
    return Oracle_Triangles(world);
}

TEST_F(MeshCollisionTest, RaysAndBoxOverlapsAgreeWithTheWorldSpaceTriangles) {
    // The fixed seed makes the soup and the queries the same on every run.
    std::mt19937 rng(2024);
    MeshDesc desc = Random_Soup(rng, 80, 6.0f, 1.5f);
    // The attributes carry the collision bit that MASK selects.
    desc.Attributes = COLLIDES;
    MeshRef mesh(Geometry_Mesh(desc));
    int hits = 0;
    int overlaps = 0;
    for (const Mat34Class& placement : Exact_Placements()) {
        mesh->Set_Transform(placement);
        const std::vector<OracleTri> tris = World_Triangles(desc, placement);
        const Float3Class centre = placement.Get_Translation();
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(round);
            SweepHitStruct hit;
            // A contact is requested so it can be checked against the point on the segment at the
            // hit fraction.
            hit.Compute_Contact = true;
            // Both ends lie within 9 of the placement's translation, so segments cross the soup,
            // start in it or miss it.
            SegmentSweepTestClass ray{
                &hit, MASK, nullptr,
                SegmentClass(centre + Random_Point(rng, 9.0f), centre + Random_Point(rng, 9.0f)),
                0};
            SweepHitStruct expected;
            bool expected_hit = false;
            for (const OracleTri& t : tris) {
                // Sweep comes first so every triangle is tested; with expected_hit first, the loop
                // would stop at the first hit and could miss a nearer one.
                expected_hit =
                    ShapeTestClass::Sweep(ray.Segment, t.Ref(), expected) || expected_hit;
            }
            ASSERT_EQ(mesh->Cast_Ray(ray), expected_hit);
            // The fractions are compared on misses too, since both keep their starting value.
            EXPECT_NEAR(hit.Fraction, expected.Fraction, 1e-5f);
            if (expected_hit) {
                ++hits;
                EXPECT_EQ(ray.Hit_Object, mesh.Get());
                EXPECT_NEAR(hit.Normal.x, expected.Normal.x, 1e-5f);
                EXPECT_NEAR(hit.Normal.y, expected.Normal.y, 1e-5f);
                EXPECT_NEAR(hit.Normal.z, expected.Normal.z, 1e-5f);
                const Float3Class contact = ray.Segment.P0 + ray.Segment.D * hit.Fraction;
                // Only x and z of the contact are checked, and to the looser 1e-3.
                EXPECT_NEAR(hit.Contact_Point.x, contact.x, 1e-3f);
                EXPECT_NEAR(hit.Contact_Point.z, contact.z, 1e-3f);
            } else {
                EXPECT_EQ(ray.Hit_Object, nullptr);
            }

            // A box with half sizes 0.5, 1 and 0.25 placed within 7 of the centre; the oriented
            // test uses the same box with an identity basis, so both must give the oracle's
            // answer.
            const CenterBoxClass box(centre + Random_Point(rng, 7.0f),
                                     Float3Class(0.5f, 1.0f, 0.25f));
            bool touches = false;
            for (const OracleTri& t : tris) {
                touches = touches || ShapeTestClass::Intersects(box, t.Ref());
            }
            CenterBoxIntersectTestClass axis_test{MASK, box};
            EXPECT_EQ(mesh->Intersect_Axis_Box(axis_test), touches);
            OrientedBoxIntersectTestClass oriented_test{
                MASK, OrientedBoxClass(Mat33Class::IDENTITY, box.Center, box.Extent)};
            EXPECT_EQ(mesh->Intersect_Oriented_Box(oriented_test), touches);
            overlaps += touches ? 1 : 0;
        }
    }
    // The scenes are not all misses.
    EXPECT_GT(hits, 10);
    EXPECT_GT(overlaps, 10);
}

TEST_F(MeshCollisionTest, MovingBoxesHitAndTurnTheirNormalsBackIntoTheWorld) {
    MeshDesc desc = Closed_Cube(2, 1.0f);
    desc.Attributes = COLLIDES;
    MeshRef mesh(Geometry_Mesh(desc));
    Mat34Class m;
    // The cube is turned 0.6 radians about Z and moved to x = 10, so its faces are not aligned
    // with the world axes.
    m.Set_Rotation_Translation(QuatClass::Set_Axis_Angle(Float3Class(0, 0, 1), 0.6f),
                               Float3Class(10, 0, 0));
    mesh->Set_Transform(m);

    // A box moving along -X onto the cube's face that looks along the turned +X axis.
    const Float3Class face_normal = m.Rotate_Direction(Float3Class(1, 0, 0));
    // The box starts 4 out along the turned x axis and moves 6 back toward the cube; the
    // world-aligned box does not lie parallel to the turned face, so only a range around 2.9/6 ≈
    // 0.483 is required of it.
    const Float3Class start = m.Transform_Point(Float3Class(4, 0, 0));
    const Float3Class move = -face_normal * 6.0f;

    SweepHitStruct axis_hit;
    CenterBoxSweepTestClass axis_test(CenterBoxClass(start, Float3Class(0.1f, 0.1f, 0.1f)), move,
                                      &axis_hit, MASK);
    ASSERT_TRUE(mesh->Cast_Axis_Box(axis_test));
    EXPECT_EQ(axis_test.Hit_Object, mesh.Get());
    EXPECT_GT(axis_hit.Fraction, 0.4f);
    EXPECT_LT(axis_hit.Fraction, 0.5f);

    SweepHitStruct oriented_hit;
    oriented_hit.Compute_Contact = true;
    // The oriented box takes the placement's rotation, so its face lies parallel to the cube's and
    // the fraction is exact.
    Mat33Class basis(m);
    OrientedBoxSweepTestClass oriented_test(
        OrientedBoxClass(basis, start, Float3Class(0.1f, 0.1f, 0.1f)), move, &oriented_hit, MASK);
    ASSERT_TRUE(mesh->Cast_Oriented_Box(oriented_test));
    EXPECT_EQ(oriented_test.Hit_Object, mesh.Get());
    // The box's face meets the cube's face: 4 - 1 - 0.1 of the way of 6.
    EXPECT_NEAR(oriented_hit.Fraction, 2.9f / 6.0f, 1e-4f);
    EXPECT_NEAR(oriented_hit.Normal.x, face_normal.x, 1e-4f);
    EXPECT_NEAR(oriented_hit.Normal.y, face_normal.y, 1e-4f);
}

TEST_F(MeshCollisionTest, MaskHiddenAndStartInsideRules) {
    MeshDesc desc = Closed_Cube(1, 1.0f);
    desc.Attributes = COLLIDES;
    MeshRef mesh(Geometry_Mesh(desc));
    mesh->Set_Transform(Mat34Class::IDENTITY);

    struct Case {
        const char* Name;
        int32_t Mask;
        bool Anim_Hidden;
        bool Start_Inside;
        bool Ray;
        bool Box;
        bool Overlap;
    };
    const Case cases[] = {
        {"plain", MASK, false, false, true, true, true},
        {"other mask", 4, false, false, false, false, false},
        // Hidden by animation: rays pass, boxes still hit.
        {"animation hidden", MASK, true, false, false, true, true},
        // A sweep that already started inside something asks no further; overlaps still do.
        {"start inside", MASK, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case sets the hidden flag itself, so no case inherits it from the one before.
        mesh->Set_Anim_Hidden(c.Anim_Hidden);
        SweepHitStruct ray_hit;
        ray_hit.Start_Inside = c.Start_Inside;
        SegmentSweepTestClass ray{
            &ray_hit, c.Mask, nullptr,
            SegmentClass(Float3Class(0.2f, 0.3f, 5), Float3Class(0.2f, 0.3f, 0)), 0};
        EXPECT_EQ(mesh->Cast_Ray(ray), c.Ray);

        SweepHitStruct box_hit;
        box_hit.Start_Inside = c.Start_Inside;
        CenterBoxSweepTestClass box(
            CenterBoxClass(Float3Class(0, 0, 5), Float3Class(0.2f, 0.2f, 0.2f)),
            Float3Class(0, 0, -5), &box_hit, c.Mask);
        // The axis box sweep and the oriented box sweep share one expected column.
        EXPECT_EQ(mesh->Cast_Axis_Box(box), c.Box);

        SweepHitStruct oriented_hit;
        oriented_hit.Start_Inside = c.Start_Inside;
        OrientedBoxSweepTestClass oriented(OrientedBoxClass(Mat33Class::IDENTITY,
                                                            Float3Class(0, 0, 5),
                                                            Float3Class(0.2f, 0.2f, 0.2f)),
                                           Float3Class(0, 0, -5), &oriented_hit, c.Mask);
        EXPECT_EQ(mesh->Cast_Oriented_Box(oriented), c.Box);

        CenterBoxIntersectTestClass overlap{
            c.Mask, CenterBoxClass(Float3Class(1, 0, 0), Float3Class(0.3f, 0.3f, 0.3f))};
        EXPECT_EQ(mesh->Intersect_Axis_Box(overlap), c.Overlap);
    }
}

TEST_F(MeshCollisionTest, ContainsPointIsAskedInObjectSpace) {
    MeshRef mesh(Geometry_Mesh(Closed_Cube(2, 1.0f)));
    Mat34Class m;
    // 0.7853982 is a 45° turn, and the cube is raised to z = 20.
    m.Set_Rotation_Translation(QuatClass::Set_Axis_Angle(Float3Class(0, 0, 1), 0.7853982f),
                               Float3Class(0, 0, 20));
    mesh->Set_Transform(m);
    // Along the turned x axis the cube reaches 1; along the world x axis, sqrt 2.
    EXPECT_TRUE(mesh->Contains_Point(Float3Class(0.1f, 0.2f, 20.3f)));
    // Turned back by 45°, (1.3, 0.05) lies at about (0.955, -0.884) in object space, which is
    // inside; (1.5, 0.05) lies at about (1.096, -1.025), which is outside.
    EXPECT_TRUE(mesh->Contains_Point(Float3Class(1.3f, 0.05f, 20.1f)));
    EXPECT_FALSE(mesh->Contains_Point(Float3Class(1.5f, 0.05f, 20.1f)));
    EXPECT_FALSE(mesh->Contains_Point(Float3Class(0, 0, 0)));
}

TEST_F(MeshCollisionTest, CameraFacingModelsTurnTowardsTheRay) {
    // A square in the object's YZ plane: it faces along the object's X axis.
    MeshDesc desc;
    desc.Attributes = COLLIDES;
    desc.Vertices = {Float3Class(0, -1, -1), Float3Class(0, 1, -1), Float3Class(0, 1, 1),
                     Float3Class(0, -1, 1)};
    desc.Triangles = {Tri{{0, 1, 2}, 0}, Tri{{0, 2, 3}, 0}};
    MeshRef mesh(Geometry_Mesh(desc));
    Mat34Class m = Mat34Class::IDENTITY;
    // Placed at x = 5 with no turn, the square lies in the world plane x = 5, and the ray below
    // runs inside that plane.
    m.Set_Translation(Float3Class(5, 0, 0));
    mesh->Set_Transform(m);

    // Straight down the world Z axis, in the square's plane as placed: no hit.
    const SegmentClass down(Float3Class(5, 0.2f, 10), Float3Class(5, 0.2f, -10));
    struct Case {
        uint32_t Flag;
        bool Hit;
        float Fraction;
    };
    // A miss keeps Fraction at 1; ALIGN_TO_VIEW turns the square to face the ray, so it is hit at
    // z = 0, halfway along the 20-long segment.
    const Case cases[] = {
        {0, false, 1.0f},
        {MeshShapeClass::ALIGN_TO_VIEW, true, 0.5f},
        // Turned towards the ray's start point: very nearly the same plane.
        {MeshShapeClass::POINT_AT_VIEWER, true, 0.5002f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Flag);
        // The flag is set before the ray and cleared after it, so each case runs with only its own
        // flag on.
        Mesh::Set_Model_Flags(mesh.Get(), c.Flag, true);
        SweepHitStruct hit;
        SegmentSweepTestClass ray{&hit, MASK, nullptr, down, 0};
        EXPECT_EQ(mesh->Cast_Ray(ray), c.Hit);
        EXPECT_NEAR(hit.Fraction, c.Fraction, 1e-4f);
        if (c.Hit) {
            // The normal comes back into world space, along the ray.
            EXPECT_NEAR(std::fabs(hit.Normal.z), 1.0f, 1e-3f);
        }
        Mesh::Set_Model_Flags(mesh.Get(), c.Flag, false);
    }
}

} // namespace
