// The kinds' definitions without a device: defaults, the save-time name rewrite, the kind
// chunks read back in any order and with parts missing, and the vertex writers' layouts.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/definitions/shd_definition_factory.h"
#include "shaderlib/kinds/shd_bump_diffuse.h"
#include "shaderlib/kinds/shd_bump_specular.h"
#include "shaderlib/kinds/shd_cube_map.h"
#include "shaderlib/kinds/shd_gloss_mask.h"
#include "shaderlib/kinds/shd_kind_chunks.h"
#include "shaderlib/kinds/shd_simple.h"
#include "shaderlib/kinds/shd_vertex_writers.h"
#include "shaderlib/runtime/shd_vertex_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Factory = ShdDefinitionFactoryClass;

// Each component is compared for exact float equality, and the label names the field in a failure.
void Expect_Float3(const Float3Class& got, Float3Class expected, const char* what) {
    EXPECT_EQ(got.x, expected.x) << what;
    EXPECT_EQ(got.y, expected.y) << what;
    EXPECT_EQ(got.z, expected.z) << what;
}

// Saves the definition inside 0xB41/0xB42 and loads it back through the registry.
ShdDefinitionClass* Round_Trip(ShdDefinitionClass& definition) {
    MemoryFileClass out;
    {
        ChunkWriterClass writer(&out);
        EXPECT_TRUE(Factory::Save_Definition(writer, definition));
    }
    // The caller owns the loaded definition and must Release_Ref it. It stays null if loading
    // fails.
    MemoryFileClass in(out.Get_Bytes());
    ChunkReaderClass reader(&in);
    ShdDefinitionClass* loaded = nullptr;
    EXPECT_TRUE(Factory::Load_Definition(reader, &loaded));
    return loaded;
}

// A definition chunk 0xB42 of the class written by hand: the base chunk, then one kind chunk
// with the micro chunks given, then a stranger chunk that must be skipped.
std::vector<uint8_t> Hand_Written(uint32_t class_id, uint32_t chunk_id,
                                  const std::vector<std::pair<uint8_t, std::string>>& micros) {
    MemoryFileClass out;
    ChunkWriterClass writer(&out);
    // The class-ID chunk comes first, so the registry knows which definition to create before it
    // reads the definition chunk.
    writer.Start_Chunk(Factory::CHUNK_CLASS_ID);
    writer.Write(class_id);
    writer.Finish_Chunk();
    writer.Start_Chunk(Factory::CHUNK_DEFINITION);
    // A bare base definition of the class writes the common part that every kind's chunk follows.
    ShdDefinitionClass base(class_id);
    base.Save(writer);
    // The empty 0x7777 chunk sits before the kind chunk, so the loader must skip an unknown chunk
    // to reach it.
    writer.Start_Chunk(0x7777);
    writer.Finish_Chunk();
    writer.Start_Chunk(chunk_id);
    // The bytes are written exactly as given and no terminator is added, so a name may arrive
    // without its zero.
    for (const auto& [micro, bytes] : micros) {
        writer.Start_Micro_Chunk(micro);
        writer.Write(bytes.data(), uint32_t(bytes.size()));
        writer.Finish_Micro_Chunk();
    }
    writer.Finish_Chunk();
    // This closes the definition chunk opened at CHUNK_DEFINITION.
    writer.Finish_Chunk();
    return out.Get_Bytes();
}

// As with Round_Trip, the result is owned by the caller and stays null on failure.
ShdDefinitionClass* Load_Hand_Written(const std::vector<uint8_t>& bytes) {
    MemoryFileClass in(bytes);
    ChunkReaderClass reader(&in);
    ShdDefinitionClass* loaded = nullptr;
    EXPECT_TRUE(Factory::Load_Definition(reader, &loaded));
    return loaded;
}

// The raw bytes of each float go out in native order: Floats({0.5f, 0.25f}) is 8 bytes.
std::string Floats(std::initializer_list<float> values) {
    std::string bytes;
    for (float value : values) {
        char word[4];
        std::memcpy(word, &value, 4);
        bytes.append(word, 4);
    }
    return bytes;
}

