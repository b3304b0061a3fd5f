// Mesh chunks written with the chunk writer load into the model data: textured, multi-pass,
// prelit, skinned and legacy meshes, through the model's Load and through the asset manager.

#include "mesh_model_fixture.h"

#include "device/buffers/vertex_buffers.h"
#include "device/state/shader_bits.h"
#include "engine/hierarchy/htree.h"
#include "foundation/files/read_ahead_file.h"
#include "meshes/boxtree/aabtree.h"
#include "meshes/mesh/mesh.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <array>

using namespace meshmodel;

namespace {

// The whole word the loader is expected to give an opaque textured pass. Tests compare Get_Bits
// against it as one value rather than field by field, so any change to how that pass is described
// shows up here.
constexpr uint32_t OPAQUE_TEXTURED_WORD = 0x9441B;

// Builds a description with source and destination blend both 1 and texturing on. The loaded word
// reads back with both blend functions equal to 1, which the pass and legacy tests check.
ShaderDesc Additive() {
    ShaderDesc s;
    s.Src_Blend = 1;
    s.Dst_Blend = 1;
    s.Texturing = 1;
    return s;
}

// A second set of four coordinate pairs. A stage given these instead of UV_A must end up in a UV
// array of its own, which is how the pass test reaches a UV array count of 2.
const std::vector<Float2Class> UV_B = {{0.5f, 0}, {1, 0.25f}, {1, 1}, {0, 0.75f}};

class MeshLoaderTest : public MeshModelTest {};

TEST_F(MeshLoaderTest, TexturedMeshLoadsItsMaterialDescription) {
    int32_t result = -1;
    // Load_Model writes the loader's status into result. It starts at -1 so that a call that never
    // sets it cannot pass the 0 check, and a failed load stops the test before the model is used.
    MeshDataClass* model = Load_Model(Textured_Quad(), &result);
    ASSERT_EQ(result, 0);
    EXPECT_STREQ(model->Get_Name(), "quad");
    EXPECT_EQ(model->Get_Polygon_Count(), 2);
    EXPECT_EQ(model->Get_Vertex_Count(), 4);
    // With no alternate set loaded (checked below), the current set is the one the file described.
    const MeshMaterialSetClass& set = model->Peek_Current_Set();
    EXPECT_EQ(set.Get_Pass_Count(), 1);
    EXPECT_EQ(set.Get_Single_Shader(0).Get_Bits(), OPAQUE_TEXTURED_WORD);
    // ASSERT rather than EXPECT, because the following lines dereference this pointer.
    ASSERT_NE(set.Peek_Single_Material(0), nullptr);
    EXPECT_STREQ(set.Peek_Single_Material(0)->Get_Name(), "material");
    EXPECT_TRUE(set.Peek_Single_Material(0)->Get_Lighting());
    EXPECT_EQ(Name_Of(set.Peek_Single_Texture(0, 0)), "stone.tga");
    ASSERT_EQ(set.Get_UV_Array_Index(0, 0), 0);
    const SharedUVArrayClass* uv = set.Peek_UV_Array(0);
    ASSERT_EQ(uv->Get_Count(), 4);
    // Stored as (u, 1 - v).
    EXPECT_FLOAT_EQ(uv->Get_Array()[1].x, 1.0f);
    EXPECT_FLOAT_EQ(uv->Get_Array()[1].y, 1.0f);
    EXPECT_FLOAT_EQ(uv->Get_Array()[2].y, 0.0f);
    EXPECT_EQ(model->Peek_Alternate_Set(), nullptr);
    EXPECT_EQ(model->Peek_Material_List()->Material_Count(), 1);
    EXPECT_EQ(model->Peek_Material_List()->Texture_Count(), 1);
    // The lookup ignores case: the upper-case query finds the texture stored as stone.tga at index
    // 0.
    EXPECT_EQ(model->Peek_Material_List()->Find_Texture("STONE.TGA"), 0);
    // Load_Model hands back a reference the test owns, released here.
    model->Release_Ref();
}

TEST_F(MeshLoaderTest, PassesAndStagesShareEqualCoordinatesAndKeepPerElementData) {
    // Pass 0 gives materials and words per element and has two stages; pass 1 gives one material
    // and one word for the whole pass and has one stage. The asserts below read each choice back.
    const Bytes file = Mesh_File([&](ModelWriter& w) {
        w.Geometry(Quad());
        w.Material_Info(2, 2, 2, 2);
        w.Shaders({Textured(), Additive()});
        MaterialDesc red;
        red.Name = "red";
        red.Diffuse[1] = red.Diffuse[2] = 0;
        w.Materials({MaterialDesc{}, red});
        w.Textures({"base.tga", "detail.tga"});
        w.Pass([&] {
            // Per-vertex material ids for pass 0: vertices 0 and 3 take the first material (named
            // material) and vertices 1 and 2 take red, as Peek_Material(1, 0) and Peek_Material(3,
            // 0) check.
            w.Data(0x39, U32s({0, 1, 1, 0}));
            // Per-polygon word ids: polygon 0 gets the opaque textured word and polygon 1 the
            // additive one.
            w.Data(0x3A, U32s({0, 1}));
            w.Stage([&] {
                // Stage 0 textures per polygon: polygon 0 gets base.tga, and polygon 1, given
                // 0xFFFFFFFF, reads back with no texture.
                w.Data(0x49, U32s({0, 0xFFFFFFFF}));
                w.Data(0x4A, Pairs(UV_A));
            });
            w.Stage([&] {
                // A single texture id covers the whole stage, so Peek_Single_Texture(0, 1) holds
                // detail.tga.
                w.Data(0x49, U32s({1}));
                // Stage 1 gets the same pairs as stage 0 under another chunk id. Equal contents
                // make both stages use UV array 0.
                w.Data(0x05, Pairs(UV_A));
            });
        });
        w.Pass([&] {
            // One id instead of one per element, so pass 1's material and word apply to all of it
            // and the single accessors for pass 1 are set.
            w.Data(0x39, U32s({1}));
            w.Data(0x3A, U32s({1}));
            w.Stage([&] {
                // Pass 1's stage swaps the order: polygon 0 takes detail.tga and polygon 1 takes
                // base.tga.
                w.Data(0x49, U32s({1, 0}));
                // UV_B differs from UV_A, so it becomes the set's second array, index 1.
                w.Data(0x4A, Pairs(UV_B));
                // Two zeroed twelve-byte records. Nothing read from them is checked, only that the
                // load still returns 0.
                w.Data(0x4B, Bytes(2 * 12, 0));
            });
        });
    });
    int32_t result = -1;
    MeshDataClass* model = Load_Model(file, &result);
    ASSERT_EQ(result, 0);
    const MeshMaterialSetClass& set = model->Peek_Current_Set();
    EXPECT_EQ(set.Get_Pass_Count(), 2);
    EXPECT_EQ(set.Get_UV_Array_Count(), 2);
    EXPECT_EQ(set.Get_UV_Array_Index(0, 0), 0);
    EXPECT_EQ(set.Get_UV_Array_Index(0, 1), 0);
    EXPECT_EQ(set.Get_UV_Array_Index(1, 0), 1);
    EXPECT_EQ(Name_Of(set.Peek_Texture(0, 0, 0)), "base.tga");
    EXPECT_EQ(set.Peek_Texture(1, 0, 0), nullptr);
    EXPECT_EQ(Name_Of(set.Peek_Single_Texture(0, 1)), "detail.tga");
    EXPECT_EQ(Name_Of(set.Peek_Texture(0, 1, 0)), "detail.tga");
    EXPECT_EQ(Name_Of(set.Peek_Texture(1, 1, 0)), "base.tga");
    EXPECT_EQ(set.Get_Shader(0, 0).Get_Bits(), OPAQUE_TEXTURED_WORD);
    EXPECT_EQ(set.Get_Shader(1, 0).Get_Src_Blend_Func(), 1);
    EXPECT_EQ(set.Get_Shader(1, 0).Get_Dst_Blend_Func(), 1);
    EXPECT_EQ(set.Get_Single_Shader(1).Get_Dst_Blend_Func(), 1);
    ASSERT_TRUE(set.Has_Material_Array(0));
    // With per-vertex materials in pass 0 there is no single material for that pass.
    EXPECT_EQ(set.Peek_Single_Material(0), nullptr);
    EXPECT_STREQ(set.Peek_Material(1, 0)->Get_Name(), "red");
    EXPECT_STREQ(set.Peek_Material(3, 0)->Get_Name(), "material");
    EXPECT_STREQ(set.Peek_Single_Material(1)->Get_Name(), "red");
    // The reduction wrote the stage's coordinate sets into pass 1's material.
    EXPECT_EQ(set.Peek_Single_Material(1)->Get_UV_Source(0), 1);
    // An additive word on pass 0 marks the mesh for sorting.
    EXPECT_NE(model->Get_Flags() & MeshShapeClass::SORTED, 0u);
    model->Release_Ref();
}

// Each variant holds one material info whose pass count names it (0x23 -> 1 ... 0x26 -> 4).
Bytes Prelit_File(uint32_t attributes) {
    MeshDesc desc = Quad();
    desc.Attributes = attributes;
    // The mesh attributes, together with the global prelit mode, decide which of the four variants
    // the loader reads.
    return Mesh_File([&](ModelWriter& w) {
        w.Geometry(desc);
        for (uint32_t id = 0x23; id <= 0x26; ++id) {
            w.Chunk(id, [&] {
                w.Material_Info(id - 0x22, 0, 0, 0);
                // Other chunks inside a variant are not read.
                w.Data(0x0D, Colors({0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}));
            });
        }
    });
}

TEST_F(MeshLoaderTest, PrelitVariantFollowsModeAndAttributes) {
    struct Case {
        uint32_t Mode;
        uint32_t Attributes;
        int Passes; // which variant was read
        uint32_t Flags;
    };
    // Worked cases: mode 1 with 0x0E000000 reads the three-pass variant 0x25 and sets
    // PRELIT_MODE_1. The same mode with 0x0A000000 reads 0x24 and flags the model vertex lit. Mode
    // 7 reads the one-pass 0x23 and sets no prelit flag.
    const Case cases[] = {
        {1, 0x0E000000, 3, MeshDataClass::PRELIT_MODE_1},
        {1, 0x0A000000, 2, MeshDataClass::PRELIT_VERTEX_LIT},
        {0, 0x0E000000, 2, MeshDataClass::PRELIT_VERTEX_LIT},
        {0, 0x01000000, 1, 0},
        {2, 0x0E000000, 4, MeshDataClass::PRELIT_MODE_2},
        {2, 0x06000000, 3, MeshDataClass::PRELIT_MODE_1},
        {7, 0x0E000000, 1, 0},
        {1, 0x00004000, 1, MeshDataClass::PRELIT_MODE_1}, // no variant: the default pass count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.Mode << " attributes " << std::hex << c.Attributes);
        // The prelit mode is global state the loader consults at load time, so it is set before
        // each Load_Model.
        OV3D::Set_Prelit_Mode(c.Mode);
        MeshDataClass* model = Load_Model(Prelit_File(c.Attributes));
        EXPECT_EQ(model->Peek_Default_Set().Get_Pass_Count(), c.Passes);
        // Masking with PRELIT_MASK compares only the prelit flags, so other flags the load sets do
        // not matter.
        EXPECT_EQ(model->Get_Flags() & MeshDataClass::PRELIT_MASK, c.Flags);
        // The colour chunks inside the variants are not read, so pass 0 has no colour array.
        EXPECT_EQ(model->Peek_Default_Set().Peek_Color_Array(0), nullptr);
        model->Release_Ref();
    }
}

TEST_F(MeshLoaderTest, VertexLitVariantTakesAlphaIntoExistingColoursAndLightsOff) {
    MeshDesc desc = Quad();
    // With prelit mode 0 these attributes lead the loader to the 0x24 variant, the only one
    // written. The PRELIT_VERTEX_LIT check below confirms it was taken.
    desc.Attributes = 0x02000000;
    OV3D::Set_Prelit_Mode(0);
    const Bytes file = Mesh_File([&](ModelWriter& w) {
        w.Geometry(desc);
        w.Chunk(0x24, [&] {
            w.Material_Info(2, 1, 0, 0);
            w.Materials({MaterialDesc{}});
            w.Pass([&] {
                w.Data(0x39, U32s({0}));
                // Pass 0's colours: 0x10203040 comes back as 0x11102030. Its bytes 10, 20, 30
                // become the three lower bytes, and the top byte is replaced by 0x11 from pass 1's
                // first record.
                w.Data(0x3B, Colors({0x10203040, 0x50607080, 0x90A0B0C0, 0xD0E0F000}));
            });
            // Into the colours pass 0 made: only the alpha of each record.
            w.Pass([&] { w.Data(0x3B, Colors({0x00000011, 0x00000022, 0x00000033, 0x00000044})); });
        });
    });
    MeshDataClass* model = Load_Model(file);
    EXPECT_NE(model->Get_Flags() & MeshDataClass::PRELIT_VERTEX_LIT, 0u);
    const MeshMaterialSetClass& set = model->Peek_Default_Set();
    ASSERT_NE(set.Peek_Color_Array(0), nullptr);
    // White materials of opacity 1 keep the colours when folded in.
    EXPECT_EQ((*set.Peek_Color_Array(0))[0], 0x11102030u);
    // Trace for record 3: 0xD0E0F000 keeps D0, E0 and F0 in the lower bytes and takes 0x44, the
    // last byte of pass 1's fourth record, as its top byte.
    EXPECT_EQ((*set.Peek_Color_Array(0))[3], 0x44D0E0F0u);
    EXPECT_EQ(model->Peek_Alternate_Set(), nullptr);
    // The vertex-lit variant turns lighting off on both passes' materials.
    EXPECT_FALSE(set.Peek_Single_Material(0)->Get_Lighting());
    EXPECT_FALSE(set.Peek_Single_Material(1)->Get_Lighting());
    model->Release_Ref();
}

TEST_F(MeshLoaderTest, SkinnedMeshesTakeBoneIndicesByVersion) {
    struct Case {
        uint32_t Version;
        uint32_t Attributes;
        uint16_t First_Bone; // after loading, bones written as 0, 1, 1, 2
        uint32_t Flags;
    };
    // Versions up to 0x2FFFF add 1 to each bone read, so 0, 1, 1, 2 becomes 1, 2, 2, 3; from
    // 0x30000 on they are kept. Attributes 0x20000 add NPATCHES_ALLOWED at version 0x40001 but not
    // at 0x40000.
    const Case cases[] = {
        {0x2FFFF, 0, 1, MeshShapeClass::SKINNED},
        {0x30000, 0, 0, MeshShapeClass::SKINNED},
        {0x40001, 0x20000, 0, uint32_t{MeshShapeClass::SKINNED} | MeshDataClass::NPATCHES_ALLOWED},
        {0x40000, 0x20000, 0, MeshShapeClass::SKINNED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Version);
        MeshDesc desc = Quad();
        desc.Version = c.Version;
        desc.Attributes = c.Attributes | 0x10; // with a collision type
        Bytes bones;
        // Each vertex's bone record is eight bytes, a 16-bit index followed by six zero bytes:
        // four records for the quad's four vertices.
        for (uint16_t b : {0, 1, 1, 2}) {
            test_bytes::Put16(bones, b);
            bones.insert(bones.end(), 6, 0);
        }
        MeshDataClass* model = Load_Model(Mesh_File([&](ModelWriter& w) {
            w.Geometry(desc);
            w.Data(0x0E, bones);
        }));
        // Only SKINNED and NPATCHES_ALLOWED are compared.
        EXPECT_EQ(model->Get_Flags() &
                      (uint32_t{MeshShapeClass::SKINNED} | MeshDataClass::NPATCHES_ALLOWED),
                  c.Flags);
        ASSERT_NE(model->Get_Bone_Indices(), nullptr);
        EXPECT_EQ(model->Get_Bone_Indices()[0], c.First_Bone);
        // Index 3 was written as 2, so it reads back as First_Bone + 2 in both version ranges.
        EXPECT_EQ(model->Get_Bone_Indices()[3], c.First_Bone + 2);
        // A skinned model drops the box tree its collision bits made.
        EXPECT_EQ(model->Peek_Box_Tree(), nullptr);
        model->Release_Ref();
    }
}

TEST_F(MeshLoaderTest, SkinDeformationMovesEachVertexByItsBone) {
    MeshDesc desc = Quad();
    // Version 0x30000 keeps bone indices as written, so vertices 0, 1 and 3 use bone 0 and vertex
    // 2 uses bone 5.
    desc.Version = 0x30000;
    Bytes bones;
    for (uint16_t b : {0, 0, 5, 0}) {
        test_bytes::Put16(bones, b);
        bones.insert(bones.end(), 6, 0);
    }
    MeshDataClass* model = Load_Model(Mesh_File([&](ModelWriter& w) {
        w.Geometry(desc);
        w.Data(0x0E, bones);
    }));
    HTree tree;
    // A default tree whose root is moved by (10, 20, 30) through Base_Update; the deformation
    // reads that transform.
    tree.Init_Default();
    Mat34Class root = Mat34Class::IDENTITY;
    root.Set_Translation(Float3Class(10, 20, 30));
    tree.Base_Update(root);
    Float3Class out[4];
    // Each vertex is transformed by its bone's matrix, so vertex 1 moves by the root's translation
    // and its x ends at 11 and its z at 30.
    model->Get_Deformed_Vertices(out, tree);
    EXPECT_FLOAT_EQ(out[1].x, 11.0f);
    EXPECT_FLOAT_EQ(out[1].z, 30.0f);
    // A bone the tree lacks leaves the vertex in place.
    EXPECT_FLOAT_EQ(out[2].x, 1.0f);
    DynamicVertexStruct vertices[4] = {};
    // Every coordinate is pre-filled with 7 so the checks can tell which ones
    // Write_Deformed_Vertices overwrote.
    for (DynamicVertexStruct& v : vertices) {
        v.u1 = v.v1 = v.u2 = v.v2 = 7.0f;
    }
    model->Write_Deformed_Vertices(vertices, nullptr, 0, nullptr, tree);
    // Vertex 3 moves by 20 on y to 21, and its diffuse is written as 0.
    EXPECT_FLOAT_EQ(vertices[3].y, 21.0f);
    EXPECT_EQ(vertices[3].diffuse, 0u);
    // Without coordinates only the second pair is zeroed.
    EXPECT_FLOAT_EQ(vertices[3].u1, 7.0f);
    EXPECT_FLOAT_EQ(vertices[3].u2, 0.0f);
    EXPECT_FLOAT_EQ(vertices[3].v2, 0.0f);
    model->Release_Ref();
}

// Legacy materials: A textured, B alpha blended, C black with an additive texture.
Bytes Legacy_File(uint32_t count, bool with_pass) {
    MeshDesc desc = Quad();
    return Mesh_File([&](ModelWriter& w) {
        // A current-format header is built and its 8-byte chunk header dropped, so the payload can
        // be rewritten under the legacy id 0x1F. The 32-bit field 48 bytes into that payload is
        // set to count: with 1 the model takes a single legacy material, with 3 per-polygon ones.
        Bytes header = meshtest::Header_Chunk(desc);
        ByteOrder::Put_U32(header.data() + 8 + 48, count);
        w.Data(0x1F, Bytes(header.begin() + 8, header.end()));
        const Bytes vertices = meshtest::Vertices_Chunk(desc.Vertices);
        // Vertices and triangles are re-wrapped the same way under legacy ids.
        w.Data(0x02, Bytes(vertices.begin() + 8, vertices.end()));
        const Bytes triangles = meshtest::Triangles_Chunk(desc.Triangles);
        w.Data(0x20, Bytes(triangles.begin() + 8, triangles.end()));
        const auto legacy = [&](const std::string& name, uint32_t attr, uint8_t diffuse,
                                uint32_t texture_chunk, const std::string& texture) {
            w.Chunk(0x16, [&] {
                w.Text(0x17, name);
                // A 44-byte material record: the attribute word at offset 0, the three diffuse
                // bytes at 4 to 6, three 255 bytes at 20 to 22 and a float 1.0 at 32, all other
                // bytes zero.
                Bytes record(44, 0);
                ByteOrder::Put_U32(record.data(), attr);
                record[4] = record[5] = record[6] = diffuse;
                record[20] = record[21] = record[22] = 255;
                ByteOrder::Put_Float(record.data() + 32, 1.0f);
                w.Data(0x18, record);
                // A texture chunk is written only when an id is given. The loader treats 0x19 and
                // 0x1E differently, as material b's skipped texture shows.
                if (texture_chunk != 0) {
                    w.Chunk(texture_chunk, [&] {
                        w.Text(0x1A, texture);
                        w.Data(0x1B, Bytes(8, 0));
                    });
                }
            });
        };
        w.Chunk(0x15, [&] {
            legacy("a", 0, 200, 0x19, "wall.tga");
            legacy("b", 1, 100, 0x1E, "ignored.tga");
            legacy("c", 0, 0, 0x1E, "glow.tga");
        });
        // Per-polygon legacy material ids as two 16-bit entries, 0 and 2. Polygon 0 takes a and
        // polygon 1 takes c, so no polygon uses b.
        w.Data(0x21, Bytes{0, 0, 2, 0});
        if (with_pass) {
            // Ids follow the legacy entries: material 1, texture 1, word 1.
            w.Material_Info(1, 1, 1, 1);
            w.Shaders({Additive()});
            MaterialDesc pass;
            pass.Name = "pass";
            w.Materials({pass});
            w.Textures({"detail.tga"});
            w.Pass([&] {
                w.Data(0x39, U32s({1}));
                w.Data(0x3A, U32s({1}));
                w.Stage([&] {
                    w.Data(0x49, U32s({1}));
                    w.Data(0x4A, Pairs(UV_B));
                });
            });
        }
    });
}

TEST_F(MeshLoaderTest, LegacyMaterialsBecomePerPolygonDataOfPassZero) {
    MeshDataClass* model = Load_Model(Legacy_File(3, false));
    const MeshMaterialSetClass& set = model->Peek_Default_Set();
    // Three distinct words: textured, alpha blended, additive.
    EXPECT_TRUE(set.Has_Shader_Array(0));
    // Polygon 0 (material a, wall.tga) gets a textured word; polygon 1 (material c) gets the blend
    // pair 1, 1.
    EXPECT_EQ(set.Get_Shader(0, 0).Get_Texturing(), 1);
    EXPECT_EQ(set.Get_Shader(1, 0).Get_Src_Blend_Func(), 1);
    EXPECT_EQ(set.Get_Shader(1, 0).Get_Dst_Blend_Func(), 1);
    EXPECT_EQ(Name_Of(set.Peek_Texture(0, 0, 0)), "wall.tga");
    // Polygon 1's texture is c's glow.tga, read from its 0x1E chunk because c's diffuse is black.
    EXPECT_EQ(Name_Of(set.Peek_Texture(1, 0, 0)), "glow.tga");
    // Polygon 1 (vertices 0, 2, 3) took material c; vertex 1 only belongs to polygon 0.
    EXPECT_STREQ(set.Peek_Material(1, 0)->Get_Name(), "a");
    EXPECT_STREQ(set.Peek_Material(3, 0)->Get_Name(), "c");
    // Material b's 0x1E texture is skipped: its diffuse colour is not black.
    EXPECT_EQ(model->Peek_Material_List()->Find_Texture("ignored.tga"), -1);
    // Two textures in all: wall.tga and glow.tga.
    EXPECT_EQ(model->Peek_Material_List()->Texture_Count(), 2);
    EXPECT_NE(model->Get_Flags() & MeshShapeClass::SORTED, 0u);
    model->Release_Ref();
}

TEST_F(MeshLoaderTest, OneLegacyMaterialIsSingleAndALaterPassGoesToTheAlternateSet) {
    // With count 1 only legacy material a is taken, so pass 0 holds single values rather than
    // per-polygon arrays.
    MeshDataClass* single = Load_Model(Legacy_File(1, false));
    const MeshMaterialSetClass& set = single->Peek_Default_Set();
    EXPECT_FALSE(set.Has_Shader_Array(0));
    EXPECT_STREQ(set.Peek_Single_Material(0)->Get_Name(), "a");
    EXPECT_EQ(Name_Of(set.Peek_Single_Texture(0, 0)), "wall.tga");
    EXPECT_EQ(set.Get_Single_Shader(0).Get_Texturing(), 1);
    single->Release_Ref();

    // Pass 0 described again by the first pass chunk: the description goes to the alternate
    // set, the default set keeps the legacy data.
    MeshDataClass* model = Load_Model(Legacy_File(1, true));
    const MeshMaterialSetClass& base = model->Peek_Default_Set();
    EXPECT_STREQ(base.Peek_Single_Material(0)->Get_Name(), "a");
    EXPECT_EQ(Name_Of(base.Peek_Single_Texture(0, 0)), "wall.tga");
    EXPECT_EQ(base.Get_UV_Array_Index(0, 0), 0);
    ASSERT_NE(model->Peek_Alternate_Set(), nullptr);
    const MeshMaterialSetClass& alternate = *model->Peek_Alternate_Set();
    EXPECT_STREQ(alternate.Peek_Single_Material(0)->Get_Name(), "pass");
    EXPECT_EQ(Name_Of(alternate.Peek_Single_Texture(0, 0)), "detail.tga");
    // Each set puts its coordinates in its own array 0.
    EXPECT_EQ(alternate.Get_UV_Array_Index(0, 0), 0);
    // Words always come from the default set.
    EXPECT_EQ(alternate.Get_Single_Shader(0).Get_Bits(), base.Get_Single_Shader(0).Get_Bits());
    // The alternate set exists but is not current until asked for; once switched, Peek_Current_Set
    // returns it.
    EXPECT_FALSE(model->Is_Using_Alternate_Materials());
    model->Use_Alternate_Materials(true);
    EXPECT_TRUE(model->Is_Using_Alternate_Materials());
    EXPECT_EQ(&model->Peek_Current_Set(), model->Peek_Alternate_Set());
    model->Release_Ref();
}

// What a loaded model's texture list holds: each texture's name and the settings its chunk gave.
struct ListedTexture {
    // The defaulted == compares all five fields, so the two readers' lists must match in order,
    // names and settings.
    std::string Name;
    int Mips;
    int Mip_Filter;
    int U, V;
    bool operator==(const ListedTexture&) const = default;
};

// A texture list whose chunk the read-ahead block holds is walked in place; a walk chunk by chunk
// (a file without that block) gives the same textures with the same settings and stops at the
// same chunk.
TEST_F(MeshLoaderTest, TextureListsWalkedInPlaceGiveWhatAWalkByTheReaderGives) {
    const vn::test::TempDir dir;
    // A twelve-byte information record, used by rows that write an information chunk without the
    // Texture helper.
    const Bytes clamp_v = {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* What;
        std::function<void(ModelWriter&)> List;
        std::vector<std::string> Names;
    } rows[] = {
        {"names in capitals, with and without information",
         [](ModelWriter& w) {
             // Names are lowered on load, and the repeated hull_0.tga stays as a second entry
             // rather than being merged.
             w.Texture("Hull_0.tga", 0x8);
             w.Texture("hull_1.TGA");
             w.Texture("hull_0.tga", 0x40);
             w.Texture(std::string(40, 'L') + ".tga", 0x4 | 0x10);
         },
         {"hull_0.tga", "hull_1.tga", "hull_0.tga", std::string(40, 'l') + ".tga"}},
        {"a name without its terminator",
         [](ModelWriter& w) {
             // The name chunk holds three bytes and no terminator, and the loader still reads abc.
             w.Chunk(0x31, [&] { w.Data(0x32, Bytes{'A', 'b', 'c'}); });
             w.Texture("d.tga");
         },
         {"abc", "d.tga"}},
        {"two names in one chunk, the shorter last and unterminated",
         [&](ModelWriter& w) {
             w.Chunk(0x31, [&] {
                 w.Text(0x32, "first_name.tga");
                 w.Data(0x33, clamp_v);
                 w.Data(0x32, Bytes{'B'});
             });
             w.Texture("c.tga");
         },
         {"birst_name.tga", "c.tga"}},
        {"another chunk ends the list",
         [](ModelWriter& w) {
             // A chunk of another id inside the list stops the walk, so b.tga after it is not
             // read.
             w.Texture("a.tga");
             w.Data(0x30, U32s({1}));
             w.Texture("b.tga");
         },
         {"a.tga"}},
        {"a texture without a name ends the list",
         [&](ModelWriter& w) {
             w.Texture("a.tga");
             // A texture chunk holding only information ends the list.
             w.Chunk(0x31, [&] { w.Data(0x33, clamp_v); });
             w.Texture("b.tga");
         },
         {"a.tga"}},
        {"an overlong name ends the list",
         [](ModelWriter& w) {
             w.Texture("a.tga");
             // A 256-character name; the walk stops at it.
             w.Texture(std::string(256, 'n'));
             w.Texture("b.tga");
         },
         {"a.tga"}},
        {"a chunk longer than the rest ends the list",
         [](ModelWriter& w) {
             w.Texture("a.tga");
             // Raw bytes: a 0x31 header whose size is more than the bytes left, then the start of
             // a 0x32 header. Only a.tga is listed.
             w.Raw({0x31, 0, 0, 0, 99, 0, 0, 0x80, 0x32, 0, 0, 0});
         },
         {"a.tga"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        const Bytes bytes = Mesh_File([&](ModelWriter& w) {
            w.Geometry(Quad());
            w.Material_Info(1, 0, 0, 4);
            w.Chunk(0x30, [&] { row.List(w); });
        });
        // The same bytes go to disk for the read-ahead reader, while the memory file has no
        // read-ahead block, so the two loads take the two walks being compared.
        const std::string path = dir.Write("mesh.bin", std::string(bytes.begin(), bytes.end()));
        MemoryFileClass memory(bytes);
        ReadAheadFileClass read_ahead(path.c_str());
        // Open returns 1 when the file opened.
        ASSERT_EQ(read_ahead.Open(FileClass::READ), 1);
        FileClass* files[2] = {&memory, &read_ahead};
        std::vector<ListedTexture> lists[2];
        for (int i = 0; i < 2; ++i) {
            // Each load with a table of its own, so that neither sets the other's textures.
            Manager = std::make_unique<OV3DAssetManager>();
            ChunkReaderClass reader(files[i]);
            // The reader must be inside the top mesh chunk before Load reads its sub-chunks.
            ASSERT_TRUE(reader.Enter_Chunk());
            auto* model = new MeshDataClass();
            // Even lists cut short by a bad chunk give a load status of 0.
            EXPECT_EQ(model->Load(reader), 0);
            const MaterialListClass& list = *model->Peek_Material_List();
            for (int t = 0; t < list.Texture_Count(); ++t) {
                const TextureClass* texture = list.Peek_Texture(t);
                lists[i].push_back({Name_Of(texture), texture->Get_Mip_Count(),
                                    texture->Get_Mip_Filter(), texture->Get_U_Address_Mode(),
                                    texture->Get_V_Address_Mode()});
            }
            model->Release_Ref();
        }
        EXPECT_EQ(lists[0], lists[1]);
        std::vector<std::string> names;
        for (const ListedTexture& texture : lists[1]) {
            names.push_back(texture.Name);
        }
        EXPECT_EQ(names, row.Names);
    }
}

TEST_F(MeshLoaderTest, MeshesLoadThroughTheAssetManager) {
    MemoryFileClass file(Textured_Quad("hull", "ship"));
    ASSERT_TRUE(Manager->Load_3D_Assets(file));
    // Prototypes are found by the two names given to Textured_Quad, joined with a dot as
    // ship.hull.
    AssetPrototypeClass* prototype = Manager->Find_Prototype("ship.hull");
    ASSERT_NE(prototype, nullptr);
    // Class id 0 belongs to the mesh prototype, and the cast below confirms the type.
    EXPECT_EQ(prototype->Get_Class_Id(), 0);
    auto* mesh = dynamic_cast<MeshPrototypeClass*>(prototype);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Peek_Model()->Get_Polygon_Count(), 2);
    // Each render object made from it is a mesh sharing the loaded model.
    RenderObjectClass* object = Manager->Create_Render_Obj("ship.hull");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Get_Class_Id(), RenderObjectClass::CLASSID_MESH);
    // The render object shares the prototype's model rather than holding one of its own.
    EXPECT_EQ(static_cast<Mesh*>(object)->Peek_Model(), mesh->Peek_Model());
    object->Release_Ref();
}

TEST_F(MeshLoaderTest, APrototypeLoadedAloneKeepsItsHeldPartsAlive) {
    // Without a file load's region the prototype's objects have an allocation of their own.
    MemoryFileClass file(Textured_Quad("hull", "ship"));
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Enter_Chunk());
    // Load_Mesh_Prototype reads the single mesh chunk directly, without Load_3D_Assets.
    AssetPrototypeClass* prototype = Load_Mesh_Prototype(reader);
    ASSERT_NE(prototype, nullptr);
    MeshDataClass* model = static_cast<MeshPrototypeClass*>(prototype)->Peek_Model();
    // The references taken here, before the prototype is deleted, are what keep the model and its
    // coordinates alive after it.
    model->Add_Ref();
    SharedUVArrayClass* coords = model->Peek_Default_Set().Peek_UV_Array(0);
    ASSERT_NE(coords, nullptr);
    coords->Add_Ref();
    delete prototype;
    // The model keeps the joined name ship.hull, not the chunk's hull alone.
    EXPECT_STREQ(model->Get_Name(), "ship.hull");
    EXPECT_EQ(model->Peek_Material_List()->Material_Count(), 1);
    model->Release_Ref();
    ASSERT_EQ(coords->Get_Count(), 4);
    EXPECT_FLOAT_EQ(coords->Get_Array()[1].x, 1.0f);
    coords->Release_Ref();
}

