// The mesh render object made from a loaded model: what the load sets, sharing and copying the
// model, scaling, bounds and the queries it forwards.

#include "mesh_object_fixture.h"

#include "device/state/light_values.h"
#include "engine/ov3d.h"
#include "math/matrix/mat33.h"
#include "math/quaternion/quat.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace meshobject;
using namespace meshmodel;

namespace {

class MeshObjectTest : public MeshModelTest {};

ShaderDesc Opaque() {
    return ShaderDesc{};
}

ShaderDesc Blended() {
    ShaderDesc s;
    s.Dst_Blend = 5;
    s.Src_Blend = 2;
    return s;
}

ShaderDesc Alpha_Tested() {
    ShaderDesc s;
    s.Alpha_Test = 1;
    return s;
}

TEST_F(MeshObjectTest, LoadSetsCollisionHiddenAndTranslucentFromTheModel) {
    struct Case {
        const char* Name;
        uint32_t Attributes;
        std::vector<ShaderDesc> Shaders;
        int Collision;
        bool Hidden;
        bool Translucent;
    };
    // Worked collision case: 0x30 sets header bits 4 and 5, which become type bits 1 and 2; with
    // bit 0 that gives 0x07. 0xFF0 fills bits 4..11 and gives 0xFF. 0x1000 only hides the mesh.
    const Case cases[] = {
        {"opaque", 0, {Opaque()}, 1, false, false},
        // Header collision bits 4..11 become type bits 1..8 (bit 0 is always set).
        {"collides", 0x30, {Opaque()}, 0x07, false, false},
        {"every collision bit", 0xFF0, {Opaque()}, 0xFF, false, false},
        {"hidden", 0x1000, {Opaque()}, 1, true, false},
        {"blended", 0, {Blended()}, 1, false, true},
        {"alpha tested", 0, {Alpha_Tested()}, 1, false, true},
        // Per-polygon words: one blended polygon is enough.
        {"one polygon blended", 0, {Opaque(), Blended()}, 1, false, true},
        {"per polygon opaque", 0, {Opaque(), Opaque()}, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MeshDesc desc = Quad("tile");
        desc.Attributes = c.Attributes;
        int32_t result = -1;
        MeshRef mesh(Load_Mesh_Object(Shaded_Mesh(desc, c.Shaders), &result));
        // The load reports 0 on success. Each case is a fresh mesh, so no collision, hidden or
        // translucent bit carries over from an earlier case.
        ASSERT_EQ(result, 0);
        ASSERT_NE(mesh->Peek_Model(), nullptr);
        EXPECT_EQ(mesh->Get_Collision_Type(), c.Collision);
        EXPECT_EQ(mesh->Is_Hidden(), c.Hidden);
        EXPECT_EQ(mesh->Is_Translucent() != 0, c.Translucent);
        // Get_Attributes returns the header word as written, so the collision and hidden bits are
        // still in it after being decoded.
        EXPECT_EQ(mesh->Get_Attributes(), c.Attributes);
    }
}

TEST_F(MeshObjectTest, AFailedLoadLeavesNoModelAndTheQueriesAnswerDefaults) {
    // A mesh chunk without its header.
    const Bytes bytes = Mesh_File([](ModelWriter& w) { w.Data(0x02, Bytes(12, 0)); });
    // -1 stays only if the reader cannot enter the chunk. The expected 2 shows Load_Model ran and
    // refused the chunk without a header.
    int32_t result = -1;
    MeshRef mesh(Load_Mesh_Object(bytes, &result));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(mesh->Peek_Model(), nullptr);
    EXPECT_EQ(mesh->Get_Model(), nullptr);
    EXPECT_EQ(mesh->Get_Polygon_Count(), 0);
    EXPECT_EQ(mesh->Get_Sort_Level(), 0);
    EXPECT_EQ(mesh->Get_Material_List(), nullptr);
    EXPECT_EQ(mesh->Get_User_Text(), nullptr);
    // With no model, the bounds fall back to a unit sphere at the origin and a box of extent 1.
    BallClass sphere;
    mesh->Get_Local_Bounding_Sphere(sphere);
    EXPECT_EQ(sphere.Radius, 1.0f);
    EXPECT_EQ(sphere.Center.x, 0.0f);
    CenterBoxClass box;
    mesh->Get_Local_Bounding_Box(box);
    EXPECT_EQ(box.Extent.x, 1.0f);
    EXPECT_EQ(box.Extent.z, 1.0f);
    // Nothing to hit.
    SweepHitStruct hit;
    // A segment from z = 5 to z = -5 through the origin would cross any geometry there, yet it
    // hits nothing.
    SegmentSweepTestClass ray{&hit, -1, nullptr,
                              SegmentClass(Float3Class(0, 0, 5), Float3Class(0, 0, -5)), 0};
    EXPECT_FALSE(mesh->Cast_Ray(ray));
    EXPECT_FALSE(mesh->Contains_Point(Float3Class(0, 0, 0)));
}

TEST_F(MeshObjectTest, MeshesMadeByThePrototypeShareOneModelAndCountTheirIds) {
    MemoryFileClass file(Shaded_Mesh(Quad("hull"), {Opaque()}));
    ASSERT_TRUE(Manager->Load_3D_Assets(file));
    // The count is taken after Load_3D_Assets, so the prototype's own mesh is not in the
    // difference. Only the two Create_Render_Obj calls add ids.
    const uint32_t ids_before = Mesh::Get_Unique_Id_Count();
    MeshRef a(static_cast<Mesh*>(Manager->Create_Render_Obj("hull")));
    MeshRef b(static_cast<Mesh*>(Manager->Create_Render_Obj("hull")));
    ASSERT_NE(a.Get(), nullptr);
    ASSERT_NE(b.Get(), nullptr);
    EXPECT_EQ(a->Get_Class_Id(), 0);
    EXPECT_STREQ(a->Get_Name(), "hull");
    EXPECT_EQ(a->Peek_Model(), b->Peek_Model());
    // The prototype's mesh and the two copies.
    EXPECT_EQ(a->Peek_Model()->Num_Refs(), 3);
    EXPECT_EQ(Mesh::Get_Unique_Id_Count(), ids_before + 2);
    EXPECT_NE(a->Get_Unique_Id(), b->Get_Unique_Id());
    // The load's bits travel with the copies.
    EXPECT_EQ(a->Get_Collision_Type(), 1);

    // Renaming a mesh renames the shared model.
    a->Set_Name("renamed");
    EXPECT_STREQ(b->Get_Name(), "renamed");
}

TEST_F(MeshObjectTest, CopiesAndAssignmentShareTheModelButNotTheFrameState) {
    MeshRef source(Load_Mesh_Object(Shaded_Mesh(Quad(), {Opaque()})));
    MeshDataClass* model = source->Peek_Model();
    source->Set_Base_Vertex_Offset(77);
    const LightEnvironmentStruct lights{};
    // One address is kept so both the copy and the assigned mesh are compared against the same
    // environment.
    const LightEnvironmentStruct* const LIGHTS = &lights;
    source->Set_Light_Environment(LIGHTS);
    source->Set_Debugger_Disable(true);

    // Clone keeps the model and the base vertex offset. It drops the light environment, the decal
    // set and the debugger mark. Its id is the next one, because no mesh is made between the two.
    MeshRef copy(static_cast<Mesh*>(source->Clone()));
    EXPECT_EQ(copy->Peek_Model(), model);
    EXPECT_EQ(copy->Get_Base_Vertex_Offset(), 77);
    EXPECT_EQ(copy->Peek_Light_Environment(), nullptr);
    EXPECT_EQ(copy->Peek_Decal_Set(), nullptr);
    EXPECT_FALSE(copy->Is_Disabled_By_Debugger());
    EXPECT_EQ(copy->Get_Unique_Id(), source->Get_Unique_Id() + 1);
    EXPECT_EQ(model->Num_Refs(), 2);

    MeshRef other(Load_Mesh_Object(Shaded_Mesh(Quad("other"), {Opaque()})));
    MeshDataClass* other_model = other->Peek_Model();
    // The extra reference keeps other_model alive through the assignment, so the count can be read
    // afterwards. After the assignment it is 1, only this reference, which is then dropped.
    other_model->Add_Ref();
    const uint32_t id = other->Get_Unique_Id();
    other->Set_Debugger_Disable(true);
    other->Set_Light_Environment(LIGHTS);
    *other = *source;
    EXPECT_EQ(other->Peek_Model(), model);
    EXPECT_EQ(model->Num_Refs(), 3);
    EXPECT_EQ(other_model->Num_Refs(), 1);
    other_model->Release_Ref();
    // The id and the disabled mark stay; the light environment goes.
    EXPECT_EQ(other->Get_Unique_Id(), id);
    EXPECT_TRUE(other->Is_Disabled_By_Debugger());
    EXPECT_EQ(other->Peek_Light_Environment(), nullptr);
    EXPECT_EQ(other->Get_Base_Vertex_Offset(), 77);

    // Assigning a mesh to itself must not change the model's reference count, which stays at 3.
    Mesh& self = *other;
    *other = self;
    EXPECT_EQ(model->Num_Refs(), 3);
}

TEST_F(MeshObjectTest, MakeUniqueCopiesOnlyASharedModelUnlessForced) {
    MeshRef a(Load_Mesh_Object(Shaded_Mesh(Quad(), {Opaque()})));
    MeshDataClass* alone = a->Peek_Model();
    // The mesh is the model's only holder, so Make_Unique without force keeps it. With force, the
    // mesh takes a new model anyway.
    a->Make_Unique();
    EXPECT_EQ(a->Peek_Model(), alone);
    a->Make_Unique(true);
    EXPECT_NE(a->Peek_Model(), alone);

    MeshRef b(static_cast<Mesh*>(a->Clone()));
    MeshDataClass* shared = a->Peek_Model();
    // After Clone, a and b both hold the model. b's Make_Unique gives b a copy and leaves a as the
    // one remaining holder.
    b->Make_Unique();
    EXPECT_NE(b->Peek_Model(), shared);
    EXPECT_EQ(a->Peek_Model(), shared);
    EXPECT_EQ(shared->Num_Refs(), 1);
    // The copy has materials of its own.
    EXPECT_NE(b->Peek_Model()->Peek_Current_Set().Peek_Single_Material(0),
              shared->Peek_Current_Set().Peek_Single_Material(0));
}

TEST_F(MeshObjectTest, ScalingCopiesASharedModelAndLeavesTheOtherMeshAlone) {
    MeshRef a(Load_Mesh_Object(Shaded_Mesh(Quad(), {Opaque()})));
    MeshRef b(static_cast<Mesh*>(a->Clone()));
    MeshDataClass* shared = a->Peek_Model();

    // Scale (1) is nothing at all.
    a->Scale(1.0f);
    EXPECT_EQ(a->Peek_Model(), shared);
    // Scale_Xyz (1, 1, 1) still takes a model of its own.
    a->Scale_Xyz(1.0f, 1.0f, 1.0f);
    EXPECT_NE(a->Peek_Model(), shared);
    EXPECT_EQ(b->Peek_Model(), shared);

    // The world box is computed before scaling so that BOUNDS_VALID is set. The check below then
    // shows Scale clearing it.
    b->Get_World_Bounding_Box();
    MeshRef c(static_cast<Mesh*>(b->Clone()));
    b->Scale(2.0f);
    EXPECT_NE(b->Peek_Model(), shared);
    EXPECT_EQ(c->Peek_Model(), shared);
    // Vertex 2 of the quad lies at x = 1. Scaling by 2 moves it to 2 in b's new model, while the
    // model c still shares keeps 1.
    EXPECT_EQ(b->Peek_Model()->Get_Vertices()[2].x, 2.0f);
    EXPECT_EQ(shared->Get_Vertices()[2].x, 1.0f);
    EXPECT_EQ(b->Get_Flags() & RenderObjectClass::BOUNDS_VALID, 0u);
    // The scaled geometry's own arrays.
    EXPECT_NE(b->Peek_Model()->Get_Vertices(), shared->Get_Vertices());
}

TEST_F(MeshObjectTest, SortLevelLivesInTheSharedModel) {
    MeshDesc desc = Quad();
    desc.Sort_Level = 2;
    MeshRef a(Load_Mesh_Object(Shaded_Mesh(desc, {Opaque()})));
    MeshRef b(static_cast<Mesh*>(a->Clone()));
    EXPECT_EQ(a->Get_Sort_Level(), 2);
    // The level is stored in the model the two meshes share. b reads 5 without any copy being
    // made, and Set_Sort_Level does not split the model.
    a->Set_Sort_Level(5);
    EXPECT_EQ(b->Get_Sort_Level(), 5);
    EXPECT_EQ(a->Peek_Model(), b->Peek_Model());
}

TEST_F(MeshObjectTest, PolygonCountCountsEveryPass) {
    const Bytes bytes = Mesh_File([](ModelWriter& w) {
        w.Geometry(Quad());
        w.Material_Info(2, 1, 1, 0);
        w.Shaders({Opaque()});
        w.Materials({MaterialDesc{}});
        for (int pass = 0; pass < 2; ++pass) {
            w.Pass([&] {
                w.Data(0x39, U32s({0}));
                w.Data(0x3A, U32s({0}));
            });
        }
    });
    MeshRef mesh(Load_Mesh_Object(bytes));
    // Each pass covers the quad's 2 polygons, and the count adds them up over both passes: 2 × 2 =
    // 4.
    EXPECT_EQ(mesh->Get_Polygon_Count(), 4);
}

TEST_F(MeshObjectTest, WorldBoundsFollowTheTransformAndFacingModelsUseTheSphere) {
    MeshRef mesh(Load_Mesh_Object(Shaded_Mesh(Quad(), {Opaque()})));
    BallClass local_sphere;
    mesh->Get_Local_Bounding_Sphere(local_sphere);
    CenterBoxClass local_box;
    mesh->Get_Local_Bounding_Box(local_box);

    Mat34Class m;
    // 1.5707964 rad about Z is a quarter turn, followed by a move to (10, 20, 30).
    m.Set_Rotation_Translation(QuatClass::Set_Axis_Angle(Float3Class(0, 0, 1), 1.5707964f),
                               Float3Class(10, 20, 30));
    mesh->Set_Transform(m);
    const BallClass& sphere = mesh->Get_World_Bounding_Sphere();
    const Float3Class centre = m.Transform_Point(local_sphere.Center);
    EXPECT_NEAR(sphere.Center.x, centre.x, 1e-4f);
    EXPECT_NEAR(sphere.Center.y, centre.y, 1e-4f);
    // Rotation and translation keep lengths, so the radius is the local one unchanged.
    EXPECT_EQ(sphere.Radius, local_sphere.Radius);
    const CenterBoxClass& box = mesh->Get_World_Bounding_Box();
    // A quarter turn about Z swaps the x and y extents.
    EXPECT_NEAR(box.Extent.x, local_box.Extent.y, 1e-4f);
    EXPECT_NEAR(box.Extent.y, local_box.Extent.x, 1e-4f);
    EXPECT_NE(mesh->Get_Flags() & RenderObjectClass::BOUNDS_VALID, 0u);

    for (uint32_t facing :
         {uint32_t(MeshShapeClass::ALIGN_TO_VIEW), uint32_t(MeshShapeClass::POINT_AT_VIEWER)}) {
        // With either facing flag set, the world box becomes a cube whose extents equal the sphere
        // radius, centred where the sphere is. Update_Cached_Bounds is called so the box is worked
        // out again under the new flag.
        Mesh::Set_Model_Flags(mesh.Get(), facing, true);
        mesh->Update_Cached_Bounds();
        const CenterBoxClass& facing_box = mesh->Get_World_Bounding_Box();
        EXPECT_EQ(facing_box.Extent.x, local_sphere.Radius);
        EXPECT_EQ(facing_box.Extent.z, local_sphere.Radius);
        EXPECT_NEAR(facing_box.Center.x, centre.x, 1e-4f);
        // The flag is cleared again, so the next iteration tests the other flag alone.
        Mesh::Set_Model_Flags(mesh.Get(), facing, false);
    }
}

// Outside a container a skin has no tree to follow: every bone takes the mesh's own transform.
TEST_F(MeshObjectTest, ASkinOutsideAContainerDeformsByTheMeshTransform) {
    MeshRef mesh(Load_Mesh_Object(Skinned_Quad("skin")));
    Mat34Class m = Mat34Class::ROTATE_Z90;
    m.Set_Translation(Float3Class(5, 0, 0));
    mesh->Set_Transform(m);
    const int count = mesh->Peek_Model()->Get_Vertex_Count();
    std::vector<Float3Class> positions(size_t(count), Float3Class(0, 0, 0));
    std::vector<Float3Class> normals(size_t(count), Float3Class(0, 0, 0));
    mesh->Get_Deformed_Vertices_And_Normals(positions.data(), normals.data());
    // Vertex 1 rests at (1, 0, 0): a quarter turn about Z, then 5 along X.
    EXPECT_NEAR(positions[1].x, 5.0f, 1e-6f);
    EXPECT_NEAR(positions[1].y, 1.0f, 1e-6f);
    const Float3Class rest_normal = mesh->Peek_Model()->Get_Vertex_Normals()[1];
    // The expected normal uses Rotate_Direction, so the translation of 5 does not enter it.
    const Float3Class turned = m.Rotate_Direction(rest_normal);
    EXPECT_NEAR(normals[1].x, turned.x, 1e-6f);
    EXPECT_NEAR(normals[1].y, turned.y, 1e-6f);

    std::vector<Float3Class> only(size_t(count), Float3Class(0, 0, 0));
    // Asking for positions alone must give the same positions as the call that also fills normals.
    mesh->Get_Deformed_Vertices(only.data());
    EXPECT_EQ(only[2].x, positions[2].x);
    EXPECT_EQ(only[2].y, positions[2].y);
}

TEST_F(MeshObjectTest, DependenciesNameTheTexturesThenTheModelFile) {
    const Bytes bytes = Mesh_File([](ModelWriter& w) {
        w.Geometry(Quad("wall"));
        w.Material_Info(1, 1, 1, 2);
        w.Shaders({Opaque()});
        w.Materials({MaterialDesc{}});
        w.Textures({"brick.tga", "moss.tga"});
    });
    MeshRef mesh(Load_Mesh_Object(bytes));
    DependencyListType textures;
    // With true, only the two texture names are listed, in the order they were written.
    mesh->Add_Dependencies(textures, true);
    ASSERT_EQ(textures.Get_Count(), 2);
    EXPECT_STREQ(textures[0].Peek_Buffer(), "brick.tga");
    EXPECT_STREQ(textures[1].Peek_Buffer(), "moss.tga");

    DependencyListType all;
    mesh->Add_Dependencies(all, false);
    // With false, the model's file name, "wall.ovm" for the mesh named "wall", follows the
    // textures as the third entry.
    ASSERT_EQ(all.Get_Count(), 3);
    EXPECT_STREQ(all[2].Peek_Buffer(), "wall.ovm");
}

} // namespace