TEST(ShdKindDefinitions, EachKindStartsWithItsDefaults) {
    struct Row {
        uint32_t class_id;
        Float3Class ambient, diffuse, specular;
    };
    const Row fixed[] = {{SHD_CLASS_SIMPLE, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
                         {SHD_CLASS_GLOSS_MASK, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}},
                         {SHD_CLASS_CUBE_MAP, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}}};
    for (const Row& row : fixed) {
        auto* definition =
            static_cast<ShdFixedDefinitionClass*>(Factory::Create_Definition(row.class_id));
        ASSERT_NE(definition, nullptr);
        EXPECT_STREQ(definition->Texture_Name, "");
        Expect_Float3(definition->Ambient, row.ambient, "ambient");
        Expect_Float3(definition->Diffuse, row.diffuse, "diffuse");
        // Specular is compared only for kinds whose kind descriptor reports Has_Specular, so the
        // Cube Map row's specular goes unchecked.
        if (definition->Get_Kind().Has_Specular) {
            Expect_Float3(definition->Specular, row.specular, "specular");
        }
        // The fixed kinds answer Query_5 true and Query_6 false, while the bump kinds below answer
        // both true.
        EXPECT_TRUE(definition->Query_5());
        EXPECT_FALSE(definition->Query_6());
        definition->Release_Ref();
    }
    for (uint32_t id : {SHD_CLASS_BUMP_DIFFUSE, SHD_CLASS_BUMP_SPECULAR}) {
        auto* definition = static_cast<ShdBumpDefinitionClass*>(Factory::Create_Definition(id));
        ASSERT_NE(definition, nullptr);
        Expect_Float3(definition->Ambient, {0, 0, 0}, "ambient");
        Expect_Float3(definition->Diffuse, {1, 1, 1}, "diffuse");
        Expect_Float3(definition->Specular, {1, 1, 1}, "specular");
        EXPECT_EQ(definition->Light_Vector_Range.x, 1.0f);
        EXPECT_EQ(definition->Light_Vector_Range.y, 0.0f);
        EXPECT_EQ(definition->Has_Specular(), id == SHD_CLASS_BUMP_SPECULAR);
        EXPECT_TRUE(definition->Query_5() && definition->Query_6());
        // No device has initialised the class: no shader yet.
        EXPECT_EQ(definition->Create_Shader(), nullptr);
        definition->Release_Ref();
    }
}

TEST(ShdKindDefinitions, SavingKeepsTheBareFileNameWithTheKindsExtension) {
    struct Row {
        const char* name;
        const char* tga;
        const char* dds;
    };
    // The directory is stripped for both separators and only the last extension is replaced, so
    // "two.dots.here.bmp" becomes "two.dots.here.tga". An empty name leaves the extension alone.
    const Row rows[] = {{"C:\\art\\maps\\hull.dds", "hull.tga", "hull.dds"},
                        {"art/maps/hull.tga", "hull.tga", "hull.dds"},
                        {"hull", "hull.tga", "hull.dds"},
                        {"two.dots.here.bmp", "two.dots.here.tga", "two.dots.here.dds"},
                        {"", ".tga", ".dds"}};
    for (const Row& row : rows) {
        ShdSimpleDefinitionClass simple;
        simple.Texture_Name = row.name;
        ShdCubeMapDefinitionClass cube;
        cube.Texture_Name = row.name;
        ShdBumpDiffuseDefinitionClass bump;
        bump.Texture_Name = row.name;
        bump.Bump_Texture_Name = row.name;
        // Each definition is saved and loaded once; only the side effect on the original is
        // checked below.
        for (ShdDefinitionClass* definition :
             std::initializer_list<ShdDefinitionClass*>{&simple, &cube, &bump}) {
            ShdDefinitionClass* loaded = Round_Trip(*definition);
            ASSERT_NE(loaded, nullptr);
            loaded->Release_Ref();
        }
        // The definitions keep the rewritten names.
        EXPECT_STREQ(simple.Texture_Name, row.tga) << row.name;
        EXPECT_STREQ(cube.Texture_Name, row.dds) << row.name;
        EXPECT_STREQ(bump.Texture_Name, row.tga) << row.name;
        EXPECT_STREQ(bump.Bump_Texture_Name, row.tga) << row.name;
    }
}