TEST_F(MeshLoaderTest, APrototypesModelAndPartsOutliveItWhileHeldInAnyOrder) {
    // The prototype, its mesh, the model and its parts share memory with the file's other meshes;
    // each part still lives as long as its holders do, whatever order they leave in.
    Bytes bytes = Textured_Quad("hull", "ship");
    for (const char* name : {"wing", "tail"}) {
        const Bytes more = Textured_Quad(name, "ship");
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    // Expected position of vertex 2, used to check the copy's shared vertices after the model is
    // gone.
    const Float3Class corner = Quad().Vertices[2];
    // The model, a copy sharing its arrays, its material, material list and coordinates.
    enum { MODEL, COPY, MATERIAL, LIST, COORDS, PARTS };
    // Starting from sorted order, next_permutation walks all 120 orders of the five parts before
    // returning false.
    std::array<int, PARTS> order = {MODEL, COPY, MATERIAL, LIST, COORDS};
    do {
        MemoryFileClass file(bytes);
        // Each order loads the file afresh, since Free_Assets below empties the manager.
        ASSERT_TRUE(Manager->Load_3D_Assets(file));
        RenderObjectClass* object = Manager->Create_Render_Obj("ship.hull");
        ASSERT_NE(object, nullptr);
        // Get_Model, Get_Material and Get_Material_List each give the test a reference of its own,
        // released in the switch below. The coordinates are only peeked, so they get an explicit
        // Add_Ref.
        MeshDataClass* model = static_cast<Mesh*>(object)->Get_Model();
        auto* copy = new MeshDataClass(*model);
        LightingMaterialClass* material = model->Peek_Default_Set().Get_Material(0, 0);
        ASSERT_NE(material, nullptr);
        const float alpha = material->Get_Diffuse_Alpha();
        MaterialListClass* list = model->Get_Material_List();
        SharedUVArrayClass* coords = model->Peek_Default_Set().Peek_UV_Array(0);
        ASSERT_NE(coords, nullptr);
        coords->Add_Ref();
        // Dropping the render object and freeing the assets leaves the five test-held references
        // as the only holders.
        object->Release_Ref();
        Manager->Free_Assets();
        EXPECT_EQ(Manager->Find_Prototype("ship.hull"), nullptr);
        // Set once the model is released, so the LIST case knows whether its contents should
        // already be gone.
        bool model_gone = false;
        for (int part : order) {
            switch (part) {
            case MODEL:
                EXPECT_STREQ(model->Get_Name(), "ship.hull");
                EXPECT_EQ(model->Get_Polygon_Count(), 2);
                model->Release_Ref();
                model_gone = true;
                break;
            case COPY:
                EXPECT_STREQ(copy->Get_Name(), "ship.hull");
                ASSERT_EQ(copy->Get_Vertex_Count(), 4);
                EXPECT_EQ(copy->Get_Vertices()[2], corner);
                copy->Release_Ref();
                break;
            case MATERIAL:
                EXPECT_EQ(material->Get_Diffuse_Alpha(), alpha);
                EXPECT_STREQ(material->Get_Name(), "material");
                material->Release_Ref();
                break;
            case LIST:
                // The model empties its list when it goes.
                EXPECT_EQ(list->Material_Count(), model_gone ? 0 : 1);
                EXPECT_EQ(list->Find_Texture("stone.tga"), model_gone ? -1 : 0);
                list->Release_Ref();
                break;
            default:
                ASSERT_EQ(coords->Get_Count(), 4);
                EXPECT_FLOAT_EQ(coords->Get_Array()[1].x, 1.0f);
                coords->Release_Ref();
                break;
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

} // namespace
