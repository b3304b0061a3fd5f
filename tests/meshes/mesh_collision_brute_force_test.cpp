// Every collision query of the geometry, with and without its box tree, against a loop over all
// polygons on seeded random meshes: rays, moving axis and oriented boxes, box overlap, polygon
// gathering and point containment.

#include "mesh_test_support.h"

#include "math/matrix/mat33.h"
#include "math/quaternion/quat.h"

#include <gtest/gtest.h>

#include <set>

using namespace meshtest;

namespace {

// Seed drives both the soup and, through Check_Scene, the queries. Polygons, Range and Size go to
// Random_Soup.
struct SceneCase {
    unsigned Seed;
    int Polygons;
    float Range;
    float Size;
};

// Ranges from a single polygon to 1500, plus an empty scene (Polygons 0) that must build no tree
// and give no hits.
const SceneCase SCENES[] = {
    {1, 1, 5.0f, 3.0f},       {7, 4, 5.0f, 2.0f},         {42, 60, 10.0f, 2.0f},
    {1234, 400, 20.0f, 3.0f}, {99991, 1500, 30.0f, 2.0f}, {31337, 0, 5.0f, 1.0f},
};

// Hits found per kind of query, so that a scene whose queries all miss shows up.
struct Tally {
    int Ray = 0, Box = 0, Oriented = 0, Overlap = 0, Gathered = 0;
};

// A near-zero random axis is replaced by +Z before Normalize, so the division inside it never uses
// a length close to 0. The angle covers about a full turn, and each extent lies in [0.1, size].
OrientedBoxClass Random_Oriented_Box(std::mt19937& rng, float range, float size) {
    Float3Class axis = Random_Point(rng, 1.0f);
    if (axis.Length2() < 1e-4f) {
        axis.Set(0, 0, 1);
    }
    axis.Normalize();
    Mat33Class basis;
    basis.Set_Rotation(QuatClass::Set_Axis_Angle(axis, Uniform(rng, 0.0f, 6.28f)));
    const Float3Class extent(Uniform(rng, 0.1f, size), Uniform(rng, 0.1f, size),
                             Uniform(rng, 0.1f, size));
    return OrientedBoxClass(basis, Random_Point(rng, range), extent);
}

// A set drops order and duplicates. Duplicates are caught separately by comparing the raw count
// with the expected set's size.
std::set<uint32_t> As_Set(const PodGrowArrayClass<uint32_t>& list) {
    return std::set<uint32_t>(list.Peek_Items(), list.Peek_Items() + list.Get_Count());
}

// The query rng depends only on seed, so the loop shape and the tree shape face the same 60 rounds
// of queries. Fractions are compared exactly, not within a tolerance, so both paths must reach the
// same per-triangle result.
void Check_Scene(MeshShapeClass& shape, const MeshDesc& desc, unsigned seed, float range,
                 Tally& tally) {
    const std::vector<OracleTri> tris = Oracle_Triangles(desc);
    std::mt19937 rng(seed * 31u + 5u);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Ray.
        SegmentSweepTestClass ray{};
        SweepHitStruct ray_hit;
        ray.Result = &ray_hit;
        // Endpoints reach 1.5 times the scene range, so some segments start or end outside the
        // soup.
        ray.Segment.Set(Random_Point(rng, range * 1.5f), Random_Point(rng, range * 1.5f));
        const OracleHit ray_expected =
            Brute_Force_Sweep(tris, [&](const TriRefClass& t, SweepHitStruct& h) {
                return ShapeTestClass::Sweep(ray.Segment, t, h);
            });
        EXPECT_EQ(shape.Cast_Ray(ray), ray_expected.Hit);
        EXPECT_EQ(ray_hit.Fraction, ray_expected.Fraction);
        tally.Ray += ray_expected.Hit ? 1 : 0;

        // Moving axis-aligned box.
        SweepHitStruct box_hit;
        const CenterBoxClass box(
            Random_Point(rng, range),
            Float3Class(Uniform(rng, 0.1f, 2), Uniform(rng, 0.1f, 2), Uniform(rng, 0.1f, 2)));
        CenterBoxSweepTestClass box_test(box, Random_Point(rng, range * 0.5f), &box_hit, 1);
        const OracleHit box_expected =
            Brute_Force_Sweep(tris, [&](const TriRefClass& t, SweepHitStruct& h) {
                return ShapeTestClass::Sweep(box_test.Box, box_test.Move, t, h);
            });
        EXPECT_EQ(shape.Cast_Local_Axis_Box(box_test), box_expected.Hit);
        EXPECT_EQ(box_hit.Fraction, box_expected.Fraction);
        EXPECT_EQ(box_hit.Start_Inside, box_expected.Start_Inside);
        // Ray and box results are compared against the oracle, not against each other; the tally
        // only records how often the oracle itself hits.
        tally.Box += box_expected.Hit ? 1 : 0;

        // Moving oriented box.
        SweepHitStruct obox_hit;
        OrientedBoxSweepTestClass obox_test(Random_Oriented_Box(rng, range, 2.0f),
                                            Random_Point(rng, range * 0.5f), &obox_hit, 1);
        // The triangles do not move; only the box sweeps.
        const Float3Class still(0, 0, 0);
        const OracleHit obox_expected =
            Brute_Force_Sweep(tris, [&](const TriRefClass& t, SweepHitStruct& h) {
                return ShapeTestClass::Sweep(obox_test.Box, obox_test.Move, t, still, h);
            });
        EXPECT_EQ(shape.Cast_Oriented_Box(obox_test), obox_expected.Hit);
        EXPECT_EQ(obox_hit.Fraction, obox_expected.Fraction);
        tally.Oriented += obox_expected.Hit ? 1 : 0;

        // Overlap and gathering with one oriented box.
        OBBoxIntersectStruct overlap;
        // reach is the box's world half-size on each axis: the sum over its local axes k of
        // |Basis[a][k]| * Extent[k]. With an identity basis it equals Extent. Turned 45° about Z
        // with extents 1 and 1, the x reach is 0.707 + 0.707 ≈ 1.414.
        overlap.Box = Random_Oriented_Box(rng, range, range * 0.3f + 1.0f);
        Float3Class reach(0, 0, 0);
        for (int k = 0; k < 3; ++k) {
            for (int a = 0; a < 3; ++a) {
                reach[a] += std::fabs(overlap.Box.Basis[a][k]) * overlap.Box.Extent[k];
            }
        }
        overlap.Bounds = CenterBoxClass(overlap.Box.Center, reach);
        std::set<uint32_t> inside;
        std::set<uint32_t> inside_facing;
        // A polygon counts as front-facing when its normal points against this random direction
        // (dot product below 0).
        const Float3Class facing = Random_Point(rng, 1.0f);
        for (uint32_t i = 0; i < tris.size(); ++i) {
            if (ShapeTestClass::Intersects(overlap.Box, tris[i].Ref())) {
                inside.insert(i);
                if (Float3Class::Dot_Product(tris[i].N, facing) < 0.0f) {
                    inside_facing.insert(i);
                }
            }
        }
        EXPECT_EQ(shape.Intersect_Oriented_Box(overlap), !inside.empty());
        PodGrowArrayClass<uint32_t> gathered;
        shape.Collect_Polygons_In_Box(overlap.Box, gathered);
        // Equal sizes between the raw list and the expected set mean no polygon was gathered
        // twice.
        EXPECT_EQ(gathered.Get_Count(), static_cast<int>(inside.size())) << "a polygon twice";
        EXPECT_EQ(As_Set(gathered), inside);
        PodGrowArrayClass<uint32_t> gathered_facing;
        shape.Collect_Front_Facing_Polygons_In_Box(overlap.Box, facing, gathered_facing);
        EXPECT_EQ(As_Set(gathered_facing), inside_facing);
        tally.Overlap += inside.empty() ? 0 : 1;
        tally.Gathered += static_cast<int>(inside.size());
    }
}

