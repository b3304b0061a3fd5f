// Decal sets on loaded meshes: clipped pieces worked by hand, facing, the depth offset, deletion
// with renumbering, skinned whole triangles, the 16-bit limits, the factory told when a set
// dies, and sets that outlive their factory.

#include "../mesh/mesh_object_fixture.h"
#include "meshes/decals/decal_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using meshobject::Load_Mesh_Object;
using meshobject::MeshRef;
using meshtest::MeshDesc;
using meshtest::Tri;

// A decal projector straight down -Z from above the point (x, y), over the box
// [x - half_x, x + half_x] x [y - half_y, y + half_y].
std::unique_ptr<DecalMakerClass> Maker_Over(float x, float y, float half_x, float half_y,
                                            uint32_t id = 1, DecalFactoryClass* factory = nullptr) {
    auto maker = std::make_unique<DecalMakerClass>(id, factory);
    maker->Set_Ortho(-half_x, half_x, -half_y, half_y, 0, 10);
    Mat34Class placement = Mat34Class::IDENTITY;
    placement.Set_Translation(Float3Class(x, y, 5));
    maker->Set_Transform(placement);
    return maker;
}

MeshDesc Quad_Facing_Z() {
    return meshmodel::Quad("quad");
}

// Two separate triangles facing +Z, one facing -Z, one standing on edge (normal +X) at x = 10.
MeshDesc Scattered_Triangles() {
    MeshDesc desc;
    desc.Name = "scattered";
    desc.Vertices = {Float3Class(0, 0, 0),  Float3Class(1, 0, 0),  Float3Class(0, 1, 0),
                     Float3Class(5, 0, 0),  Float3Class(6, 0, 0),  Float3Class(5, 1, 0),
                     Float3Class(10, 0, 1), Float3Class(10, 1, 1), Float3Class(10, 0, 2)};
    desc.Triangles = {Tri{{0, 1, 2}, 0}, Tri{{3, 4, 5}, 0}, Tri{{3, 5, 4}, 0}, Tri{{6, 7, 8}, 0}};
    return desc;
}

Mesh* Load(const MeshDesc& desc) {
    return Load_Mesh_Object(meshobject::Shaded_Mesh(desc, {meshmodel::ShaderDesc{}}));
}

