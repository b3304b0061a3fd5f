// Shader meshes from their chunks: what a well-formed file gives, what malformed parts are cut
// down to, bounds, the override tracking the bump shaders read, and collision.

#include "shd_mesh_fixture.h"

#include "device/textures/texture.h"
#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "math/matrix/mat44.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using shdtest::Load_Mesh;
using shdtest::MeshDesc;
using shdtest::PartDesc;
using shdtest::Quad_Part;
using shdtest::Write_Mesh;

// The mesh of the description, released at the end of the scope.
struct Loaded {
    // Result is declared before Mesh, so its -1 is set first and then overwritten by the load code
    // Load_Mesh writes through &Result; with the order reversed, the default would replace the
    // real code.
    explicit Loaded(const MeshDesc& desc) : Mesh(Load_Mesh(Write_Mesh(desc), &Result)) {}
    // The reference is released without a null check, so every test relies on Load_Mesh giving
    // back a mesh even on LOAD_ERROR, as the malformed rows below do when they read its name and
    // part count.
    ~Loaded() { Mesh->Release_Ref(); }
    // Copies are deleted because two of them would release the same reference twice.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    // The part pointer is dereferenced unchecked, so i must be below Get_Part_Count().
    ShdMeshPartClass& Part(int i) const { return *Mesh->Peek_Part(i); }

    int Result = -1;
    ShdMeshClass* Mesh;
};

// Every field but the parts keeps its MeshDesc default, such as the name "TestMesh" that the tests
// below expect.
MeshDesc One_Part(const PartDesc& part) {
    MeshDesc desc;
    desc.Parts = {part};
    return desc;
}

TEST(ShdMeshLoad, AWellFormedMeshKeepsItsNameHeaderAndParts) {
    MeshDesc desc;
    desc.Name = "Hull.Plate";
    desc.Attributes = 0x1230;
    desc.Text_Between = true;
    PartDesc second = Quad_Part(2.0f, 1.0f);
    // Only the second part gets tangents, so part 1 is the one that must show them, with binormals
    // still absent.
    second.Tangents = std::vector<Float3Class>(4, Float3Class(1, 0, 0));
    desc.Parts = {Quad_Part(), second};
    Loaded loaded(desc);
    ASSERT_EQ(loaded.Result, ShdMeshClass::LOAD_OK);
    EXPECT_STREQ(loaded.Mesh->Get_Name(), "Hull.Plate");
    EXPECT_EQ(loaded.Mesh->Get_Class_Id(), RenderObjectClass::CLASSID_SHDMESH);
    ASSERT_EQ(loaded.Mesh->Get_Part_Count(), 2);
    // Two quads of two triangles each give four polygons over the whole mesh.
    EXPECT_EQ(loaded.Mesh->Get_Polygon_Count(), 4);
    // Attributes 0x1230: collision type 0x23 shifted left, bit 0 kept; hidden.
    EXPECT_EQ(loaded.Mesh->Get_Collision_Type(), 0x47);
    EXPECT_TRUE(loaded.Mesh->Is_Hidden());
    const ShdMeshPartClass& part = loaded.Part(1);
    EXPECT_EQ(part.Get_Vertex_Count(), 4);
    EXPECT_FLOAT_EQ(part.Get_Vertices()[2].x, 2.0f);
    EXPECT_FLOAT_EQ(part.Get_Vertices()[2].z, 1.0f);
    EXPECT_EQ(part.Get_Polygons()[1].I[2], 3);
    // Only UV set 0 is written, so set 1 must come back null rather than empty.
    ASSERT_NE(part.Peek_UV_Set(0), nullptr);
    EXPECT_FLOAT_EQ(part.Peek_UV_Set(0)[2].x, 1.0f);
    EXPECT_EQ(part.Peek_UV_Set(1), nullptr);
    ASSERT_NE(part.Peek_Tangents(), nullptr);
    EXPECT_FLOAT_EQ(part.Peek_Tangents()[3].x, 1.0f);
    EXPECT_EQ(part.Peek_Binormals(), nullptr);
    // No shader definition was written, so the part has no shader.
    EXPECT_EQ(part.Peek_Shader(), nullptr);
}

