// The fix-ups that end a mesh load (sort levels from blend classes, fog matching, modulate-twice,
// two-sided words) and the N-patch gap-filling triangles.

#include "mesh_model_fixture.h"

#include "meshes/model/mesh_gap_filler.h"

#include <algorithm>
#include <array>
#include <random>

using namespace meshmodel;

namespace {

// Only the blend functions and alpha test are set; every other bit keeps ShaderBitsClass's
// default.
ShaderBitsClass Word(int src, int dst, int alpha_test = 0) {
    ShaderBitsClass word;
    word.Set_Src_Blend_Func(src);
    word.Set_Dst_Blend_Func(dst);
    word.Set_Alpha_Test(alpha_test);
    return word;
}

// One single shader per pass, at the index of that pass. The SORTED flag is set on every model
// this helper builds.
MeshDataClass* Sorted_Model(const std::vector<ShaderBitsClass>& pass_words) {
    auto* model = new MeshDataClass();
    model->Reset(2, 3, static_cast<int32_t>(pass_words.size()));
    for (size_t pass = 0; pass < pass_words.size(); ++pass) {
        model->Peek_Current_Set().Set_Single_Shader(pass_words[pass], static_cast<int>(pass));
    }
    model->Set_Flags(MeshShapeClass::SORTED, true);
    return model;
}

class MeshFixupTest : public MeshModelTest {};

// Per the table, an opaque first pass gives level 0 even with an additive pass after it. Two
// additive passes give 10, and an alpha-tested second pass lifts that to 20.
TEST_F(MeshFixupTest, SortLevelsComeFromTheBlendClassesOfThePasses) {
    struct Case {
        const char* Name;
        std::vector<ShaderBitsClass> Words;
        int Level;
    };
    const Case cases[] = {
        {"opaque", {Word(1, 0)}, 0},
        {"opaque then additive", {Word(1, 0), Word(1, 1)}, 0},
        {"additive", {Word(1, 1), Word(1, 1)}, 10},
        {"one, inverse source colour", {Word(1, 3)}, 15},
        {"alpha blended", {Word(2, 5)}, 20},
        {"alpha tested alone", {Word(1, 0, 1)}, 20},
        {"additive and alpha tested", {Word(1, 1), Word(1, 0, 1)}, 20},
    };
    // Switched on before any Finish_Load, so the load derives the levels the table expects.
    OV3D::Set_Automatic_Sort_Levels(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MeshDataClass* model = Sorted_Model(c.Words);
        model->Finish_Load();
        EXPECT_EQ(model->Get_Sort_Level(), c.Level);
        model->Release_Ref();
    }
    // A level from the file is kept by the load's fix-ups.
    MeshDataClass* model = Sorted_Model({Word(1, 1)});
    model->Set_Sort_Level(3);
    model->Finish_Load();
    EXPECT_EQ(model->Get_Sort_Level(), 3);
    model->Update_Sort_Level();
    EXPECT_EQ(model->Get_Sort_Level(), 10);
    model->Release_Ref();
}

TEST_F(MeshFixupTest, ModulateTwiceFogAndTwoSidedWords) {
    MeshDataClass* model = Sorted_Model({Word(1, 0), Word(1, 1)});
    // Gives polygon 1 its own pass-0 word, so the test can see whether Apply_Modulate2X reaches
    // per-polygon words as well as single shaders.
    model->Peek_Current_Set().Set_Shader(1, Word(1, 0), 0);
    // The switch is on before Finish_Load and Apply_Modulate2X run.
    OV3D::Set_Modulate_2X_Lighting(true);
    model->Finish_Load();
    model->Apply_Modulate2X();
    const MeshMaterialSetClass& set = model->Peek_Current_Set();
    EXPECT_EQ(set.Get_Single_Shader(1).Get_Primary_Gradient(),
              ShaderBitsClass::GRADIENT_MODULATE2X);
    EXPECT_EQ(set.Get_Shader(1, 0).Get_Primary_Gradient(), ShaderBitsClass::GRADIENT_MODULATE2X);
    // The per-polygon array began at 0 (no gradient), which stays.
    EXPECT_EQ(set.Get_Shader(0, 0).Get_Bits(), 0u);
    model->Release_Ref();

    // Opaque base with a multiplying second pass: fog 2 on the base and 1 on the detail.
    MeshDataClass* fogged = Sorted_Model({Word(1, 0), Word(1, 4)});
    fogged->Match_Material_Fog();
    EXPECT_EQ(fogged->Peek_Default_Set().Get_Single_Shader(0).Get_Fog_Func(), 2);
    EXPECT_EQ(fogged->Peek_Default_Set().Get_Single_Shader(1).Get_Fog_Func(), 1);
    fogged->Release_Ref();

    // An untextured modulating base under a textured alpha pass takes the pass's texture.
    ShaderBitsClass base = Word(1, 0);
    base.Set_Texturing(0);
    ShaderBitsClass detail = Word(2, 2);
    detail.Set_Texturing(1);
    MeshDataClass* swapped = Sorted_Model({base, detail});
    // Get_Texture's reference is released at the end, after the pointer comparison below.
    TextureClass* texture = Manager->Get_Texture("detail.tga");
    swapped->Peek_Default_Set().Set_Single_Texture(texture, 1, 0);
    swapped->Match_Material_Fog();
    const MeshMaterialSetClass& fog_set = swapped->Peek_Default_Set();
    EXPECT_EQ(fog_set.Get_Single_Shader(0).Get_Texturing(), 1);
    EXPECT_EQ(fog_set.Get_Single_Shader(0).Get_Fog_Func(), 1);
    EXPECT_EQ(fog_set.Get_Single_Shader(1).Get_Dst_Blend_Func(), 1);
    EXPECT_EQ(fog_set.Get_Single_Shader(1).Get_Fog_Func(), 2);
    EXPECT_EQ(fog_set.Peek_Single_Texture(0, 0), texture);
    texture->Release_Ref();
    swapped->Release_Ref();

    // Two-sided meshes cull in neither set.
    MeshDesc desc = Quad();
    desc.Attributes = 0x2000;
    MeshDataClass* two_sided = Load_Model(Mesh_File([&](ModelWriter& w) {
        w.Geometry(desc);
        w.Material_Info(1, 0, 1, 0);
        w.Shaders({ShaderDesc{}});
        w.Pass([&] {
            w.Data(0x3A, U32s({0, 0}));
            w.Data(0x3B, Colors({0, 0, 0, 0}));
            // Colours again for the same pass: the secondary set, hence an alternate set.
            w.Data(0x3B, Colors({0, 0, 0, 0}));
        });
    }));
    // Asserted rather than expected, because the loop below dereferences the alternate set.
    ASSERT_NE(two_sided->Peek_Alternate_Set(), nullptr);
    for (const MeshMaterialSetClass* s :
         {&two_sided->Peek_Default_Set(), two_sided->Peek_Alternate_Set()}) {
        // Both polygons of the quad have cull mode 0 in each set.
        EXPECT_EQ(s->Get_Shader(0, 0).Get_Cull_Mode(), 0);
        EXPECT_EQ(s->Get_Shader(1, 0).Get_Cull_Mode(), 0);
    }
    two_sided->Release_Ref();
}

// A model of desc with per-polygon words 1000 + polygon, so each filler triangle tells whose
// data it carries.
MeshDataClass* Seam_Model(const MeshDesc& desc) {
    // Each polygon p gets the word 1000 + p, so a filler triangle's copied word gives back its
    // source polygon. For example, word 1005 means polygon 5.
    auto* model = new MeshDataClass();
    meshtest::Fill_Shape(*model, desc);
    model->Peek_Current_Set().Reset(model->Get_Polygon_Count(), model->Get_Vertex_Count(), 1);
    for (int32_t p = 0; p < model->Get_Polygon_Count(); ++p) {
        model->Peek_Current_Set().Set_Shader(p, ShaderBitsClass(1000u + static_cast<uint32_t>(p)),
                                             0);
    }
    return model;
}

// The filler's triangles, each rotated to start at its smallest vertex, with the position-free
// tag of the polygon whose data it carries, sorted.
std::vector<std::array<uint32_t, 4>> Filler_Triangles(MeshDataClass* model,
                                                      const std::vector<uint32_t>& tags) {
    // Each triangle is rotated, not reordered, so its winding is kept: (7, 3, 5) becomes (3, 5,
    // 7). The tag comes from tags[polygon], so shuffled meshes compare by their original polygon.
    // Sorting makes the result independent of the filler's output order.
    std::vector<std::array<uint32_t, 4>> out;
    MeshGapFillerClass* filler = MeshGapFillerClass::Build(model);
    // A null filler yields an empty list, which is what the cases with nothing added expect.
    if (filler == nullptr) {
        return out;
    }
    // Capacity equal to count means the filler's arrays hold exactly the triangles it produced.
    EXPECT_EQ(filler->Get_Capacity(), filler->Get_Count());
    for (int32_t i = 0; i < filler->Get_Count(); ++i) {
        const TriIndexStruct& t = filler->Get_Triangles()[i];
        int first = 0;
        for (int k = 1; k < 3; ++k) {
            if (t.I[k] < t.I[first]) {
                first = k;
            }
        }
        const uint32_t polygon = filler->Get_Shader(i, 0) - 1000u;
        out.push_back({t.I[first], t.I[(first + 1) % 3], t.I[(first + 2) % 3], tags[polygon]});
    }
    delete filler;
    std::sort(out.begin(), out.end());
    return out;
}

// Closed_Cube(1, 1.0f) has 12 triangles. Its 12 seam edges, each closed by two triangles, give 24.
TEST(MeshGapFillerTest, SeamsGetTwoTrianglesWhateverThePolygonOrder) {
    // A cube with its own four vertices per face: every edge is a seam.
    const MeshDesc cube = meshtest::Closed_Cube(1, 1.0f);
    std::vector<uint32_t> tags(cube.Triangles.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        tags[i] = static_cast<uint32_t>(i);
    }
    MeshDataClass* model = Seam_Model(cube);
    const auto expected = Filler_Triangles(model, tags);
    model->Release_Ref();
    // 12 edges between faces, each closed by two triangles.
    EXPECT_EQ(expected.size(), 24u);

    // Fixed seed 5 over 5 trials. Each tag moves with its triangle, so the tagged, rotated and
    // sorted result must match the unshuffled one exactly.
    std::mt19937 rng(5);
    for (int trial = 0; trial < 5; ++trial) {
        std::vector<size_t> order(cube.Triangles.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::shuffle(order.begin(), order.end(), rng);
        MeshDesc shuffled = cube;
        std::vector<uint32_t> shuffled_tags(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            shuffled.Triangles[i] = cube.Triangles[order[i]];
            shuffled_tags[i] = tags[order[i]];
        }
        MeshDataClass* other = Seam_Model(shuffled);
        EXPECT_EQ(Filler_Triangles(other, shuffled_tags), expected) << "trial " << trial;
        other->Release_Ref();
    }
}

// "Four vertices on one edge": vertices 4 and 5 repeat the positions of 0 and 2, so triangle (4,
// 5, 3) meets (0, 1, 2) along the same edge by position but not by index, which gives 2 filler
// triangles. The other two cases share indices and add nothing.
TEST(MeshGapFillerTest, SharedVerticesAndDistinctPositionsAddNothing) {
    struct Case {
        const char* Name;
        std::vector<Float3Class> Vertices;
        std::vector<Tri> Triangles;
        size_t Added;
    };
    const std::vector<Float3Class> quad = {Float3Class(0, 0, 0), Float3Class(1, 0, 0),
                                           Float3Class(1, 1, 0), Float3Class(0, 1, 0)};
    std::vector<Float3Class> corners;
    for (int i = 0; i < 8; ++i) {
        // Corner i takes its x, y and z from bits 0, 1 and 2 of i: i = 6 gives (0, 1, 1).
        corners.emplace_back(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
    }
    const std::vector<Tri> corner_triangles = {
        Tri{{0, 2, 1}, 0}, Tri{{1, 2, 3}, 0}, Tri{{4, 5, 6}, 0}, Tri{{5, 7, 6}, 0},
        Tri{{0, 1, 4}, 0}, Tri{{1, 5, 4}, 0}, Tri{{2, 6, 3}, 0}, Tri{{3, 6, 7}, 0},
        Tri{{0, 4, 2}, 0}, Tri{{2, 4, 6}, 0}, Tri{{1, 3, 5}, 0}, Tri{{3, 7, 5}, 0}};
    std::vector<Float3Class> split = quad;
    split.push_back(Float3Class(0, 0, 0));
    split.push_back(Float3Class(1, 1, 0));
    const Case cases[] = {
        {"shared indices", quad, {Tri{{0, 1, 2}, 0}, Tri{{0, 2, 3}, 0}}, 0},
        {"four vertices on one edge", split, {Tri{{0, 1, 2}, 0}, Tri{{4, 5, 3}, 0}}, 2},
        {"closed box of shared corners", corners, corner_triangles, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MeshDesc desc;
        desc.Vertices = c.Vertices;
        desc.Triangles = c.Triangles;
        MeshDataClass* model = Seam_Model(desc);
        std::vector<uint32_t> tags(c.Triangles.size(), 0);
        const auto triangles = Filler_Triangles(model, tags);
        EXPECT_EQ(triangles.size(), c.Added);
        // In the split case, Build's first triangle carries polygon 1's word (1001) and its second
        // carries polygon 0's (1000).
        if (c.Added == 2) {
            // One with each polygon's data.
            MeshGapFillerClass* filler = MeshGapFillerClass::Build(model);
            ASSERT_NE(filler, nullptr);
            EXPECT_EQ(filler->Get_Shader(0, 0), 1001u);
            EXPECT_EQ(filler->Get_Shader(1, 0), 1000u);
            delete filler;
        }
        model->Release_Ref();
    }
}

} // namespace
