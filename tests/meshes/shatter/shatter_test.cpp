// Shatter: clip polygons and their splits, plane trees made from hierarchies, and whole meshes
// broken into run-time meshes that cover exactly the triangles they came from, placed where the
// mesh was, with their materials, coordinates and colours.

#include "shatter_fixture.h"

#include "device/textures/texture.h"
#include "meshes/lighting_material.h"
#include "meshes/mesh/mesh.h"
#include "meshes/model/material_list.h"
#include "meshes/shatter/shatter_tree.h"

#include <cstdlib>

using namespace shattertest;

namespace {

// Tests the shatter code at three levels: clip polygons and their splits, plane trees built from
// posed hierarchies, and whole meshes broken into run-time fragments. The helpers here build
// polygons from bare points, fan pieces into triangles and look for a point among a polygon's
// vertices, so their answers can go through the fixture's area-cover check. Tree tests load a
// hierarchy into the fixture's asset manager, pose it from an identity root and build
// ShatterNodeClass nodes that clip into one list per leaf. Mesh tests call MeshShatterClass::Init
// after loading trees, then shatter, read the static fragment list and release it; the fixture's
// TearDown shuts the system down and empties its clip pools.
ClipVertexClass At(float x, float y, float z) {
    ClipVertexClass v;
    v.Position = Float3Class(x, y, z);
    return v;
}

// Compute_Plane runs only once the outline is complete, so the plane that later splits and
// degeneracy checks read comes from all of its points.
ClipPolygonClass Polygon(std::initializer_list<Float3Class> points) {
    ClipPolygonClass polygon;
    for (const Float3Class& p : points) {
        polygon.Add_Vertex(At(p.x, p.y, p.z));
    }
    polygon.Compute_Plane();
    return polygon;
}

// The pieces as fan triangles.
std::vector<Triangle> Fans(const std::vector<ClipPolygonClass>& pieces) {
    std::vector<Triangle> out;
    for (const ClipPolygonClass& piece : pieces) {
        // A piece of n vertices gives n-2 triangles fanned from vertex 0; a square (0,1,2,3) gives
        // (0,1,2) and (0,2,3). This matches the area only for convex pieces, and a piece with
        // fewer than three vertices gives none.
        for (int i = 1; i + 1 < piece.Get_Vertex_Count(); ++i) {
            out.push_back({{piece.Vertex(0).Position, piece.Vertex(i).Position,
                            piece.Vertex(i + 1).Position}});
        }
    }
    return out;
}

bool Has_Point(const ClipPolygonClass& polygon, const Float3Class& p) {
    for (int i = 0; i < polygon.Get_Vertex_Count(); ++i) {
        // The match is within 1e-6, so a split must reproduce the given point itself, not merely
        // land near it.
        if ((polygon.Vertex(i).Position - p).Length() < 1e-6f) {
            return true;
        }
    }
    return false;
}

// ---- Clip polygons ----

TEST(ClipPolygon, SidesFoldIntoOneCode) {
    const PlaneEqClass plane(Float3Class(0, 0, 1), 0.0f); // z = 0
    struct Case {
        const char* name;
        std::vector<Float3Class> points;
        int side;
    };
    // The two ±0.00005 offsets are expected to count as on the plane. An empty polygon answers
    // SIDE_FRONT, and vertices that lie on the plane never change the side the others pick.
    const Case cases[] = {
        {"empty", {}, SIDE_FRONT},
        {"in the plane", {{0, 0, 0}, {1, 0, 0.00005f}, {0, 1, -0.00005f}}, SIDE_ON},
        {"front and on", {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, SIDE_FRONT},
        {"back and on", {{0, 0, 0}, {1, 0, -1}, {0, 1, 0}}, SIDE_BACK},
        {"both", {{0, 0, 1}, {1, 0, -1}, {0, 1, 0}}, SIDE_SPAN},
    };
    for (const Case& c : cases) {
        ClipPolygonClass polygon;
        for (const Float3Class& p : c.points) {
            polygon.Add_Vertex(At(p.x, p.y, p.z));
        }
        EXPECT_EQ(polygon.Which_Side(plane), c.side) << c.name;
    }
}

TEST(ClipPolygon, ASplitThroughTwoVerticesGivesThemToBothSidesAndAddsNoPoint) {
    const ClipPolygonClass square = Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const float k = 0.70710678f;
    // The front side is x > y: (1,0,0) lies at +0.707 and (0,1,0) at -0.707, while (0,0,0) and
    // (1,1,0) lie on the plane and go to both halves.
    const PlaneEqClass diagonal(Float3Class(k, -k, 0), 0.0f); // front: x > y
    ClipPolygonClass front;
    ClipPolygonClass back;
    square.Split(diagonal, front, back);
    ASSERT_EQ(front.Get_Vertex_Count(), 3);
    ASSERT_EQ(back.Get_Vertex_Count(), 3);
    for (const ClipPolygonClass* part : {&front, &back}) {
        EXPECT_TRUE(Has_Point(*part, {0, 0, 0}));
        EXPECT_TRUE(Has_Point(*part, {1, 1, 0}));
        EXPECT_NEAR(part->Area(), 0.5f, 1e-6f);
        EXPECT_NEAR(part->Get_Plane().N.z, 1.0f, 1e-6f);
    }
    EXPECT_TRUE(Has_Point(front, {1, 0, 0}));
    EXPECT_TRUE(Has_Point(back, {0, 1, 0}));
}

TEST(ClipPolygon, ASplitInterpolatesCoordinatesAndNormalsAndLeavesColoursWhite) {
    ClipVertexClass a = At(0, 0, 0);
    ClipVertexClass b = At(2, 0, 0);
    ClipVertexClass c = At(0, 2, 0);
    // Pass 1 carries colour 0xFF102030 and coordinates (x, 10y). The normal is +X on b (the one
    // vertex with x > 0) and +Z on a and c, so a cut between b and c must blend two different
    // normals.
    for (ClipVertexClass* v : {&a, &b, &c}) {
        v->Pass_Count = 2;
        v->Diffuse[1] = 0xFF102030u;
        v->UV[1][1] = Float2Class(v->Position.x, v->Position.y * 10.0f);
        v->Normal =
            Float3Class(v->Position.x > 0 ? 1.0f : 0.0f, 0, v->Position.x > 0 ? 0.0f : 1.0f);
    }
    const ClipVertexClass corners[3] = {a, b, c};
    ClipPolygonClass triangle(corners, 3);
    triangle.Compute_Plane();
    ClipPolygonClass front;
    ClipPolygonClass back;
    // The plane is x = 1 and b (x = 2) is alone in front. The cut meets ab at (1,0,0) and bc at
    // (1,1,0), giving a front triangle of area 0.5 and a back quad of area 1.5, for 2 in all.
    triangle.Split(PlaneEqClass(Float3Class(1, 0, 0), 1.0f), front, back); // x = 1
    EXPECT_EQ(front.Get_Vertex_Count(), 3);
    EXPECT_EQ(back.Get_Vertex_Count(), 4);
    EXPECT_NEAR(front.Area() + back.Area(), 2.0f, 1e-5f);
    int crossings = 0;
    for (int i = 0; i < back.Get_Vertex_Count(); ++i) {
        const ClipVertexClass& v = back.Vertex(i);
        // At (1,1,0), halfway from b (2,0) to c (0,2), the coordinates become (1,10), which is
        // still (x, 10y). The blended normal (0.5,0,0.5) has length 0.707, so the length check
        // shows that cut normals are scaled back to unit length.
        EXPECT_NEAR(v.UV[1][1].x, v.Position.x, 1e-5f);
        EXPECT_NEAR(v.UV[1][1].y, 10.0f * v.Position.y, 1e-4f);
        EXPECT_NEAR(v.Normal.Length(), 1.0f, 1e-5f);
        if (std::fabs(v.Position.x - 1.0f) < 1e-6f) {
            ++crossings;
            EXPECT_EQ(v.Diffuse[1], ClipVertexClass::WHITE); // made by the cut
        } else {
            EXPECT_EQ(v.Diffuse[1], 0xFF102030u);
        }
    }
    EXPECT_EQ(crossings, 2);
    // An edge parallel to the plane meets it at its start.
    ClipVertexClass out;
    // a and c both have x = 0, so the edge never reaches x = 1; the result keeps a's position and
    // its y of 0.
    ClipVertexClass::Intersect_Edge(a, c, PlaneEqClass(Float3Class(1, 0, 0), 1.0f), out);
    EXPECT_EQ(out.Position.y, 0.0f);
}

TEST(ClipPolygon, DegeneratePolygonsAndDuplicateVertices) {
    // The three degenerate cases are too few points, collinear points with no normal, and a fourth
    // point 0.01 off the plane of the other three.
    EXPECT_TRUE(Polygon({{0, 0, 0}, {1, 0, 0}}).Is_Degenerate());
    EXPECT_TRUE(Polygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).Is_Degenerate()); // no normal
    EXPECT_TRUE(Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.01f}}).Is_Degenerate());
    EXPECT_FALSE(Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}).Is_Degenerate());

    // Both the 1e-7 near-copy of the first point and the exact repeats of (1,1,0) and (0,0,0) go,
    // leaving the triangle (0,0),(1,0),(1,1). Remove_Duplicate_Vertices answers true in this case,
    // where it drops points.
    ClipPolygonClass doubled =
        Polygon({{0, 0, 0}, {0, 0, 1e-7f}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 0, 0}});
    EXPECT_TRUE(doubled.Is_Degenerate());
    EXPECT_TRUE(doubled.Remove_Duplicate_Vertices());
    EXPECT_EQ(doubled.Get_Vertex_Count(), 3);

    ClipPolygonClass full;
    // Thirty adds, yet the count stops at MAX_VERTICES: adds past the cap are not stored.
    for (int i = 0; i < 30; ++i) {
        full.Add_Vertex(At(float(i), 0, 0));
    }
    EXPECT_EQ(full.Get_Vertex_Count(), ClipPolygonClass::MAX_VERTICES);
}