TEST(ShdMeshLoad, MalformedMeshesAreRefusedOrCut) {
    struct Row {
        const char* what;
        MeshDesc desc;
        int result;
        const char* name;
        int parts;
    };
    MeshDesc wrong_first;
    wrong_first.Name_Id = 0xB02;
    MeshDesc short_header;
    short_header.Header_Bytes = 79;
    MeshDesc unterminated;
    unterminated.Name = std::string(300, 'n');
    unterminated.Terminated = false;
    MeshDesc fewer_parts;
    fewer_parts.Parts = {Quad_Part()};
    // A count far above the parts present: loading stops at the last part there is, without an
    // error.
    fewer_parts.Part_Count = 1000000;
    MeshDesc count_below;
    count_below.Parts = {Quad_Part(), Quad_Part()};
    // A count below the parts present: only the counted part is kept and the one past it is
    // ignored.
    count_below.Part_Count = 1;
    // A name with no terminator is cut to one byte less than the buffer, which leaves room for the
    // terminator.
    const std::string cut(ShdMeshClass::NAME_BUFFER - 1, 'n');
    // A refused load still yields a mesh with the name it had by then: "UnNamed" when the first
    // chunk was not the name, "TestMesh" when only the header after the name was short.
    const Row rows[] = {
        {"name chunk not first", wrong_first, ShdMeshClass::LOAD_ERROR, "UnNamed", 0},
        {"short header", short_header, ShdMeshClass::LOAD_ERROR, "TestMesh", 0},
        {"long name without terminator", unterminated, ShdMeshClass::LOAD_OK, cut.c_str(), 0},
        {"fewer parts than counted", fewer_parts, ShdMeshClass::LOAD_OK, "TestMesh", 1},
        {"more parts than counted", count_below, ShdMeshClass::LOAD_OK, "TestMesh", 1},
    };
    for (const Row& row : rows) {
        Loaded loaded(row.desc);
        EXPECT_EQ(loaded.Result, row.result) << row.what;
        EXPECT_STREQ(loaded.Mesh->Get_Name(), row.name) << row.what;
        EXPECT_EQ(loaded.Mesh->Get_Part_Count(), row.parts) << row.what;
    }
}

TEST(ShdMeshLoad, PartsWhoseGeometryCannotBeTrustedAreEmptied) {
    struct Row {
        const char* what;
        PartDesc part;
        int polygons;
        int vertices;
    };
    PartDesc bad_index = Quad_Part();
    // A quad has vertices 0 to 3, so index 4 is one past the last valid one.
    bad_index.Triangles[1][2] = 4; // the vertex count
    PartDesc too_many_polygons = Quad_Part();
    // One polygon over the most the part accepts.
    too_many_polygons.Polygons = ShdMeshPartClass::MAX_POLYGONS + 1;
    PartDesc too_many_vertices = Quad_Part();
    // 0x10000 is one more than a 16-bit count can hold.
    too_many_vertices.Vertices = 0x10000;
    PartDesc past_chunk = Quad_Part();
    past_chunk.Polygons = 5000; // counts the part chunk cannot hold
    PartDesc no_vertices = Quad_Part();
    no_vertices.Vertices = 0;
    PartDesc short_header = Quad_Part();
    short_header.Header_Bytes = 40;
    PartDesc infinite_sphere = Quad_Part();
    infinite_sphere.Sphere_Radius = std::numeric_limits<float>::infinity();
    PartDesc box_not_a_number = Quad_Part();
    box_not_a_number.Box_Max.y = std::numeric_limits<float>::quiet_NaN();
    PartDesc short_positions = Quad_Part();
    short_positions.Vertices = 4;
    short_positions.Positions.pop_back(); // three of four: the part keeps them
    // Every row but the last must empty the part; the short position chunk keeps both counts, two
    // polygons and four vertices.
    const Row rows[] = {
        {"index at the vertex count", bad_index, 0, 0},
        {"polygons past 16-bit indices", too_many_polygons, 0, 0},
        {"vertices past a 16-bit count", too_many_vertices, 0, 0},
        {"counts the chunk cannot hold", past_chunk, 0, 0},
        {"polygons without vertices", no_vertices, 0, 0},
        {"short part header", short_header, 0, 0},
        {"sphere radius not finite", infinite_sphere, 0, 0},
        {"box corner not a number", box_not_a_number, 0, 0},
        {"short position chunk", short_positions, 2, 4},
    };
    for (const Row& row : rows) {
        Loaded loaded(One_Part(row.part));
        ASSERT_EQ(loaded.Result, ShdMeshClass::LOAD_OK) << row.what;
        ASSERT_EQ(loaded.Mesh->Get_Part_Count(), 1) << row.what;
        const ShdMeshPartClass& part = loaded.Part(0);
        EXPECT_EQ(part.Get_Polygon_Count(), row.polygons) << row.what;
        EXPECT_EQ(part.Get_Vertex_Count(), row.vertices) << row.what;
        // An emptied part has no arrays at all: polygons, vertices and UV set 0 are all null, not
        // merely zero-length.
        if (row.polygons == 0) {
            EXPECT_EQ(part.Get_Polygons(), nullptr) << row.what;
            EXPECT_EQ(part.Get_Vertices(), nullptr) << row.what;
            EXPECT_EQ(part.Peek_UV_Set(0), nullptr) << row.what;
        }
    }
    // Quad_Part(3.0f) puts x 3 at vertex 2, so a kept position can be told from the zero left
    // where the fourth is missing.
    PartDesc cut_short = Quad_Part(3.0f);
    cut_short.Vertices = 4;
    cut_short.Positions.pop_back();
    Loaded loaded(One_Part(cut_short));
    EXPECT_FLOAT_EQ(loaded.Part(0).Get_Vertices()[2].x, 3.0f);
    // The fourth position, absent from the chunk, reads as zero.
    EXPECT_FLOAT_EQ(loaded.Part(0).Get_Vertices()[3].x, 0.0f);
    // Reading stopped at the short chunk: the triangles after it were not read.
    EXPECT_EQ(loaded.Part(0).Get_Polygons()[1].I[2], 0);
}