void Expect_Near(const Float3Class& a, const Float3Class& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

RigidMeshDecalSetClass& Rigid_Set(Mesh& mesh) {
    auto* set = dynamic_cast<RigidMeshDecalSetClass*>(mesh.Peek_Decal_Set());
    EXPECT_NE(set, nullptr);
    return *set;
}

// Without a device there is no z-bias: decal vertices sit 0.01 towards the projector.
constexpr float LIFT = RigidMeshDecalSetClass::DEPTH_OFFSET;

TEST(RigidDecalSet, BoxCoveringOnePolygonGivesOneTriangle) {
    MeshRef mesh(Load(Scattered_Triangles()));
    // Normals that are not of unit length come out normalised.
    Float3Class* normals = mesh->Peek_Model()->Peek_Vertex_Normals();
    ASSERT_NE(normals, nullptr);
    for (int i = 0; i < mesh->Peek_Model()->Get_Vertex_Count(); ++i) {
        normals[i] = Float3Class(0, 0, 2);
    }
    mesh->Peek_Model()->Set_Flags(MeshShapeClass::NORMALS_STALE, false);
    auto maker = Maker_Over(0.5f, 0.5f, 1, 1);
    ASSERT_TRUE(mesh->Add_Decal(maker.get()));
    RigidMeshDecalSetClass& set = Rigid_Set(*mesh);
    ASSERT_EQ(set.Get_Triangle_Count(), 1);
    ASSERT_EQ(set.Get_Vertex_Count(), 3);
    EXPECT_EQ(set.Peek_Triangle(0).I[0], 0);
    EXPECT_EQ(set.Peek_Triangle(0).I[1], 1);
    EXPECT_EQ(set.Peek_Triangle(0).I[2], 2);
    Expect_Near(set.Peek_Position(0), Float3Class(0, 0, LIFT));
    Expect_Near(set.Peek_Position(1), Float3Class(1, 0, LIFT));
    Expect_Near(set.Peek_Position(2), Float3Class(0, 1, LIFT));
    Expect_Near(set.Peek_Normal(1), Float3Class(0, 0, 1));
    // (u, v) = b (x' + 1, 1 - y') with x', y' in the box's -1..1 and b = 62 / 128.
    const float b = 62.0f / 128.0f;
    EXPECT_NEAR(set.Peek_UV(1).x, b * 1.5f, 1e-5f);
    EXPECT_NEAR(set.Peek_UV(1).y, b * 1.5f, 1e-5f);
    EXPECT_NEAR(set.Peek_UV(2).x, b * 0.5f, 1e-5f);
    EXPECT_NEAR(set.Peek_UV(2).y, b * 0.5f, 1e-5f);
    ASSERT_EQ(set.Get_Decal_Count(), 1);
    EXPECT_EQ(set.Get_Decal_Id(0), 1u);
    EXPECT_TRUE(maker->Peek_Decorated_Objects().Has_Member(mesh.Get()));
}

TEST(RigidDecalSet, PolygonsNotFacingTheProjectorGetNothing) {
    MeshRef mesh(Load(Scattered_Triangles()));
    // Over the back-facing pair and the one on edge (dot product exactly 0).
    auto back = Maker_Over(5.5f, 0.5f, 1, 1);
    back->Set_Facing_Threshold(0.5f);
    auto edge = Maker_Over(10, 0.5f, 1, 1, 2);
    EXPECT_TRUE(mesh->Add_Decal(back.get())); // only the triangle facing +Z
    EXPECT_EQ(Rigid_Set(*mesh).Get_Triangle_Count(), 1);
    EXPECT_FALSE(mesh->Add_Decal(edge.get()));
    EXPECT_EQ(Rigid_Set(*mesh).Get_Decal_Count(), 1);
}

// The box's edge x = 0.5 runs through both triangles of the quad: the first becomes a clipped quad
// (two fan triangles), the second a triangle.
TEST(RigidDecalSet, BoxEdgeThroughAQuadGivesTwoFannedPieces) {
    MeshRef mesh(Load(Quad_Facing_Z()));
    auto maker = Maker_Over(1.0f, 0.5f, 0.5f, 1.5f);
    ASSERT_TRUE(mesh->Add_Decal(maker.get()));
    RigidMeshDecalSetClass& set = Rigid_Set(*mesh);
    const Float3Class expected[] = {{0.5f, 0.5f, LIFT}, {0.5f, 0, LIFT},    {1, 0, LIFT},
                                    {1, 1, LIFT},       {0.5f, 0.5f, LIFT}, {1, 1, LIFT},
                                    {0.5f, 1, LIFT}};
    ASSERT_EQ(set.Get_Vertex_Count(), 7);
    for (int i = 0; i < 7; ++i) {
        Expect_Near(set.Peek_Position(i), expected[i]);
    }
    const uint16_t triangles[3][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}};
    ASSERT_EQ(set.Get_Triangle_Count(), 3);
    for (int t = 0; t < 3; ++t) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(set.Peek_Triangle(t).I[k], triangles[t][k]);
        }
    }
    const DecalRecordStruct& record = set.Peek_Record(0);
    EXPECT_EQ(record.First_Vertex, 0);
    EXPECT_EQ(record.Vertex_Count, 7);
    EXPECT_EQ(record.First_Triangle, 0);
    EXPECT_EQ(record.Triangle_Count, 3);
}

TEST(RigidDecalSet, BoxMissingEveryPolygonStoresNothing) {
    MeshRef mesh(Load(Quad_Facing_Z()));
    auto maker = Maker_Over(3.0f, 3.0f, 0.5f, 0.5f);
    EXPECT_FALSE(mesh->Add_Decal(maker.get()));
    // A box whose side slab misses although its corner region overlaps the bounds: clipped away.
    auto thin = Maker_Over(1.2f, 0.5f, 0.1f, 1.0f);
    EXPECT_FALSE(mesh->Add_Decal(thin.get()));
    EXPECT_FALSE(maker->Peek_Decorated_Objects().Has_Member(mesh.Get()));
}

