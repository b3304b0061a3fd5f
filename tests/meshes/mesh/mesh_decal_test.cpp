// What the mesh decides about decals before its decal set does the work: translucent meshes and
// makers, boxes that cover nothing, one set made on the first decal and kept, deletion by id, and
// copies that start without decals.

#include "mesh_object_fixture.h"

#include "engine/ov3d.h"
#include "meshes/decals/decal_system.h"

#include <memory>

using namespace meshobject;
using namespace meshmodel;

namespace {

class MeshDecalTest : public MeshModelTest {};

// A projector straight down -Z over the point (x, y), two units wide.
std::unique_ptr<DecalMakerClass> Maker_Over(float x, float y, uint32_t id) {
    auto maker = std::make_unique<DecalMakerClass>(id, nullptr);
    maker->Set_Ortho(-1, 1, -1, 1, 0, 10);
    Mat34Class placement = Mat34Class::IDENTITY;
    placement.Set_Translation(Float3Class(x, y, 5));
    maker->Set_Transform(placement);
    return maker;
}

ShaderDesc Blended() {
    ShaderDesc s;
    s.Dst_Blend = 5;
    s.Src_Blend = 2;
    return s;
}

TEST_F(MeshDecalTest, TranslucentMeshesTakeDecalsOnlyFromMakersThatAllowIt) {
    MeshRef glass(Load_Mesh_Object(Shaded_Mesh(Quad("glass"), {Blended()})));
    ASSERT_NE(glass->Is_Translucent(), 0);
    auto maker = Maker_Over(0.5f, 0.5f, 7);
    EXPECT_FALSE(glass->Add_Decal(maker.get()));
    EXPECT_EQ(glass->Peek_Decal_Set(), nullptr);
    maker->Set_Applied_To_Translucent(true);
    EXPECT_TRUE(glass->Add_Decal(maker.get()));
    EXPECT_NE(glass->Peek_Decal_Set(), nullptr);
    EXPECT_FALSE(glass->Add_Decal(nullptr));
}

TEST_F(MeshDecalTest, WithTheEnginesDecalSwitchOffNoDecalIsMade) {
    MeshRef mesh(Load_Mesh_Object(Shaded_Mesh(Quad(), {ShaderDesc{}})));
    auto maker = Maker_Over(0.5f, 0.5f, 6);
    OV3D::Set_Decals_Enabled(false);
    const bool added = mesh->Add_Decal(maker.get());
    mesh->Create_Decal(maker.get());
    OV3D::Set_Decals_Enabled(true);
    EXPECT_FALSE(added);
    EXPECT_EQ(mesh->Peek_Decal_Set(), nullptr);
    // Back on, the same maker lays its decal.
    EXPECT_TRUE(mesh->Add_Decal(maker.get()));
    EXPECT_NE(mesh->Peek_Decal_Set(), nullptr);
}

TEST_F(MeshDecalTest, OneSetIsMadeOnTheFirstDecalAndDeletionGoesByMakerId) {
    MeshRef mesh(Load_Mesh_Object(Shaded_Mesh(Quad(), {ShaderDesc{}})));
    // Placed away from the origin: the maker's box is carried into object space.
    Mat34Class where = Mat34Class::IDENTITY;
    where.Set_Translation(Float3Class(20, 0, 0));
    mesh->Set_Transform(where);

    auto missing = Maker_Over(0.5f, 0.5f, 1);
    EXPECT_FALSE(mesh->Add_Decal(missing.get()));
    EXPECT_EQ(mesh->Peek_Decal_Set(), nullptr);

    auto first = Maker_Over(20.5f, 0.5f, 2);
    auto second = Maker_Over(20.25f, 0.75f, 3);
    ASSERT_TRUE(mesh->Add_Decal(first.get()));
    MeshDecalSetClass* set = mesh->Peek_Decal_Set();
    ASSERT_NE(set, nullptr);
    EXPECT_NE(dynamic_cast<RigidMeshDecalSetClass*>(set), nullptr);
    // The engine's entry lays one too.
    mesh->Create_Decal(second.get());
    EXPECT_EQ(mesh->Peek_Decal_Set(), set);
    ASSERT_EQ(set->Get_Decal_Count(), 2);

    mesh->Delete_Decal(2);
    ASSERT_EQ(set->Get_Decal_Count(), 1);
    EXPECT_EQ(set->Get_Decal_Id(0), 3u);
    mesh->Delete_Decal(99);
    EXPECT_EQ(set->Get_Decal_Count(), 1);

    // Copies start without decals; assignment drops them.
    MeshRef copy(static_cast<Mesh*>(mesh->Clone()));
    EXPECT_EQ(copy->Peek_Decal_Set(), nullptr);
    *mesh = *copy;
    EXPECT_EQ(mesh->Peek_Decal_Set(), nullptr);
    // A mesh without decals ignores deletions.
    copy->Delete_Decal(3);
}

TEST_F(MeshDecalTest, SkinnedModelsGetASkinSetOutsideAContainerToo) {
    MeshRef mesh(Load_Mesh_Object(Skinned_Quad("skin")));
    ASSERT_NE(mesh->Peek_Model()->Get_Flags() & MeshShapeClass::SKINNED, 0u);
    auto maker = Maker_Over(0.5f, 0.5f, 4);
    ASSERT_TRUE(mesh->Add_Decal(maker.get()));
    EXPECT_NE(dynamic_cast<SkinMeshDecalSetClass*>(mesh->Peek_Decal_Set()), nullptr);
    auto away = Maker_Over(50.0f, 0.5f, 5);
    EXPECT_FALSE(mesh->Add_Decal(away.get()));
}

} // namespace