TEST(ShdMeshLoad, ADefinitionWithoutAFactoryLeavesThePartWithoutAShader) {
    PartDesc part = Quad_Part();
    // No shader factory is registered for class id 77, so the definition is skipped and the load
    // goes on.
    part.Class_Id = 77;
    Loaded loaded(One_Part(part));
    ASSERT_EQ(loaded.Result, ShdMeshClass::LOAD_OK);
    EXPECT_EQ(loaded.Part(0).Peek_Shader(), nullptr);
    // The chunks after the definition were still read.
    EXPECT_FLOAT_EQ(loaded.Part(0).Get_Vertices()[1].x, 1.0f);
}

TEST(ShdMeshLoad, DependenciesNameEveryShaderTextureByPathElseByName) {
    MeshDesc desc;
    desc.Parts = {Quad_Part(), Quad_Part(), Quad_Part()};
    Loaded loaded(desc);
    auto* with_path = new TextureClass("hull.tga", "/art/hull.tga");
    auto* by_name = new TextureClass("plate.tga", nullptr);
    auto* shader = new shdtest::TestShaderClass(1, 1, nullptr);
    // The null slot between the two textures is skipped when dependencies are listed.
    shader->Textures = {with_path, nullptr, by_name};
    loaded.Part(0).Set_Shader(shader);
    loaded.Part(2).Set_Shader(shader); // part 1 has no shader
    // The two parts now hold the shader, so this drops only the test's own reference.
    shader->Release_Ref();
    DependencyListType textures;
    // true asks for texture names only.
    loaded.Mesh->Add_Dependencies(textures, true);
    // Two shaded parts with two textures each give four entries: the shared shader is listed once
    // per part, with no merging of duplicates. A texture with a path is named by the path, else by
    // its name.
    ASSERT_EQ(textures.Get_Count(), 4);
    EXPECT_STREQ(textures[0], "/art/hull.tga");
    EXPECT_STREQ(textures[1], "plate.tga");
    DependencyListType all;
    // false adds the mesh's own file name after the textures, making five entries.
    loaded.Mesh->Add_Dependencies(all, false);
    ASSERT_EQ(all.Get_Count(), 5);
    EXPECT_STREQ(all[4], "TestMesh.ovm");
    // The shaders are detached before the textures are released, so that the parts drop the last
    // references to the shader.
    loaded.Part(0).Set_Shader(nullptr);
    loaded.Part(2).Set_Shader(nullptr);
    with_path->Release_Ref();
    by_name->Release_Ref();
}