// ---- Trees ----

TEST_F(ShatterTest, OnePlaneHasAFrontAndABackLeafAndItsOwnPlanesAreInFront) {
    // Pivot 0 is the root, so the single plane is pivot 1, the index handed to the node below.
    Add_Tree("Cut", {{0, {0, 0, 2}, {0, 0, 1}}});
    int leaves = 0;
    // leaves is passed by reference and counts up as leaves are numbered, front first (0) and back
    // second (1).
    const ShatterNodeClass node(Posed_Tree("Cut"), 1, leaves);
    EXPECT_EQ(leaves, 2);
    EXPECT_EQ(node.Get_Front_Leaf(), 0);
    EXPECT_EQ(node.Get_Back_Leaf(), 1);
    EXPECT_NEAR(node.Get_Plane().N.z, 1.0f, 1e-5f);
    // D is N·p for the plane's point (0,0,2) with N = +Z, which gives 2.
    EXPECT_NEAR(node.Get_Plane().D, 2.0f, 1e-5f);

    std::vector<ClipPolygonClass> lists[ShatterNodeClass::MAX_LEAVES];
    // The triangle lies in z = 2 itself and goes to the front list only.
    node.Clip(Polygon({{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}), lists);
    EXPECT_EQ(lists[0].size(), 1u);
    EXPECT_EQ(lists[1].size(), 0u);
}

TEST_F(ShatterTest, LeavesAreNumberedDepthFirstFrontBeforeBack) {
    // z = 0, then x = 0 on each side of it; a third child on the front is ignored for a later
    // one (the highest index wins).
    Add_Tree("Quarters", {{0, {0, 0, 0}, {0, 0, 1}},
                          {1, {0, 0, 5}, {0, 1, 0}},
                          {1, {0, 0, -1}, {1, 0, 0}},
                          {1, {0, 0, 1}, {1, 0, 0}}});
    int leaves = 0;
    const ShatterNodeClass root(Posed_Tree("Quarters"), 1, leaves);
    EXPECT_EQ(leaves, 4);
    ASSERT_NE(root.Peek_Front(), nullptr);
    ASSERT_NE(root.Peek_Back(), nullptr);
    // The front child faces +X (P4, parent 1, at z = 1), not +Y (P2 at z = 5); each child is
    // placed by where its point lies from z = 0, and P3 at z = -1 becomes the back child.
    EXPECT_NEAR(root.Peek_Front()->Get_Plane().N.x, 1.0f, 1e-5f);
    EXPECT_EQ(root.Peek_Front()->Get_Front_Leaf(), 0);
    EXPECT_EQ(root.Peek_Front()->Get_Back_Leaf(), 1);
    EXPECT_EQ(root.Peek_Back()->Get_Front_Leaf(), 2);
    EXPECT_EQ(root.Peek_Back()->Get_Back_Leaf(), 3);

    // A triangle in y = 0 across all four quarters: each leaf gets the part of its quarter.
    const ClipPolygonClass triangle = Polygon({{-2, 0, -2}, {2, 0, -2}, {0, 0, 3}});
    std::vector<ClipPolygonClass> lists[ShatterNodeClass::MAX_LEAVES];
    root.Clip(triangle, lists);
    // The signs each leaf's points must have: leaf 0 keeps x ≥ 0 and z ≥ 0, leaf 1 x ≤ 0 and z ≥
    // 0, leaf 2 x ≥ 0 and z ≤ 0, leaf 3 both ≤ 0. The -1e-5 slack lets points on a cut pass.
    const float sx[4] = {1, -1, 1, -1};
    const float sz[4] = {1, 1, -1, -1};
    for (int leaf = 0; leaf < 4; ++leaf) {
        ASSERT_FALSE(lists[leaf].empty()) << leaf;
        for (const ClipPolygonClass& piece : lists[leaf]) {
            for (int i = 0; i < piece.Get_Vertex_Count(); ++i) {
                EXPECT_GE(piece.Vertex(i).Position.x * sx[leaf], -1e-5f) << leaf;
                EXPECT_GE(piece.Vertex(i).Position.z * sz[leaf], -1e-5f) << leaf;
            }
        }
    }
    std::vector<ClipPolygonClass> all;
    for (const auto& list : lists) {
        all.insert(all.end(), list.begin(), list.end());
    }
    Expect_Exact_Cover(Fans({triangle}), Fans(all), 1e-5f);
}

// Thirty planes cutting the same piece: it would grow to 33 vertices, but no polygon passes 24
// and the pieces still cover the triangle exactly.
TEST_F(ShatterTest, NoPiecePassesTheClipLimitAndThePiecesCoverTheTriangle) {
    const float radius = 1.0f;
    Add_Tree("Ring", Ring_Planes(30, radius));
    int leaves = 0;
    const ShatterNodeClass root(Posed_Tree("Ring"), 1, leaves);
    // Each plane in the chain adds one leaf to a single starting leaf, so 30 planes give 31
    // leaves.
    EXPECT_EQ(leaves, 31);
    // The triangle holds the whole unit circle, so every ring plane cuts it.
    const ClipPolygonClass triangle = Polygon({{-10, -10, 0}, {10, -10, 0}, {0, 10, 0}});
    std::vector<ClipPolygonClass> lists[ShatterNodeClass::MAX_LEAVES];
    root.Clip(triangle, lists);
    std::vector<ClipPolygonClass> all;
    for (const auto& list : lists) {
        for (const ClipPolygonClass& piece : list) {
            EXPECT_LE(piece.Get_Vertex_Count(), ClipPolygonClass::MAX_VERTICES);
            EXPECT_GE(piece.Get_Vertex_Count(), 3);
        }
        all.insert(all.end(), list.begin(), list.end());
    }
    Expect_Exact_Cover(Fans({triangle}), Fans(all), 1e-4f);
    // The middle (the deepest front leaf, numbered first) is the 30-gon around the circle.
    float middle = 0.0f;
    for (const ClipPolygonClass& piece : lists[0]) {
        middle += piece.Area();
    }
    // Thirty planes at distance r bound a regular 30-gon that holds the circle, with area
    // n·r²·tan(π/n) = 30·tan(6°), about 3.153.
    EXPECT_NEAR(middle, 30.0f * radius * radius * std::tan(3.14159265f / 30.0f), 1e-3f);
    EXPECT_GT(lists[0].size(), 1u); // it was halved on the way
}

TEST_F(ShatterTest, InitTakesTheNumberedHierarchiesOfTwoToThirtyOnePivots) {
    // Pivot counts are 1, 2, 32, 31 and 2 here; only ShatterPlanes1 and ShatterPlanes3 fall within
    // 2 to 31, and ShatterPlanes5 comes after the missing 4, which gives the expected count of 2.
    Add_Tree("ShatterPlanes0", {}); // the root alone: skipped
    Add_Tree("ShatterPlanes1", {{0, {0, 0, 0}, {0, 0, 1}}});
    Add_Tree("ShatterPlanes2", Ring_Planes(31, 1.0f)); // 32 pivots: skipped
    Add_Tree("ShatterPlanes3", Ring_Planes(30, 1.0f));
    Add_Tree("ShatterPlanes5", {{0, {0, 0, 0}, {1, 0, 0}}}); // after a gap: never asked for
    MeshShatterClass::Init();
    EXPECT_EQ(MeshShatterClass::Get_Tree_Count(), 2);
    EXPECT_TRUE(MeshShatterClass::Is_Ready());
    MeshShatterClass::Init(); // again: the same trees, not copies
    EXPECT_EQ(MeshShatterClass::Get_Tree_Count(), 2);
    MeshShatterClass::Shutdown();
    EXPECT_EQ(MeshShatterClass::Get_Tree_Count(), 0);
}

// 22000 triangles that all end in one leaf: more than one run-time mesh holds.
TEST_F(ShatterTest, ALeafLargerThanARunTimeMeshMakesSeveralFragments) {
    Add_Tree("ShatterPlanes0", {{0, {0, 0, 100}, {0, 0, 1}}});
    MeshShatterClass::Init();
    constexpr int COLUMNS = 110;
    constexpr int ROWS = 100;
    auto* model = new MeshDataClass();
    // That is 22000 triangles over 111 × 101 = 11211 shared vertices, all within the uint16
    // indices used below.
    model->Reset(2 * COLUMNS * ROWS, (COLUMNS + 1) * (ROWS + 1), 1);
    for (int r = 0; r <= ROWS; ++r) {
        for (int c = 0; c <= COLUMNS; ++c) {
            model->Get_Vertices()[r * (COLUMNS + 1) + c] = Float3Class(float(c), float(r), 0);
        }
    }
    TriIndexStruct* tris = model->Get_Polygons();
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            const auto v = [](int row, int column) {
                return uint16_t(row * (COLUMNS + 1) + column);
            };
            *tris++ = TriIndexStruct{{v(r, c), v(r, c + 1), v(r + 1, c + 1)}};
            *tris++ = TriIndexStruct{{v(r, c), v(r + 1, c + 1), v(r + 1, c)}};
        }
    }
    model->Set_Flags(MeshShapeClass::NORMALS_STALE, true);
    model->Compute_Bounds(nullptr);
    MeshShatterClass::Shatter_Model(model, Mat34Class::IDENTITY, Float3Class(55, 50, 1),
                                    Float3Class(0, 0, -1));
    ASSERT_EQ(MeshShatterClass::Get_Fragment_Count(), 2);
    int polygons = 0;
    float area = 0.0f;
    for (int f = 0; f < 2; ++f) {
        RuntimeMeshClass& fragment = *MeshShatterClass::Peek_Fragment(f);
        polygons += fragment.Get_Polygon_Count();
        for (const Triangle& t : Fragment_Triangles(fragment)) {
            area += Area(t);
        }
    }
    // Each triangle comes out whole in one of the two fragments; none is lost or doubled where the
    // list is split between them.
    EXPECT_EQ(polygons, 2 * COLUMNS * ROWS);
    // There are 11000 unit cells of two triangles each; 0.5 leaves room for float sums over 22000
    // terms.
    EXPECT_NEAR(area, float(COLUMNS * ROWS), 0.5f);
    MeshShatterClass::Release_Fragments();
    model->Release_Ref();
}