TEST(ShdKindDefinitions, ANameTooLongForAMicroChunkIsCutAndStillReadsBack) {
    ShdGlossMaskDefinitionClass gloss;
    // The name is 304 characters, 300 'g's plus ".tga".
    gloss.Texture_Name = (std::string(300, 'g') + ".tga").c_str();
    gloss.Specular = Float3Class(0.25f, 0.5f, 0.75f);
    ShdDefinitionClass* loaded = Round_Trip(gloss);
    ASSERT_NE(loaded, nullptr);
    auto* read = static_cast<ShdGlossMaskDefinitionClass*>(loaded);
    // The name read back is 254 characters: the 'g's are cut to 250 and the extension is kept.
    EXPECT_EQ(std::string(read->Texture_Name), std::string(250, 'g') + ".tga");
    // A correct Specular shows that the cut name did not spill into the micro chunk after it.
    Expect_Float3(read->Specular, {0.25f, 0.5f, 0.75f}, "specular after the long name");
    loaded->Release_Ref();
}

TEST(ShdKindDefinitions, EverySettingRoundTripsAndClonesCopyThem) {
    ShdBumpSpecularDefinitionClass bump;
    bump.Set_Name("plating");
    bump.Texture_Name = "base.tga";
    bump.Bump_Texture_Name = "normals.tga";
    bump.Ambient = Float3Class(0.1f, 0.2f, 0.3f);
    bump.Diffuse = Float3Class(0.4f, 0.5f, 0.6f);
    bump.Specular = Float3Class(0.7f, 0.8f, 0.9f);
    bump.Light_Vector_Range = Float2Class(0.5f, 0.25f);
    bump.Half_Vector_Range = Float2Class(0.75f, 0.125f);
    // Saving the clone and releasing it before the checks shows that the clone carried every field
    // and that the loaded copy does not depend on it.
    ShdDefinitionClass* clone = bump.Clone();
    ShdDefinitionClass* loaded = Round_Trip(*clone);
    clone->Release_Ref();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->Get_Class_ID(), uint32_t(SHD_CLASS_BUMP_SPECULAR));
    auto* read = static_cast<ShdBumpSpecularDefinitionClass*>(loaded);
    EXPECT_STREQ(read->Get_Name(), "plating");
    EXPECT_STREQ(read->Texture_Name, "base.tga");
    EXPECT_STREQ(read->Bump_Texture_Name, "normals.tga");
    Expect_Float3(read->Ambient, {0.1f, 0.2f, 0.3f}, "ambient");
    Expect_Float3(read->Diffuse, {0.4f, 0.5f, 0.6f}, "diffuse");
    Expect_Float3(read->Specular, {0.7f, 0.8f, 0.9f}, "specular");
    EXPECT_EQ(read->Light_Vector_Range.x, 0.5f);
    EXPECT_EQ(read->Light_Vector_Range.y, 0.25f);
    EXPECT_EQ(read->Half_Vector_Range.x, 0.75f);
    EXPECT_EQ(read->Half_Vector_Range.y, 0.125f);
    loaded->Release_Ref();

    // The cube map's clone is checked directly, without a save, for its class ID, name and
    // diffuse.
    ShdCubeMapDefinitionClass cube;
    cube.Texture_Name = "sky.dds";
    cube.Diffuse = Float3Class(0.5f, 0, 0);
    ShdDefinitionClass* cube_clone = cube.Clone();
    auto* cube_read = static_cast<ShdCubeMapDefinitionClass*>(cube_clone);
    EXPECT_EQ(cube_read->Get_Class_ID(), uint32_t(SHD_CLASS_CUBE_MAP));
    EXPECT_STREQ(cube_read->Texture_Name, "sky.dds");
    Expect_Float3(cube_read->Diffuse, {0.5f, 0, 0}, "cube diffuse");
    cube_clone->Release_Ref();
}