TEST(ShdMeshBounds, SpheresMergeAndBoxesJoinOverTheParts) {
    struct Row {
        Float3Class c1;
        float r1;
        Float3Class c2;
        float r2;
        Float3Class center;
        float radius;
    };
    // Worked case "apart": spheres at x 0 and x 4 of radius 1 span x -1 to 5, so the merged centre
    // is x 2 and the radius 3.
    const Row rows[] = {
        {{0, 0, 0}, 1, {4, 0, 0}, 1, {2, 0, 0}, 3}, // apart
        {{0, 0, 0}, 5, {1, 0, 0}, 1, {0, 0, 0}, 5}, // second inside the first
        {{0, 0, 0}, 1, {1, 0, 0}, 5, {1, 0, 0}, 5}, // first inside the second
        {{0, 0, 0}, 2, {9, 9, 9}, 0, {0, 0, 0}, 2}, // radius 0 ignored
        {{1, 1, 1}, 2, {1, 1, 1}, 3, {1, 1, 1}, 3}, // same centre
    };
    for (const Row& row : rows) {
        PartDesc a = Quad_Part();
        a.Sphere_Center = row.c1;
        a.Sphere_Radius = row.r1;
        PartDesc b = Quad_Part();
        b.Sphere_Center = row.c2;
        b.Sphere_Radius = row.r2;
        MeshDesc desc;
        desc.Parts = {a, b};
        Loaded loaded(desc);
        BallClass sphere;
        loaded.Mesh->Get_Local_Bounding_Sphere(sphere);
        EXPECT_NEAR(sphere.Center.x, row.center.x, 1e-5f);
        EXPECT_NEAR(sphere.Center.y, row.center.y, 1e-5f);
        EXPECT_NEAR(sphere.Radius, row.radius, 1e-5f);
    }
    MeshDesc two;
    PartDesc high = Quad_Part();
    high.Box_Min = Float3Class(0, 2, -1);
    high.Box_Max = Float3Class(3, 4, 5);
    // The joined box spans x -1 to 3, y -1 to 4 and z -1 to 5: the plain quad's box gives the low
    // ends in x and y, high gives the rest.
    two.Parts = {Quad_Part(), high};
    Loaded boxed(two);
    CenterBoxClass box;
    boxed.Mesh->Get_Local_Bounding_Box(box);
    EXPECT_FLOAT_EQ(box.Center.x, 1.0f);
    EXPECT_FLOAT_EQ(box.Extent.x, 2.0f);
    EXPECT_FLOAT_EQ(box.Center.y, 1.5f);
    EXPECT_FLOAT_EQ(box.Extent.y, 2.5f);
    EXPECT_FLOAT_EQ(box.Center.z, 2.0f);

    // A mesh without parts reports a unit sphere and unit box rather than zero size, with no
    // polygons.
    Loaded empty{MeshDesc{}};
    BallClass sphere;
    empty.Mesh->Get_Local_Bounding_Sphere(sphere);
    empty.Mesh->Get_Local_Bounding_Box(box);
    EXPECT_FLOAT_EQ(sphere.Radius, 1.0f);
    EXPECT_FLOAT_EQ(box.Extent.x, 1.0f);
    EXPECT_FLOAT_EQ(box.Extent.z, 1.0f);
    EXPECT_EQ(empty.Mesh->Get_Polygon_Count(), 0);
}

TEST(ShdMeshRender, OverrideFlagEightIsTrackedAcrossRenders) {
    Loaded loaded{MeshDesc{}};
    auto* camera = new CameraObjClass();
    RenderContextClass context(*camera);
    const Mat44Class projection = Mat44Class::IDENTITY;
    // The projection is set so that each render can be checked to leave the mesh pointing at it.
    context.Override_Projection = &projection;
    struct Step {
        uint32_t flags;
        bool ended;
        bool active;
    };
    // Set, set, cleared (ended for one render), still clear.
    for (const Step step : {Step{8, false, true}, Step{0xC, false, true}, Step{4, true, false},
                            Step{0, false, false}}) {
        context.Push_Override_Flags(step.flags);
        loaded.Mesh->Render(context);
        context.Pop_Override_Flags();
        // Ended is true only on the render where bit 8 goes from set to clear (0xC to 4); on the
        // next render without it, ended is false again and the flag stays clear.
        EXPECT_EQ(loaded.Mesh->Is_Override_Ended(), step.ended) << step.flags;
        EXPECT_EQ((loaded.Mesh->Get_Flags() & ShdMeshClass::OVERRIDE_ACTIVE) != 0, step.active)
            << step.flags;
        EXPECT_EQ(loaded.Mesh->Peek_Override_Projection(), &projection);
    }
    camera->Release_Ref();
}

class ShdMeshCollision : public ::testing::Test {
protected:
    void SetUp() override {
        MeshDesc desc;
        // Collision type 2 is the bit that masks 2 match and masks 4 miss below.
        desc.Attributes = 0x10; // collision type 1 << 1
        desc.Parts = {Quad_Part(1.0f, 0.0f), Quad_Part(1.0f, 2.0f)};
        mesh_ = Load_Mesh(Write_Mesh(desc));
        // The 90° turn about X puts local z 2 at world y -2, and the translation moves both quads
        // to x 10.
        Mat34Class place = Mat34Class::ROTATE_X90;
        place.Set_Translation(Float3Class(10, 0, 0));
        mesh_->Set_Transform(place);
    }
    void TearDown() override { mesh_->Release_Ref(); }

