// Run-time meshes without a device: strip and fan winding, material and texture selection with
// the switch to per-vertex and per-polygon values, vertex colours, limits, bounds, the
// screen-space placement, and what Reset, Resize and copies leave behind.

#include "device/textures/texture.h"
#include "meshes/lighting_material.h"
#include "meshes/model/material_list.h"
#include "meshes/runtime/runtime_mesh.h"
#include "meshes/runtime/runtime_mesh_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using Tri = std::array<int, 3>;

// Owns one reference to each object it makes.
class Objects {
public:
    // Releases the one reference taken for each object; because locals die in reverse order, a
    // mesh declared after Objects is destroyed before the materials and textures it may still
    // point at.
    ~Objects() {
        for (RefCountedClass* object : Made) {
            object->Release_Ref();
        }
    }
    // Each call makes a fresh object, so two calls give two distinct pointers that the selection
    // tests can tell apart; test bodies never release them themselves.
    LightingMaterialClass* Material() { return Keep(new LightingMaterialClass()); }
    TextureClass* Texture() {
        return Keep(new TextureClass(static_cast<IDirect3DTexture8*>(nullptr)));
    }

private:
    template <typename T> T* Keep(T* object) {
        Made.push_back(object);
        return object;
    }
    std::vector<RefCountedClass*> Made;
};

// Adds vertices (i, i mod 2, 0) for i = first .. first + count - 1.
void Add_Strip_Vertices(RuntimeMeshClass& mesh, int first, int count) {
    // Vertex i lies at x = i with y alternating 0 and 1; on a refused vertex ASSERT_TRUE returns
    // from this helper only, so the calling test goes on and its own count checks report it.
    for (int i = first; i < first + count; ++i) {
        mesh.Set_Location(float(i), float(i % 2), 0.0f);
        ASSERT_TRUE(mesh.Add_Vertex());
    }
}

// Copies the first Get_Polygon_Count index triples from the model's polygon array so that a whole
// winding order compares in one expectation.
std::vector<Tri> Triangles(const RuntimeMeshClass& mesh) {
    std::vector<Tri> out;
    const TriIndexStruct* tris = mesh.Peek_Model()->Get_Polygons();
    for (int i = 0; i < mesh.Get_Polygon_Count(); ++i) {
        out.push_back({tris[i].I[0], tris[i].I[1], tris[i].I[2]});
    }
    return out;
}

// 0xDEADBEEF stands for an array that does not exist, so a missing array fails the colour checks
// below instead of passing as 0.
uint32_t Color_At(RuntimeMeshClass& mesh, int array, int vertex) {
    const SharedColorArrayClass* colors =
        mesh.Peek_Model()->Peek_Material_Set().Peek_Color_Array(array);
    return colors != nullptr ? (*colors)[vertex] : 0xDEADBEEFu;
}

TEST(RuntimeMeshBuild, StripsAlternateTheirWindingAndFansTurnAroundTheirCentre) {
    RuntimeMeshClass mesh(16, 16);
    Add_Strip_Vertices(mesh, 0, 2);
    EXPECT_EQ(mesh.Get_Polygon_Count(), 0); // two vertices make no polygon
    Add_Strip_Vertices(mesh, 2, 3);
    // Within a strip each odd triangle swaps its last two indices: vertices 1, 2, 3 give {1, 3,
    // 2}, while triangles 0 and 2 keep their order.
    EXPECT_EQ(Triangles(mesh), (std::vector<Tri>{{0, 1, 2}, {1, 3, 2}, {2, 3, 4}}));
    EXPECT_EQ(mesh.Peek_Model()->Get_Current_Polygon_Count(), 3);
    EXPECT_EQ(mesh.Peek_Model()->Get_Current_Vertex_Count(), 5);

    // After Begin_Fan every triangle shares the first vertex added afterwards: vertices 5 to 8
    // give {5, 6, 7} and {5, 7, 8}, two triangles from four vertices.
    mesh.Begin_Fan();
    Add_Strip_Vertices(mesh, 5, 4);
    const std::vector<Tri> all = Triangles(mesh);
    EXPECT_EQ(std::vector<Tri>(all.begin() + 3, all.end()),
              (std::vector<Tri>{{5, 6, 7}, {5, 7, 8}}));

    mesh.End_Strip();
    Add_Strip_Vertices(mesh, 9, 2);
    EXPECT_EQ(mesh.Get_Polygon_Count(), 5); // a new fan starts with its own two vertices
    EXPECT_EQ(mesh.Get_Class_Id(), RenderObjectClass::CLASSID_RUNTIME_MESH);
}

