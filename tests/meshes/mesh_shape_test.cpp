// The geometry on its own: loading from mesh chunks (and refusing hostile ones), planes, normals,
// bounds, scaling with its box tree, the world box cast's quarter turns and point containment.

#include "mesh_test_support.h"

#include "math/mathlib/math_lib.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace meshtest;

namespace {

MeshDesc One_Triangle() {
    MeshDesc desc;
    desc.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    desc.Triangles = {{{0, 1, 2}, 9}};
    return desc;
}

TEST(MeshShapeLoad, HeaderFieldsNamesAndFlags) {
    struct Case {
        const char* What;
        uint32_t Version;
        uint32_t Attributes;
        const char* Container;
        const char* Name;
        const char* Expected_Name;
        uint32_t Expected_Flags;
    };
    const Case cases[] = {
        {"plain", 0x40001, 0, "", "box", "box", 0},
        {"container", 0x40001, 0, "ship", "hull", "ship.hull", 0},
        {"16-char names", 0x40001, 0, "ABCDEFGHIJKLMNOP", "abcdefghijklmnop",
         "ABCDEFGHIJKLMNOP.abcdefghijklmnop", 0},
        {"align to view", 0x40001, 0x10000, "", "a", "a", MeshShapeClass::ALIGN_TO_VIEW},
        {"skinned type", 0x40001, 0x20000, "", "a", "a", MeshShapeClass::SKINNED},
        {"point at viewer", 0x40001, 0x60000, "", "a", "a", MeshShapeClass::POINT_AT_VIEWER},
        {"type ignored at 0x40000", 0x40000, 0x10000, "", "a", "a", 0},
        {"two-sided and 0x8000", 0x30000, 0xA000, "", "a", "a",
         MeshShapeClass::TWO_SIDED | MeshShapeClass::GEOMETRY_FLAG_1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MeshDesc desc = One_Triangle();
        desc.Version = c.Version;
        desc.Attributes = c.Attributes;
        desc.Container = c.Container;
        desc.Name = c.Name;
        desc.Sort_Level = -3;
        MeshShapeClass shape;
        ASSERT_EQ(Load_Mesh(shape, Mesh_File(desc)), MeshShapeClass::LOAD_OK);
        EXPECT_STREQ(shape.Get_Name(), c.Expected_Name);
        EXPECT_EQ(shape.Get_Flags(), c.Expected_Flags);
        EXPECT_EQ(shape.Get_Sort_Level(), -3);
        EXPECT_EQ(shape.Get_Attributes(), c.Attributes);
        EXPECT_EQ(shape.Get_Polygon_Count(), 1);
        EXPECT_EQ(shape.Get_Vertices()[1].x, 1.0f);
        EXPECT_EQ(shape.Get_Surface_Types()[0], 9);
        EXPECT_EQ(shape.Get_Box_Min().y, -2.0f);
        EXPECT_EQ(shape.Get_Local_Bounding_Sphere().Radius, 7.0f);
        EXPECT_EQ(shape.Peek_Box_Tree(), nullptr);
    }
}

TEST(MeshShapeLoad, RefusedFiles) {
    const MeshDesc desc = One_Triangle();
    Bytes short_header = Header_Chunk(desc);
    short_header.resize(short_header.size() - 1);
    ByteOrder::Put_U32(short_header.data() + 4, 115);
    MeshDesc too_many = desc;
    too_many.Header_Polygons = 1000; // 32000 bytes of triangles in a file of ~200
    MeshDesc negative = desc;
    negative.Header_Vertices = -6;
    const struct {
        const char* What;
        Bytes File;
    } cases[] = {
        {"vertices first",
         Chunk(0, Cat({Vertices_Chunk(desc.Vertices), Header_Chunk(desc)}), true)},
        {"115-byte header", Chunk(0, short_header, true)},
        {"counts larger than the file", Mesh_File(too_many)},
        {"negative count", Mesh_File(negative)},
        {"empty container", Chunk(0, {}, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MeshShapeClass shape;
        EXPECT_EQ(Load_Mesh(shape, c.File), MeshShapeClass::LOAD_ERROR);
    }
}

TEST(MeshShapeLoad, HostileIndicesNeverReachTheQueries) {
    MeshDesc desc = One_Triangle();
    desc.Vertices.push_back({0, 0, 1});
    desc.Triangles = {{{0, 1, 3}, 1}, {{0, 1, 7}, 2}, {{1, 2, 3}, 3}};
    Bytes shade;
    for (uint32_t s : {0u, 1u, 99u, 3u}) {
        Put32(shade, s);
    }
    MeshShapeClass shape;
    ASSERT_EQ(Load_Mesh(shape, Mesh_File(desc, Chunk(0x22, shade))), MeshShapeClass::LOAD_OK);
    // The bad record ends the triangle chunk: it and the rest stay (0, 0, 0).
    EXPECT_EQ(shape.Get_Polygons()[0].I[2], 3);
    for (int i = 1; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(shape.Get_Polygons()[i].I[k], 0);
        }
    }
    // A reading error ends the chunk loop: the shade chunk after it is not read.
    EXPECT_EQ(shape.Get_Shade_Indices(), nullptr);

    // A shade index outside the vertices is refused.
    MeshShapeClass shaded;
    const Bytes file = Chunk(0, Cat({Header_Chunk(desc), Chunk(0x22, shade)}), true);
    ASSERT_EQ(Load_Mesh(shaded, file), MeshShapeClass::LOAD_OK);
    ASSERT_NE(shaded.Get_Shade_Indices(), nullptr);
    EXPECT_EQ(shaded.Get_Shade_Indices()[2], 2);
    shaded.Compute_Vertex_Normals(shaded.Peek_Vertex_Normals());
}

// Each index keeps its low half alone, whatever the high half holds, and is checked whole
// (0x8001 is not read as negative); the type is the fourth word's low byte; the plane is stored
// as normal and negated distance.
TEST(MeshShapeLoad, TriangleRecordsKeepLowHalvesTypesAndPlanes) {
    MeshDesc desc = One_Triangle();
    const uint32_t words[][4] = {
        {0x10002, 0xFFFF0001, 0, 0x1234}, {2, 1, 0, 0xFF}, {0, 0x8001, 1, 7}, {1, 2, 0, 8}};
    Bytes records;
    for (int t = 0; t < 4; ++t) {
        for (uint32_t w : words[t]) {
            Put32(records, w);
        }
        for (float f : {0.5f * float(t), -1.0f, 2.0f, 3.0f + float(t)}) {
            Put_Float(records, f);
        }
    }
    desc.Header_Polygons = 4;
    MeshShapeClass shape;
    const Bytes file = Chunk(
        0, Cat({Header_Chunk(desc), Vertices_Chunk(desc.Vertices), Chunk(0x20, records)}), true);
    ASSERT_EQ(Load_Mesh(shape, file), MeshShapeClass::LOAD_OK);
    // The third record names vertex 0x8001 of three: the reading ends there.
    ASSERT_EQ(shape.Get_Polygon_Count(), 2);
    // The refused record's indices read cleared.
    const uint16_t expected[3][3] = {{2, 1, 0}, {2, 1, 0}, {0, 0, 0}};
    for (int t = 0; t < 3; ++t) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(shape.Get_Polygons()[t].I[k], expected[t][k]) << t << k;
        }
    }
    EXPECT_EQ(shape.Get_Surface_Types()[0], 0x34);
    EXPECT_EQ(shape.Get_Surface_Types()[1], 0xFF);
    const Float4Class* planes = MeshShapeClass::Plane_Scratch().Peek_Items();
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(planes[t].x, 0.5f * float(t));
        EXPECT_EQ(planes[t].y, -1.0f);
        EXPECT_EQ(planes[t].z, 2.0f);
        EXPECT_EQ(planes[t].w, -3.0f - float(t));
    }
}