// Each case loads a hand-written chunk and checks which micro chunks were taken and which fields
// kept their defaults.
TEST(ShdKindDefinitions, KindChunksReadInAnyOrderAndMissingPartsKeepTheDefaults) {
    // Simple: micro 3 ignored, micros out of order, an unknown micro skipped, a name without
    // its terminator.
    ShdDefinitionClass* simple = Load_Hand_Written(Hand_Written(
        SHD_CLASS_SIMPLE, ShdSimpleDefinitionClass::CHUNK_SIMPLE,
        {{2, Floats({0.5f, 0.5f, 0.5f})}, {9, "junk"}, {3, Floats({7, 7, 7})}, {0, "rock"}}));
    ASSERT_NE(simple, nullptr);
    auto* simple_read = static_cast<ShdSimpleDefinitionClass*>(simple);
    // Micro 0 without a terminator still reads as "rock".
    EXPECT_STREQ(simple_read->Texture_Name, "rock");
    Expect_Float3(simple_read->Ambient, {0, 0, 0}, "simple ambient default");
    Expect_Float3(simple_read->Diffuse, {0.5f, 0.5f, 0.5f}, "simple diffuse");
    Expect_Float3(simple_read->Specular, {0, 0, 0}, "simple ignores micro 3");
    simple->Release_Ref();

    // Bump Specular from micros 0 and 1 only; a name with bytes after its zero.
    ShdDefinitionClass* bump = Load_Hand_Written(
        Hand_Written(SHD_CLASS_BUMP_SPECULAR, ShdBumpDefinitionClass::CHUNK_BUMP,
                     {{0, std::string("base.tga\0xyz", 12)}, {1, std::string("n.tga\0", 6)}}));
    ASSERT_NE(bump, nullptr);
    auto* bump_read = static_cast<ShdBumpSpecularDefinitionClass*>(bump);
    EXPECT_STREQ(bump_read->Texture_Name, "base.tga");
    EXPECT_STREQ(bump_read->Bump_Texture_Name, "n.tga");
    Expect_Float3(bump_read->Specular, {1, 1, 1}, "specular default");
    EXPECT_EQ(bump_read->Light_Vector_Range.x, 1.0f);
    // With micro 2 onward absent, Half_Vector_Range keeps its default of (1, 0).
    EXPECT_EQ(bump_read->Half_Vector_Range.x, 1.0f);
    EXPECT_EQ(bump_read->Half_Vector_Range.y, 0.0f);
    bump->Release_Ref();

    // Bump Diffuse keeps its range in micro 4; a short micro leaves the default.
    ShdDefinitionClass* diffuse =
        Load_Hand_Written(Hand_Written(SHD_CLASS_BUMP_DIFFUSE, ShdBumpDefinitionClass::CHUNK_BUMP,
                                       {{4, Floats({0.5f, 0.25f})}, {3, Floats({0.5f})}}));
    ASSERT_NE(diffuse, nullptr);
    auto* diffuse_read = static_cast<ShdBumpDiffuseDefinitionClass*>(diffuse);
    // For Bump Diffuse, micro 4 holds Light_Vector_Range.
    EXPECT_EQ(diffuse_read->Light_Vector_Range.x, 0.5f);
    EXPECT_EQ(diffuse_read->Light_Vector_Range.y, 0.25f);
    // Micro 3 carries only 4 bytes, short of a Float3's 12, so Diffuse keeps its default of (1, 1,
    // 1).
    Expect_Float3(diffuse_read->Diffuse, {1, 1, 1}, "short micro");
    diffuse->Release_Ref();

    // A Gloss Mask definition without its kind chunk (another kind's chunk instead).
    ShdDefinitionClass* gloss = Load_Hand_Written(Hand_Written(
        SHD_CLASS_GLOSS_MASK, ShdCubeMapDefinitionClass::CHUNK_CUBE_MAP, {{0, "sky.dds"}}));
    ASSERT_NE(gloss, nullptr);
    EXPECT_STREQ(static_cast<ShdGlossMaskDefinitionClass*>(gloss)->Texture_Name, "");
    gloss->Release_Ref();
}