TEST(RuntimeMeshBuild, VerticesAndPolygonsPastTheMaximaAreRefused) {
    // The first argument caps polygons and the second vertices: four strip vertices make the two
    // polygons allowed, and a fifth vertex may only start a new strip.
    RuntimeMeshClass mesh(2, 5);
    Add_Strip_Vertices(mesh, 0, 4);
    EXPECT_EQ(mesh.Get_Polygon_Count(), 2);
    mesh.Set_Location(9, 9, 9);
    EXPECT_FALSE(mesh.Add_Vertex()); // a third polygon
    EXPECT_EQ(mesh.Get_Vertex_Count(), 4);
    mesh.End_Strip();
    EXPECT_TRUE(mesh.Add_Vertex()); // the fifth vertex, starting a strip
    mesh.Set_Location(1, 1, 1);     // past the last vertex: ignored
    EXPECT_FALSE(mesh.Add_Vertex());
    EXPECT_EQ(mesh.Get_Vertex_Count(), 5);

    // The 16-bit buffers bound the maxima; negative maxima are empty.
    RuntimeMeshModelClass big(100000, 100000);
    EXPECT_EQ(big.Get_Max_Vertices(), RuntimeMeshModelClass::MAX_VERTICES);
    EXPECT_EQ(big.Get_Max_Polygons(), RuntimeMeshModelClass::MAX_POLYGONS);
    // Negative maxima leave no room at all: Add_Vertex fails, and Get_Vertex for index 0 still
    // overwrites the outputs, whose sum drops from 15 to 0.
    RuntimeMeshClass empty(-1, -3);
    EXPECT_FALSE(empty.Add_Vertex());
    float x = 5, y = 5, z = 5;
    empty.Get_Vertex(0, x, y, z);
    EXPECT_EQ(x + y + z, 0.0f);
}

TEST(RuntimeMeshBuild, ASecondMaterialTurnsThePassPerVertexAndBackFillsTheFirst) {
    Objects objects;
    LightingMaterialClass* first = objects.Material();
    LightingMaterialClass* second = objects.Material();
    RuntimeMeshClass mesh(8, 6);
    const MeshMaterialSetClass& set = mesh.Peek_Model()->Peek_Material_Set();

    // Selecting into pass 1 returns the material's index in the mesh's list, 0 for the first one,
    // and makes it that pass's single material.
    EXPECT_EQ(mesh.Select_Material(first, false, 1), 0);
    EXPECT_EQ(set.Peek_Single_Material(1), first);
    EXPECT_EQ(mesh.Select_Material(first, false, 1), 0); // the same: nothing changes
    EXPECT_FALSE(mesh.Is_Vertex_Material_Pass(1));
    Add_Strip_Vertices(mesh, 0, 2);

    // A different material switches pass 1 to per-vertex values and returns index 1; every vertex
    // slot up to the maximum of six, built or not, is filled with the old single material.
    EXPECT_EQ(mesh.Select_Material(second, false, 1), 1);
    EXPECT_TRUE(mesh.Is_Vertex_Material_Pass(1));
    for (int v = 0; v < 6; ++v) {
        EXPECT_EQ(set.Peek_Material(v, 1), first) << v;
    }
    // Vertex 2 is added after the switch and takes the selected material; slot 3, not built yet,
    // still holds the filled-in first one.
    Add_Strip_Vertices(mesh, 2, 1);
    EXPECT_EQ(set.Peek_Material(2, 1), second);
    EXPECT_EQ(set.Peek_Material(3, 1), first);

    // Without append an entry already listed is found; with append it is listed again.
    EXPECT_EQ(mesh.Select_Material(first, false, 1), 0);
    EXPECT_EQ(mesh.Select_Material(second, true, 1), 2);
    EXPECT_EQ(mesh.Peek_Material_List()->Material_Count(), 3);
    EXPECT_EQ(mesh.Select_Material(first, false, 4), -1); // no fifth pass
    EXPECT_EQ(mesh.Select_Material_By_Index(0, 0), 0);
    EXPECT_EQ(set.Peek_Single_Material(0), first);
}