// What the file does not give reads as zero: the records past a short triangle or position
// chunk (either ends the reading) and the arrays of chunks the file lacks. The same shape loads a
// full file first, so that unset room would show its old contents.
TEST(MeshShapeLoad, ElementsTheFileDoesNotGiveReadAsZero) {
    MeshDesc full = One_Triangle();
    full.Vertices.push_back({4, 5, 6});
    full.Triangles = {{{0, 1, 2}, 7}, {{1, 2, 3}, 8}, {{2, 3, 0}, 9}};
    const std::vector<Float3Class> normals(4, Float3Class(0, 0, 1));
    const std::vector<Tri> one(full.Triangles.begin(), full.Triangles.begin() + 1);
    const std::vector<Float3Class> half(full.Vertices.begin(), full.Vertices.begin() + 2);
    const struct {
        Bytes Chunk;
        size_t Triangles, Vertices; // given by the chunk
    } cases[] = {{Triangles_Chunk(one), 1, 0}, {Vertices_Chunk(half), 0, 2}};
    MeshShapeClass shape;
    for (const auto& c : cases) {
        ASSERT_EQ(Load_Mesh(shape, Mesh_File(full, Vertices_Chunk(normals, 0x03))),
                  MeshShapeClass::LOAD_OK);
        ASSERT_EQ(shape.Peek_Vertex_Normals()[3], Float3Class(0, 0, 1));
        ASSERT_EQ(Load_Mesh(shape, Chunk(0, Cat({Header_Chunk(full), c.Chunk}), true)),
                  MeshShapeClass::LOAD_OK);
        for (size_t t = 0; t < 3; ++t) {
            const bool given = t < c.Triangles;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(shape.Get_Polygons()[t].I[k], given ? full.Triangles[t].I[k] : 0) << t;
            }
            EXPECT_EQ(shape.Get_Surface_Types()[t], given ? full.Triangles[t].Surface : 0) << t;
        }
        for (size_t v = 0; v < 4; ++v) {
            const Float3Class zero(0, 0, 0);
            EXPECT_EQ(shape.Get_Vertices()[v], v < c.Vertices ? full.Vertices[v] : zero) << v;
            EXPECT_EQ(shape.Peek_Vertex_Normals()[v], zero) << v;
        }
    }
}

