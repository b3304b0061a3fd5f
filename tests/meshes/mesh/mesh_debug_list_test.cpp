// The mesh debug table: silent until enabled, its text, marking meshes disabled by id and
// releasing what it holds.

#include "mesh_object_fixture.h"

#include "meshes/mesh/mesh_debug_list.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace meshobject;
using namespace meshmodel;

namespace {

class MeshDebugListTest : public MeshModelTest {};

int Count_Lines(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

std::string Line_For(const Mesh& mesh, bool disabled) {
    char line[128];
    std::snprintf(line, sizeof(line), "id: %05u mesh: %s 2 polys, 4 verts%s", mesh.Get_Unique_Id(),
                  mesh.Get_Name(), disabled ? " (disabled)\n" : "\n");
    return line;
}

// One test: the table can be enabled but never turned off again.
TEST_F(MeshDebugListTest, MarksMeshesByIdOnceEnabledAndReleasesThem) {
    MeshRef mesh(Load_Mesh_Object(Shaded_Mesh(Quad("crate"), {ShaderDesc{}})));
    ASSERT_TRUE(Add_Debug_Mesh(mesh.Get()));
    EXPECT_EQ(mesh->Num_Refs(), 2);
    const uint32_t id = mesh->Get_Unique_Id();

    // Off: no text and no marking.
    std::string text = "stale";
    Get_Mesh_Debug_Text(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(Disable_Debug_Mesh(id), nullptr);
    EXPECT_FALSE(mesh->Is_Disabled_By_Debugger());

    Enable_Mesh_Debug_List();
    EXPECT_TRUE(Is_Mesh_Debug_List_Enabled());
    Get_Mesh_Debug_Text(text);
    EXPECT_EQ(text, "\n\n\n\n" + Line_For(*mesh, false));
    EXPECT_EQ(Disable_Debug_Mesh(id), mesh.Get());
    EXPECT_TRUE(mesh->Is_Disabled_By_Debugger());
    Get_Mesh_Debug_Text(text);
    EXPECT_EQ(text, "\n\n\n\n" + Line_For(*mesh, true));
    EXPECT_EQ(Enable_Debug_Mesh(id), mesh.Get());
    EXPECT_FALSE(mesh->Is_Disabled_By_Debugger());
    EXPECT_EQ(Disable_Debug_Mesh(id + 1000), nullptr);

    // A mesh without a model reports no polygons.
    MeshRef bare(new Mesh());
    ASSERT_TRUE(Add_Debug_Mesh(bare.Get()));
    Disable_All_Debug_Meshes();
    EXPECT_TRUE(mesh->Is_Disabled_By_Debugger());
    EXPECT_TRUE(bare->Is_Disabled_By_Debugger());
    Get_Mesh_Debug_Text(text);
    EXPECT_NE(text.find(" 0 polys, 0 verts (disabled)\n"), std::string::npos);
    Enable_All_Debug_Meshes();
    EXPECT_FALSE(bare->Is_Disabled_By_Debugger());

    // At most 21 lines of meshes.
    std::vector<Mesh*> many;
    for (int i = 0; i < 30; ++i) {
        many.push_back(static_cast<Mesh*>(mesh->Clone()));
        ASSERT_TRUE(Add_Debug_Mesh(many.back()));
        many.back()->Release_Ref();
    }
    Get_Mesh_Debug_Text(text);
    EXPECT_EQ(Count_Lines(text), 4 + 21);

    Release_Mesh_Debug_List();
    EXPECT_EQ(mesh->Num_Refs(), 1);
    EXPECT_EQ(bare->Num_Refs(), 1);
    EXPECT_EQ(Disable_Debug_Mesh(id), nullptr);
    Get_Mesh_Debug_Text(text);
    EXPECT_EQ(text, "\n\n\n\n");
}

} // namespace