class MeshCollisionBruteForce : public ::testing::TestWithParam<SceneCase> {};

TEST_P(MeshCollisionBruteForce, QueriesWithAndWithoutTreeMatchEveryPolygon) {
    const SceneCase scene = GetParam();
    std::mt19937 rng(scene.Seed);
    const MeshDesc desc = Random_Soup(rng, scene.Polygons, scene.Range, scene.Size);
    MeshShapeClass loop_shape;
    Fill_Shape(loop_shape, desc);
    MeshShapeClass tree_shape;
    Fill_Shape(tree_shape, desc);
    tree_shape.Generate_Box_Tree();
    // A tree is built only when there is at least one polygon.
    ASSERT_EQ(tree_shape.Peek_Box_Tree() != nullptr, scene.Polygons > 0);

    Tally loop_tally;
    Tally tree_tally;
    {
        SCOPED_TRACE("polygon loop");
        Check_Scene(loop_shape, desc, scene.Seed, scene.Range, loop_tally);
    }
    {
        SCOPED_TRACE("box tree");
        Check_Scene(tree_shape, desc, scene.Seed, scene.Range, tree_tally);
    }
    // Only the scenes with at least 60 polygons (seeds 42, 1234 and 99991) are required to produce
    // hits.
    if (scene.Polygons >= 60) {
        // The scenes are dense enough that each kind of query hits some of the time.
        EXPECT_GT(tree_tally.Ray, 0);
        EXPECT_GT(tree_tally.Box, 0);
        EXPECT_GT(tree_tally.Oriented, 0);
        EXPECT_GT(tree_tally.Overlap, 0);
    }
    // With no polygons every query must miss, so all four tallies sum to 0.
    if (scene.Polygons == 0) {
        EXPECT_EQ(tree_tally.Ray + tree_tally.Box + tree_tally.Oriented + tree_tally.Overlap, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, MeshCollisionBruteForce, ::testing::ValuesIn(SCENES));

TEST(MeshContainment, ClosedCubeWithAndWithoutTreeMatchesTheSolid) {
    // Judging by the solid test below, this cube spans -2..2 on each axis, while the sample points
    // reach up to 3, so many fall outside.
    const MeshDesc desc = Closed_Cube(6, 2.0f);
    MeshShapeClass loop_shape;
    Fill_Shape(loop_shape, desc);
    MeshShapeClass tree_shape;
    Fill_Shape(tree_shape, desc);
    tree_shape.Generate_Box_Tree();
    std::mt19937 rng(77);
    int inside = 0;
    for (int i = 0; i < 400; ++i) {
        Float3Class p = Random_Point(rng, 3.0f);
        // Keep away from the faces, where the answer is the surface rule, not the solid.
        bool near_face = false;
        for (int a = 0; a < 3; ++a) {
            // Skips any point within 0.01 of the planes |x|, |y| or |z| = 2. This also skips some
            // points outside the cube that lie on those planes extended.
            near_face = near_face || std::fabs(std::fabs(p[a]) - 2.0f) < 0.01f;
        }
        if (near_face) {
            continue;
        }
        const bool solid = std::fabs(p.x) < 2 && std::fabs(p.y) < 2 && std::fabs(p.z) < 2;
        inside += solid ? 1 : 0;
        EXPECT_EQ(loop_shape.Contains_Point(p), solid) << p.x << " " << p.y << " " << p.z;
        EXPECT_EQ(tree_shape.Contains_Point(p), solid) << p.x << " " << p.y << " " << p.z;
    }
    // Makes sure enough samples landed inside for the inside answer to be exercised.
    EXPECT_GT(inside, 20);
}

// A random soup has no closed solid to compare with, so the polygon loop's answer serves as the
// reference for the tree.
TEST(MeshContainment, RandomSoupAgreesWithAndWithoutTree) {
    std::mt19937 rng(5);
    const MeshDesc desc = Random_Soup(rng, 300, 6.0f, 3.0f);
    MeshShapeClass loop_shape;
    Fill_Shape(loop_shape, desc);
    MeshShapeClass tree_shape;
    Fill_Shape(tree_shape, desc);
    tree_shape.Generate_Box_Tree();
    int contained = 0;
    for (int i = 0; i < 300; ++i) {
        const Float3Class p = Random_Point(rng, 7.0f);
        const bool expected = loop_shape.Contains_Point(p);
        contained += expected ? 1 : 0;
        EXPECT_EQ(tree_shape.Contains_Point(p), expected);
    }
    // The count must be strictly between 0 and 300, so both the true and the false answer are
    // compared.
    EXPECT_GT(contained, 0);
    EXPECT_LT(contained, 300);
}

} // namespace