TEST(RuntimeMeshBuild, ASecondTextureTurnsThePassPerPolygon) {
    Objects objects;
    TextureClass* a = objects.Texture();
    TextureClass* b = objects.Texture();
    RuntimeMeshClass mesh(4, 6);
    const MeshMaterialSetClass& set = mesh.Peek_Model()->Peek_Material_Set();
    EXPECT_EQ(mesh.Select_Texture(a, false, 0), 0);
    EXPECT_EQ(set.Peek_Single_Texture(0, 0), a);
    Add_Strip_Vertices(mesh, 0, 3);
    // After three vertices only polygon 0 exists, holding a; a second texture returns list index 1
    // and switches pass 0 to per-polygon values, and vertex 3 then adds polygon 1, which takes b.
    EXPECT_EQ(mesh.Select_Texture(b, false, 0), 1);
    EXPECT_TRUE(mesh.Is_Polygon_Texture_Pass(0));
    Add_Strip_Vertices(mesh, 3, 1);
    EXPECT_EQ(set.Peek_Texture(0, 0, 0), a);
    EXPECT_EQ(set.Peek_Texture(1, 0, 0), b);
    EXPECT_EQ(set.Peek_Texture(3, 0, 0), a); // every polygon was filled on the switch
    // Selecting by index 0 makes a current again, so polygon 2, added by vertex 4, takes a.
    EXPECT_EQ(mesh.Select_Texture_By_Index(0, 0), 0);
    Add_Strip_Vertices(mesh, 4, 1);
    EXPECT_EQ(set.Peek_Texture(2, 0, 0), a);
}

TEST(RuntimeMeshColors, ColourWordsClampTruncateAndIgnoreNotANumber) {
    struct Case {
        Float4Class color;
        uint32_t word;
    };
    // Channels pack as ARGB after clamping to 0..1, scaling by 255 and truncating: 0.5 gives 0x7F,
    // 0.999 gives 0xFE, 0.25 gives 0x3F and 0.1 gives 0x19; a NaN channel packs as 0.
    const Case cases[] = {
        {Float4Class(2, -1, 0.5f, 1), 0xFFFF007Fu},
        {Float4Class(0, 0, 0, 0), 0x00000000u},
        {Float4Class(1, 1, 1, 1), 0xFFFFFFFFu},
        {Float4Class(0.999f, 0.25f, 0.1f, 0.5f), 0x7FFE3F19u},
        {Float4Class(std::nanf(""), 1, 0, 1), 0xFF00FF00u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RuntimeMeshClass::Color_Word(c.color), c.word) << std::hex << c.word;
    }
}