TEST(RigidDecalSet, DeletingTheFirstOfThreeRenumbersTheOthers) {
    MeshRef mesh(Load(Quad_Facing_Z()));
    auto a = Maker_Over(1.0f, 0.5f, 0.5f, 1.5f, 10); // 7 vertices, 3 triangles
    auto b = Maker_Over(0.5f, 0.5f, 2, 2, 11);       // 6 vertices, 2 triangles
    auto c = Maker_Over(1.0f, 0.5f, 0.5f, 1.5f, 12); // 7 vertices, 3 triangles
    ASSERT_TRUE(mesh->Add_Decal(a.get()));
    ASSERT_TRUE(mesh->Add_Decal(b.get()));
    ASSERT_TRUE(mesh->Add_Decal(c.get()));
    RigidMeshDecalSetClass& set = Rigid_Set(*mesh);
    ASSERT_EQ(set.Get_Vertex_Count(), 20);
    const Float3Class first_of_c = set.Peek_Position(13);

    EXPECT_FALSE(set.Delete_Decal(99));
    EXPECT_EQ(set.Get_Decal_Count(), 3);
    mesh->Delete_Decal(10);
    ASSERT_EQ(set.Get_Decal_Count(), 2);
    EXPECT_EQ(set.Get_Decal_Id(0), 11u);
    EXPECT_EQ(set.Get_Decal_Id(1), 12u);
    EXPECT_EQ(set.Peek_Record(0).First_Vertex, 0);
    EXPECT_EQ(set.Peek_Record(0).First_Triangle, 0);
    EXPECT_EQ(set.Peek_Record(1).First_Vertex, 6);
    EXPECT_EQ(set.Peek_Record(1).First_Triangle, 2);
    ASSERT_EQ(set.Get_Vertex_Count(), 13);
    ASSERT_EQ(set.Get_Triangle_Count(), 5);
    Expect_Near(set.Peek_Position(6), first_of_c);
    // b's triangles (0, 1, 2), (3, 4, 5); c's fan from its first vertex, now 6.
    const uint16_t expected[5][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {6, 8, 9}, {10, 11, 12}};
    for (int t = 0; t < 5; ++t) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(set.Peek_Triangle(t).I[k], expected[t][k]) << t << "," << k;
        }
    }
}

// Whole-quad decals (6 vertices, 2 triangles) reach the vertex limit first; clipped ones (7
// vertices, 3 triangles) the triangle limit, three 16-bit indices per triangle having to fit one
// index reservation. The decal that would pass a limit is refused and leaves the set as it was.
TEST(RigidDecalSet, RefusesDecalsPastThe16BitLimits) {
    struct CaseStruct {
        float X, Half_X, Half_Y;
        int Vertices, Triangles, Made;
    };
    const CaseStruct cases[] = {
        {0.5f, 2, 2, 6, 2, MeshDecalSetClass::MAX_VERTICES / 6},
        {1.0f, 0.5f, 1.5f, 7, 3, MeshDecalSetClass::MAX_TRIANGLES / 3},
    };
    for (const CaseStruct& c : cases) {
        MeshRef mesh(Load(Quad_Facing_Z()));
        auto maker = Maker_Over(c.X, 0.5f, c.Half_X, c.Half_Y);
        int made = 0;
        while (mesh->Add_Decal(maker.get())) {
            ++made;
            ASSERT_LE(made, 20000);
        }
        RigidMeshDecalSetClass& set = Rigid_Set(*mesh);
        EXPECT_EQ(made, c.Made);
        EXPECT_EQ(set.Get_Vertex_Count(), made * c.Vertices);
        EXPECT_EQ(set.Get_Triangle_Count(), made * c.Triangles);
        ASSERT_EQ(set.Get_Decal_Count(), made);
        const DecalRecordStruct& last = set.Peek_Record(made - 1);
        EXPECT_EQ(last.First_Vertex + last.Vertex_Count, set.Get_Vertex_Count());
        // Room again after a deletion.
        EXPECT_TRUE(set.Delete_Decal(1));
        EXPECT_TRUE(mesh->Add_Decal(maker.get()));
    }
}