// ---- Vertex writers ---------------------------------------------------------------------------

TEST(ShdVertexWriters, LayoutsFollowTheSourceAndFillWhatIsMissing) {
    const Float3Class positions[2] = {{1, 2, 3}, {4, 5, 6}};
    const Float3Class normals[2] = {{0, 0, 1}, {0, 1, 0}};
    const Float2Class uv[2] = {{0.25f, 0.75f}, {1, 0}};
    const uint32_t colours[2] = {0x11223344, 0x55667788};
    const Float3Class t[2] = {{1, 0, 0}, {2, 0, 0}};
    ShdVertexSourceStruct full;
    full.Positions = positions;
    full.Normals = normals;
    full.UV_Sets[0] = uv;
    full.Colors = colours;
    full.Tangents = t;
    // Binormals reuse the normals and Normal_Axes reuse the positions, so each basis vector has
    // values that can be told apart.
    full.Binormals = normals;
    full.Normal_Axes = positions;

    ShdBumpVertexStruct bump[2];
    ShdVertexWriters::Write_Bump(bump, full, 2);
    EXPECT_EQ(bump[1].Position.y, 5.0f);
    EXPECT_EQ(bump[1].Normal.y, 1.0f);
    EXPECT_EQ(bump[1].Diffuse, 0x55667788u);
    EXPECT_EQ(bump[0].UV.y, 0.75f);
    EXPECT_EQ(bump[1].T.x, 2.0f);
    EXPECT_EQ(bump[0].B.z, 1.0f);
    // M comes from Normal_Axes, which here are the positions, so vertex 1's M.z is 6.
    EXPECT_EQ(bump[1].M.z, 6.0f);

    // Nothing but positions: zero normals and coordinates, opaque white, zero basis.
    ShdVertexSourceStruct bare;
    bare.Positions = positions;
    unsigned char bytes[2 * 72];
    // The 0xAB fill marks bytes that no writer touched.
    std::memset(bytes, 0xAB, sizeof(bytes));
    ShdVertexWriters::Write_Textured(bytes, bare, 2);
    ShdTexturedVertexStruct textured;
    // The textured stride is 36 bytes, so the second vertex starts at offset 36.
    std::memcpy(&textured, bytes + 36, 36);
    EXPECT_EQ(textured.Position.x, 4.0f);
    EXPECT_EQ(textured.Normal.z, 0.0f);
    EXPECT_EQ(textured.Diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(textured.UV.x, 0.0f);
    // Byte 72 still holds the fill, so Write_Textured wrote exactly 2 × 36 bytes.
    EXPECT_EQ(bytes[72], 0xAB); // two vertices of 36 bytes, nothing more

    // The same buffer is reused: 2 × 72 bytes fill all of it, and the second bump vertex starts at
    // offset 72.
    ShdVertexWriters::Write_Bump(bytes, bare, 2);
    std::memcpy(&bump[0], bytes + 72, 72);
    EXPECT_EQ(bump[0].T.x, 0.0f);
    EXPECT_EQ(bump[0].M.z, 0.0f);
    // A source without colours gets opaque white, as in the textured layout.
    EXPECT_EQ(bump[0].Diffuse, 0xFFFFFFFFu);

    ShdReflectVertexStruct reflect[2];
    ShdVertexWriters::Write_Reflect(reflect, full, 2);
    EXPECT_EQ(reflect[1].Normal.y, 1.0f);
    // The reflect writer copies normals and colours from the source as the other layouts do.
    EXPECT_EQ(reflect[0].Diffuse, 0x11223344u);
}

} // namespace