TEST_F(ShatterTest, WithoutTreesShatteringDoesNothing) {
    MeshShatterClass::Init();
    // With no ShatterPlanes trees loaded, Init finds none, and shattering then makes no fragments
    // at all.
    EXPECT_EQ(MeshShatterClass::Get_Tree_Count(), 0);
    MeshDataClass* model = Make_Model(Cube(1.0f));
    MeshShatterClass::Shatter_Model(model, Mat34Class::IDENTITY, Float3Class(0, 0, 0),
                                    Float3Class(0, 0, -1));
    EXPECT_EQ(MeshShatterClass::Get_Fragment_Count(), 0);
    model->Release_Ref();
}

// ---- Whole meshes ----

class ShatterMeshTest : public ShatterTest {
protected:
    void SetUp() override {
        ShatterTest::SetUp();
        // A failed assertion inside Add_Tree only leaves Add_Tree, so the wrapper is what stops
        // SetUp before Init.
        ASSERT_NO_FATAL_FAILURE(Add_Tree("ShatterPlanes0", Random_Planes(7)));
        MeshShatterClass::Init();
        ASSERT_EQ(MeshShatterClass::Get_Tree_Count(), 1);
    }

    // The world triangles of all current fragments, in fragment order, for the cover check.
    std::vector<Triangle> All_Fragment_Triangles() {
        std::vector<Triangle> all;
        for (int i = 0; i < MeshShatterClass::Get_Fragment_Count(); ++i) {
            const std::vector<Triangle> part =
                Fragment_Triangles(*MeshShatterClass::Peek_Fragment(i));
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }
};

TEST_F(ShatterMeshTest, FragmentsCoverTheMeshExactlyWhereverItIsPlaced) {
    const std::vector<Triangle> cube = Cube(1.0f);
    MeshDataClass* model = Make_Model(cube);
    // (0.6, 0, 0.8) is already of unit length. The second placement turns +Z onto it and moves the
    // cube to (10,-4,3).
    Mat34Class turned = QuatClass::To_Mat34(Turn_Z_To(Float3Class(0.6f, 0.0f, 0.8f)));
    turned.Set_Translation(Float3Class(10, -4, 3));
    const Mat34Class placements[] = {Mat34Class::IDENTITY, turned};
    for (const Mat34Class& placement : placements) {
        const Float3Class centre = placement.Get_Translation();
        // The impact point sits (0.2,0.1,1) from the mesh's centre and the direction is its
        // negation, so both placements are hit aimed back at the centre.
        MeshShatterClass::Shatter_Model(model, placement, centre + Float3Class(0.2f, 0.1f, 1.0f),
                                        Float3Class(-0.2f, -0.1f, -1.0f));
        EXPECT_GT(MeshShatterClass::Get_Fragment_Count(), 2);
        for (int leaf = 0; leaf < MeshShatterClass::MAX_LEAVES; ++leaf) {
            for (const ClipPolygonClass& piece : MeshShatterClass::Peek_Leaf_List(leaf)) {
                EXPECT_LE(piece.Get_Vertex_Count(), ClipPolygonClass::MAX_VERTICES);
            }
        }
        Expect_Exact_Cover(In_World(cube, placement), All_Fragment_Triangles(), 1e-4f);
        // Each fragment is centred on its own origin.
        RuntimeMeshClass* first = MeshShatterClass::Get_Fragment(0);
        CenterBoxClass box;
        first->Get_Local_Bounding_Box(box);
        EXPECT_NEAR(box.Center.Length(), 0.0f, 1e-4f);
        // A source without vertex colours gives none (drawn white like the source, not black).
        EXPECT_EQ(first->Peek_Model()->Peek_Material_Set().Peek_Color_Array(0), nullptr);
        // This balances Get_Fragment, which the test treats as giving it a reference, unlike
        // Peek_Fragment.
        first->Release_Ref();
    }
    MeshShatterClass::Release_Fragments();
    // Once released, the count is 0 and Peek_Fragment on any index answers nullptr.
    EXPECT_EQ(MeshShatterClass::Get_Fragment_Count(), 0);
    EXPECT_EQ(MeshShatterClass::Peek_Fragment(0), nullptr);
    model->Release_Ref();
}

TEST_F(ShatterTest, ASphereCutByThirtyPlanesIsCoveredExactly) {
    ASSERT_NO_FATAL_FAILURE(Add_Tree("ShatterPlanes0", Random_Planes(11, 30)));
    MeshShatterClass::Init();
    // 8 rings of 16 cells make 256 triangles, less the 32 that collapse at the poles: 224.
    const std::vector<Triangle> sphere = Sphere(2.0f, 16, 8);
    MeshDataClass* model = Make_Model(sphere);
    MeshShatterClass::Shatter_Model(model, Mat34Class::IDENTITY, Float3Class(0, 0, 2),
                                    Float3Class(0.1f, 0, -1));
    EXPECT_GT(MeshShatterClass::Get_Fragment_Count(), 4);
    std::vector<Triangle> pieces;
    for (int f = 0; f < MeshShatterClass::Get_Fragment_Count(); ++f) {
        const std::vector<Triangle> part = Fragment_Triangles(*MeshShatterClass::Peek_Fragment(f));
        pieces.insert(pieces.end(), part.begin(), part.end());
    }
    Expect_Exact_Cover(sphere, pieces, 2e-4f);
    model->Release_Ref();
}

TEST_F(ShatterMeshTest, FragmentsKeepMaterialsCoordinatesAndColoursOfTheirSource) {
    const std::vector<Triangle> cube = Cube(1.0f);
    MeshDataClass* model = Make_Model(cube);
    model->Set_Flags(MeshShapeClass::SORTED, true);
    MeshMaterialSetClass& set = model->Peek_Current_Set();
    auto* material = new LightingMaterialClass();
    auto* texture = new TextureClass(static_cast<IDirect3DTexture8*>(nullptr));
    set.Set_Single_Material(material, 0);
    set.Set_Single_Texture(texture, 0, 0);
    set.Set_Single_Shader(ShaderBitsClass(0x8441Bu), 0);
    // Coordinates planar in x and y; one colour everywhere, read as the diffuse colour.
    std::vector<Float2Class> uv;
    for (int v = 0; v < model->Get_Vertex_Count(); ++v) {
        const Float3Class& p = model->Get_Vertices()[v];
        // The coordinates are linear in position, so the values blended at cut points must still
        // fit the same formula, which the loop below checks.
        uv.emplace_back(p.x * 0.5f + 0.5f, p.y * 0.25f);
    }
    set.Add_UV_Array(0, 0, uv.data(), int32_t(uv.size()));
    // Passing true makes the pass-0 colour array, with one entry for each vertex.
    SharedColorArrayClass* colors = set.Get_Color_Array(0, true);
    for (int v = 0; v < colors->Get_Count(); ++v) {
        (*colors)[v] = 0xFF336699u;
    }
    set.Set_Diffuse_Source(0, COLOR_SOURCE_COLOR1);

    MeshShatterClass::Shatter_Model(model, Mat34Class::IDENTITY, Float3Class(0, 0, 1.5f),
                                    Float3Class(0, 0, -1));
    ASSERT_GT(MeshShatterClass::Get_Fragment_Count(), 1);
    int corners = 0;
    int cuts = 0;
    for (int f = 0; f < MeshShatterClass::Get_Fragment_Count(); ++f) {
        RuntimeMeshClass& fragment = *MeshShatterClass::Peek_Fragment(f);
        const RuntimeMeshModelClass& piece = *fragment.Peek_Model();
        const MeshMaterialSetClass& target = piece.Peek_Material_Set();
        EXPECT_EQ(target.Peek_Single_Material(0), material);
        EXPECT_EQ(target.Peek_Single_Texture(0, 0), texture);
        EXPECT_EQ(target.Get_Single_Shader(0).Get_Bits(), 0x8441Bu);
        EXPECT_NE(piece.Get_Flags() & MeshShapeClass::SORTED, 0u);
        EXPECT_EQ(fragment.Peek_Material_List()->Material_Count(), 1);
        const SharedUVArrayClass* coords = target.Peek_UV_Array(0);
        const SharedColorArrayClass* shades = target.Peek_Color_Array(0);
        ASSERT_NE(coords, nullptr);
        ASSERT_NE(shades, nullptr);
        const Mat34Class& m = fragment.Get_Transform();
        for (int v = 0; v < piece.Get_Current_Vertex_Count(); ++v) {
            const Float3Class p = m.Transform_Point(piece.Get_Vertices()[v]);
            EXPECT_NEAR(coords->Get_Array()[v].x, p.x * 0.5f + 0.5f, 1e-4f);
            EXPECT_NEAR(coords->Get_Array()[v].y, p.y * 0.25f, 1e-4f);
            // Only points with |x|, |y| and |z| all 1 are the cube's own corners; any other point
            // was made by a cut, and of those only white ones are counted.
            const bool corner = std::fabs(std::fabs(p.x) - 1) < 1e-4f &&
                                std::fabs(std::fabs(p.y) - 1) < 1e-4f &&
                                std::fabs(std::fabs(p.z) - 1) < 1e-4f;
            // Points made by a cut take white, the source's vertices keep their colour.
            if (corner) {
                ++corners;
                EXPECT_EQ((*shades)[v], 0xFF336699u);
            } else if ((*shades)[v] == 0xFFFFFFFFu) {
                ++cuts;
            }
        }
    }
    EXPECT_GT(corners, 0);
    EXPECT_GT(cuts, 0);
    MeshShatterClass::Release_Fragments();
    // The test drops its own references only after the fragments are released, since each
    // fragment's material set points at the same material and texture.
    material->Release_Ref();
    texture->Release_Ref();
    model->Release_Ref();
}

TEST_F(ShatterMeshTest, MeshesThatCannotBeCutAndImpactsWithoutADirectionGiveNoFragments) {
    MeshDataClass* good = Make_Model(Cube(1.0f));
    // The impact is always 2 above the origin. A refused model still clears the fragments of the
    // call before it: the count falls from above zero to zero at 868.
    const auto shatter = [](MeshDataClass* model, const Float3Class& direction) {
        MeshShatterClass::Shatter_Model(model, Mat34Class::IDENTITY, Float3Class(0, 0, 2),
                                        direction);
        return MeshShatterClass::Get_Fragment_Count();
    };
    ASSERT_GT(shatter(good, Float3Class(0, 0, -1)), 0);

    MeshDataClass* textured = Make_Model(Cube(1.0f));
    // A texture array asked for on these arguments makes the model one the shatter refuses.
    textured->Peek_Current_Set().Get_Texture_Array(1, 0, true);
    EXPECT_EQ(shatter(textured, Float3Class(0, 0, -1)), 0);
    // Shattering good again shows a refusal leaves the system able to cut later meshes.
    ASSERT_GT(shatter(good, Float3Class(0, 0, -1)), 0);
    MeshDataClass* shaded = Make_Model(Cube(1.0f));
    // A shader array on pass 0 is likewise refused.
    shaded->Peek_Current_Set().Get_Shader_Array(0, true);
    EXPECT_EQ(shatter(shaded, Float3Class(0, 0, -1)), 0);
    // All three corners coincide, so the bounds have no size.
    MeshDataClass* point = Make_Model({{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}});
    EXPECT_EQ(shatter(point, Float3Class(0, 0, -1)), 0); // no size
    // A zero direction and one holding NaN are both turned away.
    EXPECT_EQ(shatter(good, Float3Class(0, 0, 0)), 0);
    EXPECT_EQ(shatter(good, Float3Class(std::nanf(""), 0, 1)), 0);
    EXPECT_EQ(shatter(nullptr, Float3Class(0, 0, -1)), 0);

    // Triangles naming vertices the model does not have are left out.
    good->Get_Polygons()[0].I[1] = 500;
    ASSERT_GT(shatter(good, Float3Class(0, 0, -1)), 0);
    std::vector<Triangle> cube = Cube(1.0f);
    float area = 0;
    for (const Triangle& t : All_Fragment_Triangles()) {
        area += Area(t);
    }
    EXPECT_NEAR(area, 24.0f - Area(cube[0]), 1e-3f);
    for (MeshDataClass* model : {good, textured, shaded, point}) {
        model->Release_Ref();
    }
}

TEST_F(ShatterMeshTest, AMeshRenderObjectShattersWhereItStands) {
    MeshDataClass* model = Make_Model(Cube(0.5f));
    auto* mesh = new Mesh();
    mesh->Set_Model(model);
    // The mesh stands 3 up y and is hit from 2 above that point, so the fragments must follow its
    // transform, not the origin.
    mesh->Set_Position(Float3Class(0, 3, 0));
    MeshShatterClass::Shatter_Mesh(mesh, Float3Class(0, 3, 2), Float3Class(0, 0, -1));
    ASSERT_GT(MeshShatterClass::Get_Fragment_Count(), 0);
    Expect_Exact_Cover(In_World(Cube(0.5f), mesh->Get_Transform()), All_Fragment_Triangles(),
                       1e-4f);
    MeshShatterClass::Shatter_Mesh(nullptr, Float3Class(0, 0, 0), Float3Class(0, 0, -1));
    EXPECT_GT(MeshShatterClass::Get_Fragment_Count(), 0); // nothing to do: the list stays
    MeshShatterClass::Release_Fragments();
    mesh->Release_Ref();
    model->Release_Ref();
}

} // namespace