    // A ray through the mesh along world +Y from below.
    SegmentSweepTestClass Ray(int32_t mask, SweepHitStruct& hit) {
        SegmentSweepTestClass test{};
        test.Result = &hit;
        test.Mask = mask;
        // The segment runs from y -5 to y 5, so fraction 0.5 is world y 0, the plane of part 0.
        test.Segment.Set(Float3Class(10.25f, -5, 0.5f), Float3Class(10.25f, 5, 0.5f));
        return test;
    }

    ShdMeshClass* mesh_ = nullptr;
};

TEST_F(ShdMeshCollision, ARayHitsTheFirstPartThatItCrossesInWorldSpace) {
    SweepHitStruct hit;
    hit.Compute_Contact = true;
    // Mask 2 shares the mesh's collision bit.
    SegmentSweepTestClass test = Ray(2, hit);
    ASSERT_TRUE(mesh_->Cast_Ray(test));
    EXPECT_EQ(test.Hit_Object, mesh_);
    // The quad at local z 0 lies in world y 0; the one at z 2 (world y -2) is nearer the start,
    // but part 0 reports first and ends the search.
    EXPECT_NEAR(hit.Fraction, 0.5f, 1e-5f);
    EXPECT_NEAR(std::fabs(hit.Normal.y), 1.0f, 1e-5f);
    EXPECT_NEAR(hit.Contact_Point.x, 10.25f, 1e-4f);
    EXPECT_NEAR(hit.Contact_Point.y, 0.0f, 1e-4f);
}

TEST_F(ShdMeshCollision, QueriesTheMeshDoesNotTakeMissIt) {
    SweepHitStruct other_mask;
    // Mask 4 shares no bit with collision type 2, so the ray is not taken.
    SegmentSweepTestClass wrong = Ray(4, other_mask);
    EXPECT_FALSE(mesh_->Cast_Ray(wrong));
    SweepHitStruct translucent;
    SegmentSweepTestClass opaque_only = Ray(2, translucent);
    // With User_Word 1, a translucent mesh is expected to miss the ray.
    opaque_only.User_Word = 1;
    mesh_->Set_Translucent(true);
    EXPECT_FALSE(mesh_->Cast_Ray(opaque_only));
    mesh_->Set_Translucent(false);
    SweepHitStruct inside;
    // A ray marked as starting inside reports no hit and leaves Hit_Object unset.
    inside.Start_Inside = true;
    SegmentSweepTestClass started = Ray(2, inside);
    EXPECT_FALSE(mesh_->Cast_Ray(started));
    EXPECT_EQ(started.Hit_Object, nullptr);
}

TEST_F(ShdMeshCollision, BoxesOverlapThePartsWhereverTheyAre) {
    // A box of half size 0.5 around x 10, y 0 crosses the quad in the world plane y 0.
    CenterBoxIntersectTestClass near_box{
        2, CenterBoxClass(Float3Class(10, 0, 0), Float3Class(0.5f, 0.5f, 0.5f))};
    EXPECT_TRUE(mesh_->Intersect_Axis_Box(near_box));
    // Raised to y 1, the box spans y 0.5 to 1.5, clear of both quads at y 0 and y -2.
    CenterBoxIntersectTestClass far_box{
        2, CenterBoxClass(Float3Class(10, 1, 0), Float3Class(0.5f, 0.5f, 0.5f))};
    EXPECT_FALSE(mesh_->Intersect_Axis_Box(far_box));
    // A small box at world y -2 touches only the second part, which shows that every part is
    // tested, not only the first.
    OrientedBoxIntersectTestClass turned{2, OrientedBoxClass(Mat33Class::IDENTITY,
                                                             Float3Class(10, -2, 0.5f),
                                                             Float3Class(0.1f, 0.1f, 0.1f))};
    EXPECT_TRUE(mesh_->Intersect_Oriented_Box(turned));
    // The same box under mask 4 misses because the collision bit no longer matches.
    turned.Mask = 4;
    EXPECT_FALSE(mesh_->Intersect_Oriented_Box(turned));

    SweepHitStruct hit;
    // The box starts at y -5 and moves 10 along +Y, crossing both quads.
    CenterBoxSweepTestClass sweep(
        CenterBoxClass(Float3Class(10, -5, 0), Float3Class(0.2f, 0.2f, 0.2f)),
        Float3Class(0, 10, 0), &hit, 2);
    EXPECT_TRUE(mesh_->Cast_Axis_Box(sweep));
    EXPECT_EQ(sweep.Hit_Object, mesh_);
}

} // namespace