TEST(SkinDecalSet, KeepsWholeTrianglesWithTheirOwnVertices) {
    MeshRef mesh(Load(Quad_Facing_Z()));
    auto maker = Maker_Over(0.5f, 0.5f, 2, 2, 5);
    MeshDecalSetClass* set = new SkinMeshDecalSetClass(mesh.Get(), nullptr);
    PodGrowArrayClass<uint32_t> candidates;
    EXPECT_FALSE(set->Create_Decal(maker.get(), maker->Get_World_Box(), candidates, nullptr));
    candidates.Add(0);
    candidates.Add(1);
    const Float3Class moved[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    ASSERT_TRUE(set->Create_Decal(maker.get(), maker->Get_World_Box(), candidates, moved));
    auto* skin = static_cast<SkinMeshDecalSetClass*>(set);
    ASSERT_EQ(skin->Get_Vertex_Count(), 6);
    ASSERT_EQ(skin->Get_Triangle_Count(), 2);
    const uint32_t mesh_vertices[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(skin->Get_Mesh_Vertex_Index(i), mesh_vertices[i]);
    }
    EXPECT_EQ(skin->Peek_Triangle(1).I[0], 3);
    EXPECT_EQ(skin->Peek_Triangle(1).I[2], 5);
    EXPECT_TRUE(skin->Delete_Decal(5));
    EXPECT_EQ(skin->Get_Vertex_Count(), 0);
    set->Release_Ref();
}

// A decal over the whole quad from a maker of the factory.
bool Add_Factory_Decal(DecalFactoryClass& factory, Mesh& mesh) {
    DecalMakerClass* maker = factory.Create_Maker();
    maker->Set_Ortho(-2, 2, -2, 2, 0, 10);
    Mat34Class placement = Mat34Class::IDENTITY;
    placement.Set_Translation(Float3Class(0.5f, 0.5f, 5));
    maker->Set_Transform(placement);
    const bool added = mesh.Add_Decal(maker);
    factory.Destroy_Maker(maker);
    return added;
}

// A new model drops the mesh's decal set.
void Drop_Decal_Set(Mesh& mesh) {
    MeshDataClass* model = mesh.Get_Model();
    mesh.Set_Model(model);
    model->Release_Ref();
    EXPECT_EQ(mesh.Peek_Decal_Set(), nullptr);
}

TEST(DecalSet, FactoryHearsOfDecalsLeftWhenTheSetDies) {
    const int columns[] = {2};
    SlottedDecalFactoryClass factory(1, columns);
    MeshRef mesh(Load(Quad_Facing_Z()));
    ASSERT_TRUE(Add_Factory_Decal(factory, *mesh));
    EXPECT_TRUE(factory.Get_Slot_List(0, 0).Has_Member(mesh.Get()));
    Drop_Decal_Set(*mesh);
    EXPECT_FALSE(factory.Get_Slot_List(0, 0).Has_Member(mesh.Get()));
}

// Counts the removals its sets report into a count that outlives it.
class CountingFactory : public DecalFactoryClass {
public:
    explicit CountingFactory(int& removed) : Removed(removed) {}
    void Decal_Removed(uint32_t /*id*/, MeshDecalSetClass* /*set*/) override { ++Removed; }

private:
    int& Removed;
};

// Three meshes carry decals of one factory; one set goes first, then the factory and the other
// two sets in either order. A set whose factory is gone forgets it and never calls it.
TEST(DecalSet, SetsAndTheirFactoryMayDieInEitherOrder) {
    for (const bool factory_first : {false, true}) {
        SCOPED_TRACE(factory_first ? "factory first" : "sets first");
        int removed = 0;
        auto factory = std::make_unique<CountingFactory>(removed);
        MeshRef meshes[] = {MeshRef(Load(Quad_Facing_Z())), MeshRef(Load(Quad_Facing_Z())),
                            MeshRef(Load(Quad_Facing_Z()))};
        for (MeshRef& mesh : meshes) {
            ASSERT_TRUE(Add_Factory_Decal(*factory, *mesh));
            EXPECT_EQ(mesh->Peek_Decal_Set()->Peek_Factory(), factory.get());
        }
        Drop_Decal_Set(*meshes[1]);
        EXPECT_EQ(removed, 1);
        if (factory_first) {
            factory.reset();
            EXPECT_EQ(meshes[0]->Peek_Decal_Set()->Peek_Factory(), nullptr);
            EXPECT_EQ(meshes[2]->Peek_Decal_Set()->Peek_Factory(), nullptr);
        }
        Drop_Decal_Set(*meshes[2]);
        Drop_Decal_Set(*meshes[0]);
        EXPECT_EQ(removed, factory_first ? 1 : 3);
    }
}

} // namespace