TEST(RuntimeMeshColors, AFreshArrayTakesThePreviousColourForEarlierVertices) {
    RuntimeMeshClass mesh(4, 6);
    Add_Strip_Vertices(mesh, 0, 3);
    // The first colour set on array 1 creates it: built vertices other than the one named keep the
    // colour current before the call, white at the start, and red becomes the current colour.
    mesh.Set_Vertex_Color(1, Float4Class(1, 0, 0, 1), 1);
    EXPECT_TRUE(mesh.Is_Color_Array_In_Use(1));
    EXPECT_FALSE(mesh.Is_Color_Array_In_Use(0));
    EXPECT_EQ(Color_At(mesh, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Color_At(mesh, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(Color_At(mesh, 1, 2), 0xFFFFFFFFu);
    Add_Strip_Vertices(mesh, 3, 1); // new vertices take the current colour
    EXPECT_EQ(Color_At(mesh, 1, 3), 0xFFFF0000u);
    mesh.Set_Vertex_Color(99, Float4Class(0, 1, 0, 1), 1); // outside: only the current colour
    Add_Strip_Vertices(mesh, 4, 1);
    EXPECT_EQ(Color_At(mesh, 1, 4), 0xFF00FF00u);
    mesh.Set_Vertex_Color(0, Float4Class(0, 0, 1, 1), 2); // no third array
    EXPECT_EQ(mesh.Peek_Model()->Peek_Material_Set().Peek_Color_Array(0), nullptr);
}

// Reset and Resize drop the arrays the description had; whatever was in use is made again
// rather than written through a released array, and list index -1 names nothing.
TEST(RuntimeMeshReset, ResetAndResizeLeaveNothingThatWritesThroughAReleasedArray) {
    Objects objects;
    for (const bool resize : {false, true}) {
        SCOPED_TRACE(resize ? "Resize" : "Reset");
        RuntimeMeshClass mesh(4, 6);
        mesh.Select_Texture(objects.Texture(), false, 0);
        mesh.Select_Material(objects.Material(), false, 0);
        Add_Strip_Vertices(mesh, 0, 3);
        mesh.Select_Texture(objects.Texture(), false, 0);
        mesh.Select_Material(objects.Material(), false, 0);
        mesh.Set_Vertex_Color(0, Float4Class(0, 1, 0, 1), 0);
        mesh.Begin_Fan(); // a fan around vertex 3 in progress
        Add_Strip_Vertices(mesh, 3, 1);
        MeshMaterialSetClass& before = mesh.Peek_Model()->Peek_Material_Set();
        SharedColorArrayClass* old_colors = before.Get_Color_Array(0);
        const SharedTextureArrayClass* old_textures = before.Peek_Texture_Array(0, 0);
        ASSERT_NE(old_colors, nullptr);
        ASSERT_NE(old_textures, nullptr);
        // The test holds its own reference so the old colour array outlives the reset; its first
        // entry is compared afterwards to show that nothing was written through it.
        old_colors->Add_Ref();
        const uint32_t old_first = (*old_colors)[0];

        if (resize) {
            mesh.Resize(8, 10);
            EXPECT_EQ(mesh.Peek_Model()->Get_Max_Vertices(), 10);
        } else {
            mesh.Reset();
        }
        // Both calls leave an empty mesh with no texture or material selected, per-vertex
        // materials off and no textures listed.
        EXPECT_EQ(mesh.Get_Vertex_Count(), 0);
        EXPECT_EQ(mesh.Get_Texture_Index(0), -1);
        EXPECT_EQ(mesh.Get_Material_Index(0), -1);
        EXPECT_FALSE(mesh.Is_Vertex_Material_Pass(0));
        EXPECT_EQ(mesh.Peek_Material_List()->Texture_Count(), 0);

        // Vertex 5 lies outside the empty mesh, so this sets only the current colour; vertex 3,
        // added afterwards, shows that yellow in a colour array other than the old one.
        mesh.Set_Vertex_Color(5, Float4Class(1, 1, 0, 1), 0);
        Add_Strip_Vertices(mesh, 0, 4);
        const MeshMaterialSetClass& after = mesh.Peek_Model()->Peek_Material_Set();
        // The fan begun before the reset is gone: the four new vertices form a plain strip from
        // index 0.
        EXPECT_EQ(Triangles(mesh), (std::vector<Tri>{{0, 1, 2}, {1, 3, 2}}));
        EXPECT_NE(after.Peek_Color_Array(0), old_colors);
        EXPECT_EQ(Color_At(mesh, 0, 3), 0xFFFFFF00u);
        EXPECT_EQ(after.Peek_Texture(0, 0, 0), nullptr);
        EXPECT_EQ((*old_colors)[0], old_first);
        old_colors->Release_Ref();

        // Selecting again after the reset works per polygon from the first new texture on.
        TextureClass* again = objects.Texture();
        mesh.Select_Texture(again, false, 0);
        Add_Strip_Vertices(mesh, 4, 1);
        EXPECT_EQ(after.Peek_Texture(2, 0, 0), again);
    }
}

TEST(RuntimeMeshReset, ClearForgetsTheCountsOnly) {
    Objects objects;
    LightingMaterialClass* material = objects.Material();
    RuntimeMeshClass mesh(4, 6);
    mesh.Select_Material(material, false, 0);
    mesh.Set_Vertex_Color(0, Float4Class(1, 0, 0, 1), 0);
    mesh.Peek_Model()->Set_Flags(MeshShapeClass::SORTED, true);
    Add_Strip_Vertices(mesh, 0, 4);
    // Clear zeroes the vertex and polygon counts, turns SORTED off and marks normals stale, yet
    // keeps the selected material, the pass's single material and colour array 0 in use.
    mesh.Clear();
    EXPECT_EQ(mesh.Get_Polygon_Count(), 0);
    EXPECT_EQ(mesh.Peek_Model()->Get_Current_Vertex_Count(), 0);
    EXPECT_EQ(mesh.Peek_Model()->Get_Flags() & MeshShapeClass::SORTED, 0u);
    EXPECT_NE(mesh.Peek_Model()->Get_Flags() & MeshShapeClass::NORMALS_STALE, 0u);
    EXPECT_EQ(mesh.Get_Material_Index(0), 0);
    EXPECT_EQ(mesh.Peek_Model()->Peek_Material_Set().Peek_Single_Material(0), material);
    EXPECT_TRUE(mesh.Is_Color_Array_In_Use(0));
}

// A copy keeps the whole material description, with its lighting materials copied onto a list
// of its own and its textures shared, and building on it leaves the source alone.
TEST(RuntimeMeshCopy, ACopyKeepsItsMaterialDescriptionAndBuildsOnArraysOfItsOwn) {
    Objects objects;
    TextureClass* texture = objects.Texture();
    LightingMaterialClass* material = objects.Material();
    RuntimeMeshClass source(6, 8);
    MeshMaterialSetClass& set = source.Peek_Model()->Peek_Material_Set();
    set.Set_Pass_Count(2);
    source.Select_Texture(texture, false, 1);
    source.Select_Material(material, false, 1);
    set.Set_Single_Shader(ShaderBitsClass(0x8441Bu), 1);
    SharedUVArrayClass* uv = set.Get_UV_Array(0, true);
    // Writing UV 0 through the array lets the copy's read of 0.25 show that array contents come
    // across.
    uv->Get_Array()[0] = Float2Class(0.25f, 0.75f);
    source.Set_Vertex_Color(0, Float4Class(1, 0, 0, 1), 0);
    source.Set_Sort_Level(3);
    Add_Strip_Vertices(source, 0, 3);

    RenderObjectClass* clone = source.Clone();
    auto& copy = static_cast<RuntimeMeshClass&>(*clone);
    const MeshMaterialSetClass& copied = copy.Peek_Model()->Peek_Material_Set();
    EXPECT_EQ(copied.Get_Pass_Count(), 2);
    EXPECT_EQ(copied.Get_Single_Shader(1).Get_Bits(), 0x8441Bu);
    EXPECT_EQ(copied.Peek_Single_Texture(1, 0), texture);
    ASSERT_NE(copied.Peek_Single_Material(1), nullptr);
    EXPECT_NE(copied.Peek_Single_Material(1), material);
    EXPECT_EQ(copied.Peek_Single_Material(1), copy.Peek_Material_List()->Peek_Material(0));
    ASSERT_NE(copied.Peek_UV_Array(0), nullptr);
    EXPECT_EQ(copied.Peek_UV_Array(0)->Get_Array()[0].x, 0.25f);
    // Vertex 2 shows red because red was the current colour when vertices 0 to 2 were added.
    EXPECT_EQ(Color_At(copy, 0, 2), 0xFFFF0000u);
    EXPECT_EQ(copy.Get_Sort_Level(), 3);
    EXPECT_EQ(copy.Get_Polygon_Count(), 1);
    EXPECT_TRUE(copy.Is_Color_Array_In_Use(0));

    // The copy adds vertex 3 in blue and moves vertex 0; the source's slot 3, never built there,
    // stays 0, its vertex 0 keeps x 0, and it keeps one polygon against the copy's two.
    copy.Set_Vertex_Color(3, Float4Class(0, 0, 1, 1), 0);
    Add_Strip_Vertices(copy, 3, 1);
    copy.Move_Vertex(0, 7, 7, 7);
    EXPECT_EQ(Color_At(copy, 0, 3), 0xFF0000FFu);
    EXPECT_EQ(Color_At(source, 0, 3), 0u);
    float x = 0, y = 0, z = 0;
    source.Get_Vertex(0, x, y, z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(Triangles(copy).size(), 2u);
    EXPECT_EQ(Triangles(source).size(), 1u);
    clone->Release_Ref();
}

TEST(RuntimeMeshBounds, BoundsCoverTheBuiltVerticesAndFollowTranslation) {
    RuntimeMeshClass mesh(4, 6);
    Add_Strip_Vertices(mesh, 0, 3);   // x 0..2, y 0..1
    mesh.Set_Location(100, 100, 100); // being built, not committed
    CenterBoxClass box;
    // Only committed vertices count: x 0..2 gives centre 1 and half-extent 1, y 0..1 gives
    // half-extent 0.5, and the pending (100, 100, 100) changes nothing.
    mesh.Get_Local_Bounding_Box(box);
    EXPECT_FLOAT_EQ(box.Center.x, 1.0f);
    EXPECT_FLOAT_EQ(box.Extent.x, 1.0f);
    EXPECT_FLOAT_EQ(box.Extent.y, 0.5f);
    // Translate moves the stored vertices, so the box moves too: centre x 1 + 10 = 11, z 0 - 2 =
    // -2.
    mesh.Translate(Float3Class(10, 0, -2));
    mesh.Get_Local_Bounding_Box(box);
    EXPECT_FLOAT_EQ(box.Center.x, 11.0f);
    EXPECT_FLOAT_EQ(box.Center.z, -2.0f);
    // World bounds follow vertices added after they were first asked for.
    mesh.Set_Transform(Mat34Class::IDENTITY);
    EXPECT_FLOAT_EQ(mesh.Get_World_Bounding_Box().Center.x, 11.0f);
    mesh.Set_Location(20, 0, -2);
    mesh.Add_Vertex();
    // The new vertex at x 20 widens x from 10..12 to 10..20, so the world centre moves from 11 to
    // 15.
    EXPECT_FLOAT_EQ(mesh.Get_World_Bounding_Box().Center.x, 15.0f);
    BallClass sphere;
    mesh.Get_Local_Bounding_Sphere(sphere);
    EXPECT_GT(sphere.Radius, 5.0f);
}

TEST(RuntimeMeshBounds, ANonZeroSortLevelClearsSorted) {
    RuntimeMeshClass mesh(2, 4);
    mesh.Peek_Model()->Set_Flags(MeshShapeClass::SORTED, true);
    mesh.Set_Sort_Level(0);
    EXPECT_NE(mesh.Peek_Model()->Get_Flags() & MeshShapeClass::SORTED, 0u);
    mesh.Set_Sort_Level(2);
    EXPECT_EQ(mesh.Get_Sort_Level(), 2);
    EXPECT_EQ(mesh.Peek_Model()->Get_Flags() & MeshShapeClass::SORTED, 0u);
}

TEST(RuntimeMeshScreen, ScreenCoordinatesMapOntoTheHalfHeight) {
    ScreenRuntimeMeshClass mesh(2, 4, 0.75f);
    struct Case {
        float sx, sy;
        Float3Class expected;
    };
    // Screen x 0..1 maps to -1..1 and screen y 0..1 to the half-height down to minus it, here 0.75
    // to -0.75, so the screen centre is the origin.
    const Case cases[] = {{0, 0, {-1, 0.75f, 0}}, {1, 1, {1, -0.75f, 0}}, {0.5f, 0.5f, {0, 0, 0}}};
    for (const Case& c : cases) {
        mesh.Set_Location_Screen(c.sx, c.sy);
        mesh.Add_Vertex();
    }
    for (int i = 0; i < 3; ++i) {
        float x = 0, y = 0, z = 0;
        mesh.Get_Vertex(i, x, y, z);
        EXPECT_FLOAT_EQ(x, cases[i].expected.x) << i;
        EXPECT_FLOAT_EQ(y, cases[i].expected.y) << i;
    }
    // Translate_Screen scales offsets the same way: 0.5 is 1 unit in x and -0.75 in y, taking
    // vertex 0 from (-1, 0.75) to (0, 0); Move_Vertex_Screen places vertex 2 at screen (1, 0),
    // which is (1, 0.75).
    mesh.Translate_Screen(0.5f, 0.5f);
    mesh.Move_Vertex_Screen(2, 1, 0);
    float x = 0, y = 0, z = 0;
    mesh.Get_Vertex(0, x, y, z);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    mesh.Get_Vertex(2, x, y, z);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 0.75f);
    RenderObjectClass* clone = mesh.Clone();
    EXPECT_FLOAT_EQ(static_cast<ScreenRuntimeMeshClass*>(clone)->Get_Half_Height(), 0.75f);
    clone->Release_Ref();
}

TEST(RuntimeMeshModel, CurrentNormalsAndPlanesCoverOnlyTheBuiltPart) {
    RuntimeMeshClass mesh(4, 8);
    // One triangle in the XY plane facing +Z.
    mesh.Set_Location(0, 0, 0);
    mesh.Add_Vertex();
    mesh.Set_Location(1, 0, 0);
    mesh.Add_Vertex();
    mesh.Set_Location(0, 1, 0);
    mesh.Add_Vertex();
    RuntimeMeshModelClass& model = *mesh.Peek_Model();
    // The edges (1, 0, 0) and (0, 1, 0) cross to (0, 0, 1), so each of the three built vertices
    // gets normal +Z.
    model.Compute_Current_Vertex_Normals(nullptr);
    const Float3Class* normals = model.Peek_Vertex_Normals();
    for (int v = 0; v < 3; ++v) {
        EXPECT_NEAR(normals[v].z, 1.0f, 1e-5f) << v;
    }
    EXPECT_EQ(normals[3].z, 0.0f); // not built: untouched
    model.Compute_Current_Plane_Equations(nullptr);
    // Planes land in MeshShapeClass's shared scratch list rather than in the model; entry 0
    // belongs to the one built polygon and faces +Z like its normals.
    const Float4Class& plane = MeshShapeClass::Plane_Scratch().Peek_Items()[0];
    EXPECT_NEAR(plane.z, 1.0f, 1e-5f);
    EXPECT_EQ(model.Get_Max_Polygons(), 4); // the maxima are back
}

} // namespace
