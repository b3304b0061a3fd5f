// Malformed mesh chunks: a missing or short header, or one whose bounds are not finite, is refused;
// a format error later (a position that is not finite among them) ends the reading and keeps what
// was read; what a file may not say (ids past their lists, a fifth pass, a third stage, short
// coordinate arrays, long names, short per-element chunks) is bounded, and a vertex normal that is
// not finite reads as zero.

#include "bytes/byte_order.h"
#include "mesh_model_fixture.h"

#include <algorithm>
#include <limits>

using namespace meshmodel;

namespace {

const std::vector<Float2Class> UV = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();

struct MalformedCase {
    const char* Name;
    std::function<void(ModelWriter&)> Body; // after the quad's geometry
    std::function<void(const MeshDataClass&)> Check;
};

class MeshLoaderMalformedTest : public MeshModelTest {};

TEST_F(MeshLoaderMalformedTest, AMissingOrShortHeaderIsRefused) {
    MeshDesc desc = Quad();
    int32_t result = 0;
    MeshDataClass* model = Load_Model(Mesh_File([&](ModelWriter& w) {
                                          w.Data(0x02, Bytes(48, 0));
                                          w.Geometry(desc);
                                      }),
                                      &result);
    EXPECT_EQ(result, 2);
    model->Release_Ref();
    model = Load_Model(Mesh_File([&](ModelWriter& w) {
                           const Bytes header = meshtest::Header_Chunk(desc);
                           w.Data(0x1F, Bytes(header.begin() + 8, header.end() - 1));
                       }),
                       &result);
    EXPECT_EQ(result, 2);
    model->Release_Ref();
    // So is a header whose box or sphere is not finite, in any of its ten floats.
    for (size_t at = 76; at <= 112; at += 4) {
        for (const float bad : {INFINITE, -INFINITE, NOT_A_NUMBER}) {
            Bytes header = meshtest::Header_Chunk(desc);
            ByteOrder::Put_Float(header.data() + 8 + at, bad);
            model = Load_Model(Mesh_File([&](ModelWriter& w) {
                                   w.Data(0x1F, Bytes(header.begin() + 8, header.end()));
                               }),
                               &result);
            EXPECT_EQ(result, 2) << at << " " << bad;
            model->Release_Ref();
        }
    }
    // Without the mesh hook the asset manager still refuses meshes cleanly; with it, a refused
    // mesh makes no prototype.
    MemoryFileClass file(Mesh_File([&](ModelWriter& w) { w.Data(0x1F, Bytes(10, 0)); }));
    Manager->Load_3D_Assets(file);
    EXPECT_EQ(Manager->Get_Prototype_Count(), 0);
}

TEST_F(MeshLoaderMalformedTest, LaterErrorsKeepWhatWasReadAndBoundsHold) {
    const MalformedCase cases[] = {
        {"a bad triangle stops the reading",
         [](ModelWriter& w) {
             w.Data(0x20, U32s({0, 1, 9, 0, 0, 0, 0, 0}));
             w.Material_Info(3, 0, 0, 0);
         },
         [](const MeshDataClass& m) {
             EXPECT_EQ(m.Peek_Default_Set().Get_Pass_Count(), 1);
             // The refused record is (0, 0, 0), never an index past the vertices.
             EXPECT_EQ(m.Get_Polygons()[0].I[2], 0);
         }},
        {"a face-index chunk of the wrong length stops the reading",
         [](ModelWriter& w) {
             w.Material_Info(2, 0, 0, 0);
             w.Pass([&] { w.Stage([&] { w.Data(0x4B, Bytes(12, 0)); }); });
             w.Pass([&] { w.Stage([&] { w.Data(0x4A, Pairs(UV)); }); });
         },
         [](const MeshDataClass& m) {
             EXPECT_EQ(m.Peek_Default_Set().Get_Pass_Count(), 2);
             EXPECT_EQ(m.Peek_Default_Set().Get_UV_Array_Index(1, 0), -1);
             EXPECT_EQ(m.Get_Polygon_Count(), 2);
         }},
        {"ids past their lists set nothing",
         [](ModelWriter& w) {
             w.Material_Info(1, 1, 1, 0);
             w.Shaders({ShaderDesc{}});
             w.Materials({MaterialDesc{}});
             w.Pass([&] {
                 w.Data(0x39, U32s({0, 7, 0, 0xFFFFFFF0}));
                 w.Data(0x3A, U32s({0, 9}));
                 w.Stage([&] { w.Data(0x49, U32s({3})); });
             });
         },
         [](const MeshDataClass& m) {
             const MeshMaterialSetClass& set = m.Peek_Default_Set();
             EXPECT_NE(set.Peek_Material(0, 0), nullptr);
             EXPECT_EQ(set.Peek_Material(1, 0), nullptr);
             EXPECT_EQ(set.Peek_Material(3, 0), nullptr);
             EXPECT_EQ(set.Get_Shader(0, 0).Get_Bits(), ShaderBitsClass::DEFAULT_BITS);
             EXPECT_EQ(set.Get_Shader(1, 0).Get_Bits(), 0u);
             EXPECT_EQ(set.Peek_Single_Texture(0, 0), nullptr);
         }},
        {"a fifth pass and a third stage are skipped",
         [](ModelWriter& w) {
             w.Material_Info(9, 0, 0, 0);
             for (int pass = 0; pass < 5; ++pass) {
                 w.Pass([&] {
                     for (int stage = 0; stage < 3; ++stage) {
                         std::vector<Float2Class> uv = UV;
                         uv[0].x = static_cast<float>(pass * 3 + stage);
                         w.Stage([&] { w.Data(0x4A, Pairs(uv)); });
                     }
                 });
             }
             // Reading goes on after them.
             w.Data(0x0D, Colors({1, 2, 3, 4}));
         },
         [](const MeshDataClass& m) {
             const MeshMaterialSetClass& set = m.Peek_Default_Set();
             EXPECT_EQ(set.Get_Pass_Count(), 4);
             EXPECT_EQ(set.Get_UV_Array_Count(), 8);
             EXPECT_EQ(set.Get_UV_Array_Index(3, 1), 7);
             EXPECT_FLOAT_EQ(set.Peek_UV_Array(7)->Get_Array()[0].x, 10.0f);
             EXPECT_NE(set.Peek_Color_Array(0), nullptr);
         }},
        {"coordinates short of the vertex count are skipped",
         [](ModelWriter& w) {
             w.Data(0x05, Pairs({{0, 0}, {1, 1}}));
             w.Pass([&] { w.Stage([&] { w.Data(0x4A, Pairs({{0, 0}, {1, 1}, {2, 2}})); }); });
         },
         [](const MeshDataClass& m) {
             EXPECT_EQ(m.Peek_Default_Set().Get_UV_Array_Count(), 0);
             EXPECT_EQ(m.Peek_Default_Set().Get_UV_Array_Index(0, 0), -1);
         }},
        {"a per-vertex chunk that ends early leaves the rest unset",
         [](ModelWriter& w) {
             w.Material_Info(1, 1, 0, 0);
             w.Materials({MaterialDesc{}});
             w.Pass([&] {
                 w.Data(0x39, U32s({0, 0}));
                 w.Data(0x3B, Bytes{9, 9, 9, 9, 8});
             });
         },
         [](const MeshDataClass& m) {
             const MeshMaterialSetClass& set = m.Peek_Default_Set();
             EXPECT_NE(set.Peek_Material(1, 0), nullptr);
             EXPECT_EQ(set.Peek_Material(2, 0), nullptr);
             ASSERT_NE(set.Peek_Color_Array(0), nullptr);
             EXPECT_EQ((*set.Peek_Color_Array(0))[1], 0u);
         }},
        {"legacy ids without legacy materials are skipped",
         [](ModelWriter& w) {
             w.Data(0x21, Bytes{1, 0, 0, 0});
             w.Material_Info(2, 0, 0, 0);
         },
         [](const MeshDataClass& m) { EXPECT_EQ(m.Peek_Default_Set().Get_Pass_Count(), 2); }},
        {"more shader records promised than written",
         [](ModelWriter& w) {
             w.Material_Info(1, 0, 3, 0);
             w.Shaders({ShaderDesc{}});
             w.Material_Info(2, 0, 0, 0);
         },
         [](const MeshDataClass& m) { EXPECT_EQ(m.Peek_Default_Set().Get_Pass_Count(), 1); }},
        {"a position that is not a number stops the reading",
         [](ModelWriter& w) {
             w.Data(0x02, Triples({{0, 0, 0}, {NOT_A_NUMBER, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
             w.Material_Info(2, 0, 0, 0);
         },
         [](const MeshDataClass& m) { EXPECT_EQ(m.Peek_Default_Set().Get_Pass_Count(), 1); }},
        {"normals that are not finite read as zero and the reading goes on",
         [](ModelWriter& w) {
             w.Data(0x03,
                    Triples({{0, 0, 1}, {NOT_A_NUMBER, 0, 1}, {0, -INFINITE, 0}, {0.6f, 0.8f, 0}}));
             w.Material_Info(2, 0, 0, 0);
         },
         [](const MeshDataClass& m) {
             const Float3Class* normals = m.Peek_Vertex_Normals();
             ASSERT_NE(normals, nullptr);
             const Float3Class expected[] = {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0.6f, 0.8f, 0}};
             for (int i = 0; i < 4; ++i) {
                 EXPECT_EQ(normals[i], expected[i]) << i;
             }
             EXPECT_EQ(m.Peek_Default_Set().Get_Pass_Count(), 2);
             EXPECT_EQ(m.Get_Polygon_Count(), 2);
         }},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int32_t result = -1;
        MeshDataClass* model = Load_Model(Mesh_File([&](ModelWriter& w) {
                                              w.Geometry(Quad());
                                              c.Body(w);
                                          }),
                                          &result);
        EXPECT_EQ(result, 0);
        c.Check(*model);
        model->Release_Ref();
    }
}

// Large chunks are read in blocks of records: a bad record in the middle of one is still found
// exactly where it lies.
TEST_F(MeshLoaderMalformedTest, ABadRecordInALargeChunkIsFoundWhereItLies) {
    const MeshDesc grid = Grid(6); // 36 vertices, 50 triangles
    const auto moved = [&](int count, float by) {
        std::vector<Float3Class> v(grid.Vertices.begin(), grid.Vertices.begin() + count);
        for (Float3Class& p : v) {
            p.z += by;
        }
        return v;
    };

    // A normal that is not finite reads as zero, in any block.
    std::vector<Float3Class> normals(grid.Vertices.size(), Float3Class(0, 0, 1));
    normals[13] = Float3Class(0, NOT_A_NUMBER, 1);
    normals[30] = Float3Class(INFINITE, 0, 0);
    MeshDataClass* model = Load_Model(Mesh_File([&](ModelWriter& w) {
        w.Geometry(grid);
        w.Data(0x03, Triples(normals));
    }));
    ASSERT_NE(model->Peek_Vertex_Normals(), nullptr);
    for (size_t i = 0; i < normals.size(); ++i) {
        const Float3Class expected = i == 13 || i == 30 ? Float3Class(0, 0, 0) : normals[i];
        EXPECT_EQ(model->Peek_Vertex_Normals()[i], expected) << i;
    }
    model->Release_Ref();

    // A second position chunk with a NaN at 21 rewrites the positions before it and stops the
    // reading: the later ones stay as the first chunk had them.
    std::vector<Float3Class> second = moved(36, 5.0f);
    second[21].x = NOT_A_NUMBER;
    model = Load_Model(Mesh_File([&](ModelWriter& w) {
        w.Geometry(grid);
        w.Data(0x02, Triples(second));
        w.Material_Info(2, 0, 0, 0);
    }));
    for (size_t i = 0; i < grid.Vertices.size(); ++i) {
        EXPECT_EQ(model->Get_Vertices()[i], i < 21 ? second[i] : grid.Vertices[i]) << i;
    }
    EXPECT_EQ(model->Peek_Default_Set().Get_Pass_Count(), 1);
    model->Release_Ref();

    // A triangle naming a vertex past the array ends the triangles before it.
    MeshDesc bad = grid;
    bad.Triangles[27].I[2] = 36;
    model = Load_Model(Mesh_File([&](ModelWriter& w) { w.Geometry(bad); }));
    EXPECT_EQ(model->Get_Polygon_Count(), 27);
    for (int t = 0; t < 27; ++t) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(model->Get_Polygons()[t].I[k], grid.Triangles[size_t(t)].I[k]) << t;
        }
    }
    model->Release_Ref();
}

// Per-element ids over more elements than one read of records holds: the array is made at the
// first id that names an entry, wherever it lies; ids past their lists and elements past a short
// chunk are left unset.
TEST_F(MeshLoaderMalformedTest, IdsOfLargeMeshesNameTheirEntriesAcrossReads) {
    const MeshDesc grid = Grid(33); // 1089 vertices, 2048 triangles
    const size_t polygons = grid.Triangles.size();
    const size_t vertices = grid.Vertices.size();
    // Words: a short chunk whose ids past the list (7) leave polygons unset.
    std::vector<uint32_t> words(polygons - 40, 7), textures(polygons - 100, 0xFFFFFFFF);
    std::vector<uint32_t> materials(vertices, 5);
    for (size_t p = 1500; p < words.size(); ++p) {
        words[p] = p % 5 == 0 ? 7 : uint32_t(p % 2);
    }
    for (size_t p = 1100; p < textures.size(); p += 3) {
        textures[p] = p % 4 < 2 ? uint32_t(p % 4) : 3; // 3 is past the list; c.tga goes unnamed
    }
    for (size_t v = 1030; v < vertices; ++v) {
        materials[v] = uint32_t(v % 3); // 2 is past the list
    }
    ShaderDesc additive;
    additive.Dst_Blend = 1;
    MeshDataClass* model = Load_Model(Mesh_File([&](ModelWriter& w) {
        w.Geometry(grid);
        w.Material_Info(1, 2, 2, 3);
        w.Shaders({ShaderDesc{}, additive});
        w.Materials({MaterialDesc{}, MaterialDesc{}});
        w.Textures({"a.tga", "b.tga", "c.tga"});
        w.Pass([&] {
            w.Data(0x39, U32s(materials));
            w.Data(0x3A, U32s(words));
            w.Stage([&] { w.Data(0x49, U32s(textures)); });
        });
    }));
    const MeshMaterialSetClass& set = model->Peek_Default_Set();
    ASSERT_TRUE(set.Has_Shader_Array(0));
    ASSERT_TRUE(set.Has_Texture_Array(0, 0));
    ASSERT_TRUE(set.Has_Material_Array(0));
    EXPECT_NE(set.Get_Shader(1502, 0).Get_Bits(), set.Get_Shader(1503, 0).Get_Bits());
    for (size_t p = 0; p < polygons; ++p) {
        const bool unset = p < 1500 || p >= words.size() || p % 5 == 0;
        const uint32_t expected = unset ? 0u : set.Get_Shader(1502 + p % 2, 0).Get_Bits();
        ASSERT_EQ(set.Get_Shader(int32_t(p), 0).Get_Bits(), expected) << p;
        const bool named = p >= 1100 && p < textures.size() && (p - 1100) % 3 == 0 && p % 4 < 2;
        const TextureClass* texture = set.Peek_Texture(int32_t(p), 0, 0);
        ASSERT_EQ(Name_Of(texture), named ? std::string(1, char('a' + p % 4)) + ".tga" : "") << p;
    }
    const LightingMaterialClass* material_0 = set.Peek_Material(1032, 0);
    const LightingMaterialClass* material_1 = set.Peek_Material(1030, 0);
    ASSERT_NE(material_0, nullptr);
    ASSERT_NE(material_1, nullptr);
    EXPECT_NE(material_0, material_1);
    for (size_t v = 0; v < vertices; ++v) {
        const LightingMaterialClass* expected =
            v < 1030 || v % 3 == 2 ? nullptr : (v % 3 == 0 ? material_0 : material_1);
        ASSERT_EQ(set.Peek_Material(int32_t(v), 0), expected) << v;
    }
    // The blending word sorts the mesh.
    EXPECT_NE(model->Get_Flags() & MeshShapeClass::SORTED, 0u);
    // Each polygon naming a texture holds a reference of its own: the unnamed one has the others'.
    TextureClass* named[] = {Manager->Get_Texture("a.tga"), Manager->Get_Texture("b.tga")};
    TextureClass* unnamed = Manager->Get_Texture("c.tga");
    for (int id = 0; id < 2; ++id) {
        const auto polygons_naming = std::count(textures.begin(), textures.end(), uint32_t(id));
        EXPECT_EQ(named[id]->Num_Refs(), unnamed->Num_Refs() + polygons_naming) << id;
        named[id]->Release_Ref();
    }
    unnamed->Release_Ref();
    model->Release_Ref();
}

// A legacy material chunk with the given name and texture name lengths.
Bytes Legacy_Names(uint32_t count, size_t name_length, size_t texture_name_length) {
    MeshDesc desc = Quad();
    return Mesh_File([&](ModelWriter& w) {
        Bytes header = meshtest::Header_Chunk(desc);
        ByteOrder::Put_U32(header.data() + 8 + 48, count);
        w.Data(0x1F, Bytes(header.begin() + 8, header.end()));
        w.Chunk(0x15, [&] {
            w.Chunk(0x16, [&] {
                w.Data(0x17, Bytes(name_length, 'n'));
                w.Data(0x18, Bytes(44, 0));
                w.Chunk(0x19, [&] {
                    w.Text(0x1A, std::string(texture_name_length, 't'));
                    w.Data(0x1B, Bytes(8, 0));
                });
            });
        });
        w.Material_Info(3, 0, 0, 0);
    });
}

TEST_F(MeshLoaderMalformedTest, LegacyNamesAndCountsAreBounded) {
    // A long material name keeps 255 bytes; reading goes on.
    MeshDataClass* model = Load_Model(Legacy_Names(1, 300, 8));
    ASSERT_NE(model->Peek_Default_Set().Peek_Single_Material(0), nullptr);
    EXPECT_EQ(std::string(model->Peek_Default_Set().Peek_Single_Material(0)->Get_Name()),
              std::string(255, 'n'));
    EXPECT_EQ(model->Peek_Default_Set().Get_Pass_Count(), 3);
    model->Release_Ref();
    // A texture name of 512 bytes or more is a format error.
    model = Load_Model(Legacy_Names(1, 4, 511));
    EXPECT_EQ(model->Peek_Default_Set().Get_Pass_Count(), 1);
    EXPECT_EQ(model->Peek_Material_List()->Material_Count(), 0);
    model->Release_Ref();
    // A count past the chunks written stops at the first missing one.
    model = Load_Model(Legacy_Names(0xFFFFFFFF, 4, 8));
    EXPECT_EQ(model->Peek_Material_List()->Material_Count(), 1);
    EXPECT_EQ(model->Peek_Default_Set().Get_Pass_Count(), 1);
    model->Release_Ref();
}

} // namespace
