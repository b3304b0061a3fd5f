// Restarting the mapper animations of meshes that share a model: with the make-unique flag only
// the mesh asked about takes its own copy and restarts, and the meshes sharing the old model keep
// their animations and material keys.

#include "mesh_object_fixture.h"

#include "engine/objects/object_group.h"
#include "meshes/mappers/mapper_restart.h"
#include "meshes/mappers/uv_mapper.h"

using namespace meshobject;
using namespace meshmodel;

namespace {

constexpr float START_OFFSET = 0.3f;

class MapperRestartTest : public MeshModelTest {
protected:
    // A textured quad whose material scrolls from START_OFFSET (or, when not animated, only
    // scales).
    Mesh* Scrolling_Mesh(bool animated = true) {
        Mesh* mesh = Load_Mesh_Object(Shaded_Mesh(Quad(), {ShaderDesc{}}));
        UVMapperClass* mapper = animated
                                    ? static_cast<UVMapperClass*>(new LinearOffsetMapperClass(
                                          0.5f, 0.0f, START_OFFSET, 0.0f, false, 1.0f, 1.0f, 0))
                                    : new ScaleMapperClass(2.0f, 2.0f, 0);
        Material_Of(*mesh)->Set_Mapper(0, mapper);
        mapper->Release_Ref();
        return mesh;
    }

    static LightingMaterialClass* Material_Of(const Mesh& mesh) {
        return mesh.Peek_Model()->Peek_Material_List()->Peek_Material(0);
    }
    static float Offset_Of(const Mesh& mesh) {
        return static_cast<LinearOffsetMapperClass*>(Material_Of(mesh)->Peek_Mapper(0))
            ->Get_U_Offset();
    }
};

TEST_F(MapperRestartTest, MakeUniqueRestartsOnlyThisMeshsOwnCopy) {
    MeshRef mine(Scrolling_Mesh());
    MeshRef other(static_cast<Mesh*>(mine->Clone()));
    MeshDataClass* shared = mine->Peek_Model();
    const uint32_t other_key = Material_Of(*other)->Get_CRC();

    Restart_Animated_Mappers(mine.Get(), true);

    EXPECT_NE(mine->Peek_Model(), shared);
    EXPECT_EQ(other->Peek_Model(), shared);
    // The copy's own mapper restarted at 0; a copy not restarted would start at the offset.
    EXPECT_EQ(Offset_Of(*mine), 0.0f);
    // The shared model's materials are untouched.
    EXPECT_EQ(Offset_Of(*other), START_OFFSET);
    EXPECT_EQ(Material_Of(*other)->Get_CRC(), other_key);
    EXPECT_NE(Material_Of(*mine)->Get_CRC(), other_key);
    EXPECT_NE(Material_Of(*mine), Material_Of(*other));
}

TEST_F(MapperRestartTest, WithoutMakeUniqueTheSharedMaterialsRestart) {
    MeshRef mine(Scrolling_Mesh());
    MeshRef other(static_cast<Mesh*>(mine->Clone()));
    MeshDataClass* shared = mine->Peek_Model();
    const uint32_t key = Material_Of(*mine)->Get_CRC();

    Restart_Animated_Mappers(mine.Get(), false);

    EXPECT_EQ(mine->Peek_Model(), shared);
    EXPECT_EQ(Offset_Of(*other), 0.0f);
    EXPECT_EQ(Material_Of(*mine)->Get_CRC(), key);
}

TEST_F(MapperRestartTest, AMeshWithoutAnimatedMappersIsLeftAsItWas) {
    MeshRef mine(Scrolling_Mesh(false));
    MeshRef other(static_cast<Mesh*>(mine->Clone()));
    MeshDataClass* shared = mine->Peek_Model();
    const MaterialListClass* list = shared->Peek_Material_List();
    const int32_t list_refs = list->Num_Refs();
    const uint32_t key = Material_Of(*mine)->Get_CRC();

    Restart_Animated_Mappers(mine.Get(), true);

    EXPECT_EQ(mine->Peek_Model(), shared);
    EXPECT_EQ(list->Num_Refs(), list_refs);
    EXPECT_EQ(Material_Of(*mine)->Get_CRC(), key);
}

TEST_F(MapperRestartTest, AGroupPassesTheRestartToItsMeshes) {
    ObjectGroupClass group;
    MeshRef first(Scrolling_Mesh());
    MeshRef second(static_cast<Mesh*>(first->Clone()));
    MeshRef outside(static_cast<Mesh*>(first->Clone()));
    group.Add_Sub_Object(first.Get());
    group.Add_Sub_Object(second.Get());

    Restart_Animated_Mappers(&group, true);

    // Each mesh of the group took its own copy and restarted; the mesh outside kept its start.
    EXPECT_NE(first->Peek_Model(), outside->Peek_Model());
    EXPECT_NE(second->Peek_Model(), outside->Peek_Model());
    EXPECT_NE(first->Peek_Model(), second->Peek_Model());
    EXPECT_EQ(Offset_Of(*first), 0.0f);
    EXPECT_EQ(Offset_Of(*second), 0.0f);
    EXPECT_EQ(Offset_Of(*outside), START_OFFSET);
    group.Remove_Sub_Object(first.Get());
    group.Remove_Sub_Object(second.Get());
}

} // namespace