TEST(MeshShapeLoad, UserTextBonesAndVersionThresholds) {
    for (uint32_t version : {0x2FFFFu, 0x30000u}) {
        SCOPED_TRACE(version);
        MeshDesc desc = One_Triangle();
        desc.Version = version;
        Bytes bones;
        for (uint16_t b : {0, 4, 7}) {
            Put32(bones, b | 0xEEEE0000u);
            Put32(bones, 0xFFFFFFFFu);
        }
        const Bytes text = {'h', 'i', '!'};
        const Bytes file =
            Mesh_File(desc, Cat({Chunk(0x0C, text), Chunk(0x0C, {'n', 'o'}), Chunk(0x0E, bones)}));
        MeshShapeClass shape;
        ASSERT_EQ(Load_Mesh(shape, file), MeshShapeClass::LOAD_OK);
        EXPECT_STREQ(shape.Get_User_Text(), "hi!");
        EXPECT_NE(shape.Get_Flags() & MeshShapeClass::SKINNED, 0u);
        const uint16_t base = version < 0x30000 ? 1 : 0;
        EXPECT_EQ(shape.Get_Bone_Indices()[0], base);
        EXPECT_EQ(shape.Get_Bone_Indices()[2], 7 + base);
    }
}

TEST(MeshShapeGeometry, PlanesOfNormalAndDegenerateTriangles) {
    MeshDesc desc = One_Triangle();
    desc.Vertices.push_back({2, 2, 0});
    desc.Triangles.push_back({{1, 1, 3}, 0});
    MeshShapeClass shape;
    Fill_Shape(shape, desc);
    shape.Set_Flags(MeshShapeClass::PLANES_STALE, true);
    Float4Class planes[2];
    shape.Compute_Plane_Equations(planes);
    EXPECT_EQ(shape.Get_Flags() & MeshShapeClass::PLANES_STALE, 0u);
    EXPECT_NEAR(planes[0].z, 1.0f, 1e-6f);
    EXPECT_EQ(planes[0].w, 0.0f);
    EXPECT_EQ(planes[1].x, 0.0f);
    EXPECT_EQ(planes[1].y, 0.0f);
    EXPECT_EQ(planes[1].z, 0.0f);
    EXPECT_EQ(planes[1].w, 0.0f);
    const PlaneEqClass degenerate = shape.Get_Polygon_Plane(1);
    EXPECT_EQ(degenerate.N.z, 1.0f);
    EXPECT_EQ(degenerate.D, 0.0f);
}

TEST(MeshShapeGeometry, NormalsWithAndWithoutShadeIndices) {
    // Two triangles folded along the x axis: one in z = 0 facing +z, one in y = 0 facing +y.
    MeshDesc desc;
    desc.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    desc.Triangles = {{{0, 1, 2}, 0}, {{4, 3, 1}, 0}};
    MeshShapeClass shape;
    Fill_Shape(shape, desc);
    Float3Class* n = shape.Peek_Vertex_Normals();
    shape.Set_Flags(MeshShapeClass::NORMALS_STALE, true);
    shape.Get_Vertex_Normals();
    EXPECT_EQ(shape.Get_Flags() & MeshShapeClass::NORMALS_STALE, 0u);
    EXPECT_NEAR(n[0].z, 1.0f, 1e-6f);
    EXPECT_NEAR(n[4].y, 1.0f, 1e-6f);
    EXPECT_NEAR(n[1].z, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(n[1].y, std::sqrt(0.5f), 1e-5f);
    // Vertex 0 shares the normal of vertex 4 (a later vertex): both get the sum, unit length.
    int32_t shade_values[5] = {4, 1, 2, 3, 4};
    MeshShapeClass shaded;
    Fill_Shape(shaded, desc);
    Bytes shade;
    for (int32_t s : shade_values) {
        Put32(shade, static_cast<uint32_t>(s));
    }
    MemoryFileClass file(Chunk(0x22, shade));
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Enter_Chunk());
    ASSERT_EQ(shaded.Read_Shade_Indices(reader), MeshShapeClass::LOAD_OK);
    Float3Class* s = shaded.Peek_Vertex_Normals();
    shaded.Compute_Vertex_Normals(s);
    EXPECT_NEAR(s[0].z, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(s[0].y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(s[4].z, s[0].z, 1e-6f);
    EXPECT_NEAR(s[0].Length2(), 1.0f, 1e-5f);
}

TEST(MeshShapeGeometry, BoundsAndTheEmptyGeometry) {
    MeshShapeClass empty;
    EXPECT_EQ(empty.Get_Local_Bounding_Sphere().Radius, 1.0f);
    empty.Set_Flags(MeshShapeClass::BOUNDS_STALE, true);
    empty.Reset(0, 0);
    empty.Set_Flags(MeshShapeClass::BOUNDS_STALE, true);
    empty.Compute_Bounds(nullptr);
    EXPECT_EQ(empty.Get_Local_Bounding_Sphere().Radius, 0.0f);
    EXPECT_EQ(empty.Get_Box_Max().x, 0.0f);
    EXPECT_NE(empty.Get_Flags() & MeshShapeClass::BOUNDS_STALE, 0u);
    EXPECT_EQ(empty.Get_Polygons(), nullptr);
    empty.Compute_Vertex_Normals(nullptr);
    EXPECT_FALSE(empty.Contains_Point(Float3Class(0, 0, 0)));

    MeshShapeClass shape;
    Fill_Shape(shape, Closed_Cube(1, 2.0f));
    EXPECT_EQ(shape.Get_Flags() & MeshShapeClass::BOUNDS_STALE, 0u);
    EXPECT_EQ(shape.Get_Box_Min().x, -2.0f);
    const float radius = std::sqrt(12.0f) * ByteOrder::Float_From_Bits(0x3F800054u);
    EXPECT_FLOAT_EQ(shape.Get_Local_Bounding_Sphere().Radius, radius);
    EXPECT_EQ(shape.Get_Local_Bounding_Box().Extent.z, 2.0f);
}

TEST(MeshShapeGeometry, ScaleCopiesOrRebuildsTheTreeAndLeavesASharedTreeAlone) {
    MeshShapeClass shape;
    Fill_Shape(shape, Closed_Cube(3, 1.0f));
    shape.Generate_Box_Tree();
    MeshShapeClass sharer(shape);
    AABoxTreeClass* shared = shape.Peek_Box_Tree();
    ASSERT_EQ(sharer.Peek_Box_Tree(), shared);
    const AABTreeNodeStruct root = shared->Peek_Nodes()[0];
    const int32_t nodes = shared->Get_Node_Count();

    // Positions are shared too, so scale a private copy of them as an owner would.
    MeshShapeClass owner;
    Fill_Shape(owner, Closed_Cube(3, 1.0f));
    owner.Generate_Box_Tree();
    AABoxTreeClass* before = owner.Peek_Box_Tree();
    before->Add_Ref();
    owner.Scale(Float3Class(2, 2, 2));
    EXPECT_NE(owner.Peek_Box_Tree(), before);
    EXPECT_EQ(owner.Peek_Box_Tree()->Peek_Mesh(), &owner);
    EXPECT_EQ(owner.Peek_Box_Tree()->Get_Node_Count(), before->Get_Node_Count());
    EXPECT_EQ(owner.Peek_Box_Tree()->Peek_Nodes()[0].Max.x, 2 * before->Peek_Nodes()[0].Max.x);
    EXPECT_EQ(before->Peek_Nodes()[0].Max.x, 1.0f);
    EXPECT_NE(owner.Get_Flags() & MeshShapeClass::PLANES_STALE, 0u);
    EXPECT_EQ(owner.Get_Flags() & MeshShapeClass::NORMALS_STALE, 0u);
    EXPECT_EQ(owner.Get_Local_Bounding_Sphere().Radius,
              2 * std::sqrt(3.0f) * ByteOrder::Float_From_Bits(0x3F800054u));
    before->Release_Ref();

    owner.Scale(Float3Class(1, 2, 1));
    EXPECT_NE(owner.Get_Flags() & MeshShapeClass::NORMALS_STALE, 0u);
    ASSERT_NE(owner.Peek_Box_Tree(), nullptr);
    EXPECT_EQ(owner.Peek_Box_Tree()->Peek_Nodes()[0].Max.y, 4.0f);

    // The first pair was untouched throughout.
    EXPECT_EQ(shape.Peek_Box_Tree()->Peek_Nodes()[0].Max.x, root.Max.x);
    EXPECT_EQ(shape.Peek_Box_Tree()->Get_Node_Count(), nodes);
}

TEST(MeshShapeCollision, WorldBoxCastQuarterTurnsAndTheObliquePath) {
    // A wall in the plane x = 3 (object space), facing -x.
    MeshDesc desc;
    desc.Vertices = {{3, -5, -5}, {3, 5, -5}, {3, 5, 5}, {3, -5, 5}};
    desc.Triangles = {{{0, 2, 1}, 4}, {{0, 3, 2}, 4}};
    MeshShapeClass shape;
    Fill_Shape(shape, desc);
    struct Case {
        const char* What;
        float Angle; // about z, in quarter turns
    };
    const Case cases[] = {{"identity", 0}, {"90", 1}, {"180", 2}, {"270", 3}, {"45", 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const float a = c.Angle * 1.5707964f;
        // Exact entries for the quarter turns.
        const float cs = c.Angle == 0.5f ? std::cos(a) : std::round(std::cos(a));
        const float sn = c.Angle == 0.5f ? std::sin(a) : std::round(std::sin(a));
        const Float3Class t(10, 20, 0);
        const Mat34Class m(Float4Class(cs, -sn, 0, t.x), Float4Class(sn, cs, 0, t.y),
                           Float4Class(0, 0, 1, t.z));
        // In world space the wall's point (3, 0, 0) sits at m(3, 0, 0); a box moves onto it along
        // the wall's outward direction turned into world space.
        const Float3Class wall_normal = m.Rotate_Direction(Float3Class(-1, 0, 0));
        const Float3Class target = m.Transform_Point(Float3Class(3, 0, 0));
        SweepHitStruct hit;
        CenterBoxSweepTestClass test(
            CenterBoxClass(target + wall_normal * 4.0f, Float3Class(0.5f, 0.5f, 0.5f)),
            wall_normal * -8.0f, &hit, 1);
        ASSERT_TRUE(shape.Cast_Axis_Box(test, m));
        EXPECT_EQ(hit.Surface_Type, 4);
        EXPECT_NEAR(hit.Normal.x, wall_normal.x, 1e-4f);
        EXPECT_NEAR(hit.Normal.y, wall_normal.y, 1e-4f);
        if (c.Angle != 0.5f) {
            // The box stays axis-aligned: it touches after 3.5 of 8 units.
            EXPECT_NEAR(hit.Fraction, 3.5f / 8.0f, 1e-5f);
        } else {
            // A corner of the box turned 45 degrees leads: 4 - 0.5 x sqrt(2).
            EXPECT_NEAR(hit.Fraction, (4.0f - 0.5f * std::sqrt(2.0f)) / 8.0f, 1e-4f);
        }
    }
}

TEST(MeshShapeCollision, ContainmentOnFacesAndEdges) {
    MeshShapeClass cube;
    Fill_Shape(cube, Closed_Cube(1, 1.0f));
    const struct {
        const char* What;
        Float3Class Point;
        bool Inside;
    } cases[] = {
        {"inside", {0.1f, 0.2f, 0.3f}, true},
        // Kept as the rule says: every ray from the centre runs through a face diagonal, where
        // both triangles count (an even count of weight 0.1), so the centre votes outside.
        {"centre of two-triangle faces", {0, 0, 0}, false},
        {"off centre", {0.3f, -0.6f, 0.2f}, true},
        {"on a face", {1, 0.2f, 0.3f}, true},
        {"outside", {1.5f, 0, 0}, false},
        {"far outside", {0, 9, 0}, false},
        // Rays from here run along the cube's face diagonals: edge hits weigh 0.1.
        {"on the diagonal plane", {0.25f, 0.25f, 0.5f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(cube.Contains_Point(c.Point), c.Inside);
        cube.Generate_Box_Tree();
        EXPECT_EQ(cube.Contains_Point(c.Point), c.Inside);
        cube.Scale(Float3Class(1, 1, 1));
    }
}

TEST(MeshShapeArrays, CopiesShareArraysAndObjectArraysCountReferences) {
    MeshShapeClass shape;
    Fill_Shape(shape, One_Triangle());
    shape.Set_Name("n");
    MeshShapeClass copy(shape);
    EXPECT_EQ(copy.Get_Vertices(), shape.Get_Vertices());
    EXPECT_EQ(copy.Get_Name(), shape.Get_Name());
    copy.Set_Name(nullptr);
    EXPECT_EQ(copy.Get_Name(), nullptr);
    EXPECT_STREQ(shape.Get_Name(), "n");
    MeshShapeClass& itself = copy;
    copy = itself;
    EXPECT_EQ(copy.Get_Polygons(), shape.Get_Polygons());

    auto* object = new SharedUVArrayClass(1);
    auto* objects = new SharedObjectArrayClass<SharedUVArrayClass>(3);
    objects->Set(1, object);
    EXPECT_EQ(object->Num_Refs(), 2);
    auto* objects_copy = new SharedObjectArrayClass<SharedUVArrayClass>(*objects);
    EXPECT_EQ(object->Num_Refs(), 3);
    EXPECT_EQ(objects_copy->Peek(0), nullptr);
    objects->Release_Ref();
    objects_copy->Release_Ref();
    EXPECT_EQ(object->Num_Refs(), 1);

    object->Get_Array()[0] = Float2Class(0.25f, 0.75f);
    object->Update_CRC();
    SharedUVArrayClass same(*object);
    EXPECT_TRUE(same == *object);
    EXPECT_EQ(same.Get_CRC(), Compute_CRC32(object->Get_Array(), 8, 0));
    object->Release_Ref();
}

// A load makes the geometry's arrays and its name in one block; each keeps its own count, so a
// copy keeps what it shares whatever the order in which the others go.
TEST(MeshShapeArrays, ArraysLoadedTogetherOutliveEachOtherInAnyOrder) {
    MeshDesc desc = Closed_Cube(2, 1.0f); // elements past what an array holds in place
    desc.Name = "cube";
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        auto* shape = new MeshShapeClass();
        ASSERT_EQ(Load_Mesh(*shape, Mesh_File(desc)), MeshShapeClass::LOAD_OK);
        auto* copy = new MeshShapeClass(*shape);
        if (order == 0) {
            shape->Release_Ref();
            shape = nullptr;
        } else {
            shape->Set_Name("other");
            shape->Reset(1, 1);
        }
        copy->Set_User_Text("text");
        EXPECT_STREQ(copy->Get_Name(), "cube");
        for (size_t v = 0; v < desc.Vertices.size(); ++v) {
            EXPECT_EQ(copy->Get_Vertices()[v].x, desc.Vertices[v].x);
            EXPECT_EQ(copy->Get_Vertices()[v].y, desc.Vertices[v].y);
        }
        for (size_t p = 0; p < desc.Triangles.size(); ++p) {
            EXPECT_EQ(copy->Get_Polygons()[p].I[2], desc.Triangles[p].I[2]);
        }
        copy->Release_Ref();
        if (shape != nullptr) {
            EXPECT_EQ(shape->Get_Name(), nullptr);
            shape->Release_Ref();
        }
    }
}

} // namespace
