// Lighting materials: loading the chunk form and the legacy record, mapper codes, keys, copies,
// presets, and the exact Direct3D calls Apply and Apply_Null make (the stand-in's recorder).

#include "mesh_test_support.h"
#include "software_card_device.h"

#include "d3d8/d3d8_test_control.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/box_material.h"
#include "engine/ov3d.h"
#include "foundation/files/read_ahead_file.h"
#include "meshes/lighting_material.h"
#include "meshes/mappers/uv_mapper.h"
#include "meshes/mesh_hooks.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

using namespace meshtest;

namespace {

// Builds an info chunk body: the 32-bit attributes, the sixteen colour bytes as given, then power,
// opacity and a zero float, which is 32 bytes; a larger size pads the tail with 0xEE, so any
// padding byte the loader used would show in the results.
Bytes Info(uint32_t attributes, std::initializer_list<uint8_t> colors, float power, float opacity,
           size_t size = 32) {
    Bytes out;
    Put32(out, attributes);
    out.insert(out.end(), colors.begin(), colors.end());
    Put_Float(out, power);
    Put_Float(out, opacity);
    Put_Float(out, 0);
    out.resize(size, 0xEE);
    return out;
}

// Four colours of four bytes each: the first becomes the ambient colour (255, 128, 0 gives 1,
// 128/255 = 0.50196, 0) and the last the emissive one, as the first test checks; every fourth byte
// is 9, so an alpha taken from the file would stand out against the record's untouched alphas.
const std::initializer_list<uint8_t> COLORS = {255, 128, 0,  9, 1, 2, 3,   9,
                                               10,  20,  30, 9, 0, 0, 255, 9};

// Reads the bytes from memory through a chunk reader and returns Load's code.
int32_t Load(LightingMaterialClass& material, const Bytes& content) {
    MemoryFileClass file(content);
    ChunkReaderClass reader(&file);
    return material.Load(reader);
}

TEST(LightingMaterialLoad, InfoColoursFlagsAndMapperCodes) {
    // Argument text with a byte after its NUL, loaded together with an unknown 0x77 chunk that
    // Load passes over and still returns LOAD_OK.
    const Bytes text = {'U', 'P', 'e', 'r', 'S', 'e', 'c', '=', '2', 0, 'x'};
    LightingMaterialClass material;
    // The info chunk is 40 bytes, 8 more than the record, so a longer info chunk is accepted.
    ASSERT_EQ(Load(material, Cat({Chunk(0x2C, {'s', 'k', 'y', 0}),
                                  Chunk(0x2D, Info(0x0004010Fu, COLORS, 8.0f, 0.5f, 40)),
                                  Chunk(0x2E, text), Chunk(0x77, {1, 2, 3})})),
              LightingMaterialClass::LOAD_OK);
    EXPECT_STREQ(material.Get_Name(), "sky");
    EXPECT_EQ(material.Get_Flags(), 5u);
    EXPECT_FLOAT_EQ(material.Get_Ambient_Color().x, 1.0f);
    EXPECT_NEAR(material.Get_Ambient_Color().y, 0.50196f, 1e-5f);
    EXPECT_EQ(material.Get_Ambient_Color().z, 0.0f);
    EXPECT_NEAR(material.Get_Emissive_Color().z, 1.0f, 1e-6f);
    EXPECT_EQ(material.Get_Power(), 8.0f);
    EXPECT_EQ(material.Get_Diffuse_Alpha(), 0.5f);
    EXPECT_EQ(material.Peek_Material().Ambient.a, 0.0f); // alphas untouched
    // Attributes 0x0004010F carry mapper code 4 in bits 16-23 and code 1 in bits 8-15; the scale
    // case below, with 6u << 16 landing on stage 0, shows that the upper byte goes to stage 0 and
    // the lower to stage 1.
    ASSERT_NE(material.Peek_Mapper(0), nullptr);
    EXPECT_EQ(material.Peek_Mapper(0)->Get_Kind_ID(), UVMapperClass::KIND_LINEAR_OFFSET);
    ASSERT_NE(material.Peek_Mapper(1), nullptr);
    EXPECT_EQ(material.Peek_Mapper(1)->Get_Kind_ID(), UVMapperClass::KIND_CAMERA_REFLECTION);
    EXPECT_EQ(material.Peek_Mapper(1)->Get_Stage(), 1u);
    // The material holds the only reference to each mapper it creates.
    EXPECT_EQ(material.Peek_Mapper(0)->Num_Refs(), 1);
    EXPECT_FALSE(material.Get_Lighting());
    // With no source set, a stage reads the coordinate set of its own index.
    EXPECT_EQ(material.Get_UV_Source(3), 3);
}

TEST(LightingMaterialLoad, CodesWithoutAMapperAndRefusedChunks) {
    // None of these codes, placed in both stage bytes, creates a mapper, and the load still
    // succeeds.
    for (uint32_t code : {0u, 5u, 21u, 255u}) {
        SCOPED_TRACE(code);
        LightingMaterialClass material;
        ASSERT_EQ(Load(material, Chunk(0x2D, Info(code << 16 | code << 8, COLORS, 1, 1))), 0);
        EXPECT_EQ(material.Peek_Mapper(0), nullptr);
        EXPECT_EQ(material.Peek_Mapper(1), nullptr);
    }
    // Each row fails with LOAD_ERROR: an info chunk of 20 bytes, shorter than the 32-byte record,
    // and a header that claims 32 bytes but is followed by only three.
    const struct {
        const char* What;
        Bytes Content;
    } refused[] = {
        {"20-byte info", Chunk(0x2D, Bytes(20, 0))},
        // The reader refuses to enter it, so nothing is read; the truncated info chunk is.
        {"info chunk cut short", Bytes{0x2D, 0, 0, 0, 32, 0, 0, 0, 1, 2, 3}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.What);
        LightingMaterialClass material;
        EXPECT_EQ(Load(material, c.Content), LightingMaterialClass::LOAD_ERROR);
    }
    // A 300-byte name keeps 255 bytes; text without a NUL ends at its chunk.
    LightingMaterialClass long_name;
    ASSERT_EQ(Load(long_name,
                   Cat({Chunk(0x2C, Bytes(300, 'n')), Chunk(0x2D, Info(6u << 16, COLORS, 1, 1)),
                        Chunk(0x2E, {'U', 'S', 'c', 'a', 'l', 'e', '=', '3'})})),
              0);
    EXPECT_EQ(std::string(long_name.Get_Name()), std::string(255, 'n'));
    Mat44Class m;
    // Code 6 on stage 0 makes a mapper whose matrix takes its U scale of 3 from the unterminated
    // argument text.
    long_name.Peek_Mapper(0)->Compute_UV_Matrix(m);
    EXPECT_EQ(m[0].x, 3.0f);
}

// A material chunk whose content the read-ahead block holds is walked in place; a walk chunk by
// chunk (a file without that block) loads the same material and refuses the same chunks.
TEST(LightingMaterialLoad, ChunksWalkedInPlaceLoadWhatAWalkByTheReaderLoads) {
    const vn::test::TempDir dir;
    // Rows cover names with and without a NUL, a second name chunk after the info, an info chunk
    // that is too short, a child whose declared size runs past its parent, and an empty material.
    const struct {
        const char* What;
        Bytes Content;
    } rows[] = {
        {"name, info and arguments",
         Cat({Chunk(0x2C, Bytes{'s', 'h', 'o', 'r', 't', 0}),
              Chunk(0x2D, Info(6u << 16, COLORS, 2, 0.5f)),
              Chunk(0x2E, {'U', 'S', 'c', 'a', 'l', 'e', '=', '3', 0, 'x'})})},
        {"a long name without a NUL",
         Cat({Chunk(0x2C, Bytes(40, 'n')), Chunk(0x2D, Info(1, COLORS, 1, 1))})},
        {"a short name without a NUL, then a second name",
         Cat({Chunk(0x2C, Bytes{'s', 'k', 'y'}), Chunk(0x2D, Info(1, COLORS, 1, 1)),
              Chunk(0x2C, Bytes{'s', 'e', 'a', 0, 'x'})})},
        {"20-byte info", Chunk(0x2D, Bytes(20, 0))},
        {"a child longer than the rest",
         Cat({Chunk(0x2C, Bytes{'a', 0}), Bytes{0x2D, 0, 0, 0, 99, 0, 0, 0, 1}})},
        {"nothing", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        // The content is wrapped in an outer 0x2B chunk, and the same bytes feed both readers, so
        // any difference comes from the way the chunks are walked.
        const Bytes bytes = Chunk(0x2B, row.Content, true);
        const std::string path = dir.Write("material.bin", std::string(bytes.begin(), bytes.end()));
        MemoryFileClass memory(bytes);
        ReadAheadFileClass read_ahead(path.c_str());
        ASSERT_EQ(read_ahead.Open(FileClass::READ), 1);
        LightingMaterialClass walked, in_place;
        int32_t results[2] = {-1, -1};
        FileClass* files[2] = {&memory, &read_ahead};
        LightingMaterialClass* materials[2] = {&walked, &in_place};
        // Both loads run inside the outer chunk; after leaving it, each file must stand at its
        // end, so neither walk may leave bytes behind or overrun, even when Load refuses the
        // content.
        for (int i = 0; i < 2; ++i) {
            ChunkReaderClass reader(files[i]);
            ASSERT_TRUE(reader.Enter_Chunk());
            results[i] = materials[i]->Load(reader);
            EXPECT_TRUE(reader.Leave_Chunk());
            EXPECT_EQ(files[i]->Tell(), int32_t(bytes.size()));
        }
        EXPECT_EQ(results[0], results[1]);
        EXPECT_STREQ(walked.Get_Name(), in_place.Get_Name());
        // The whole D3D record is compared byte for byte, so every colour, the power and the
        // alphas must match, not only the values the getters return.
        EXPECT_EQ(
            std::memcmp(&walked.Peek_Material(), &in_place.Peek_Material(), sizeof(D3DMATERIAL8)),
            0);
        EXPECT_EQ(walked.Get_Flags(), in_place.Get_Flags());
        EXPECT_EQ(walked.Peek_Mapper(0) != nullptr, in_place.Peek_Mapper(0) != nullptr);
    }
}

// Short names live in the material and long ones on the heap; copies and renames keep the text.
TEST(LightingMaterialLoad, NamesOfEveryLengthSurviveCopiesAndRenames) {
    // Lengths run from empty to 100 and include the neighbours 23 and 24, so both kinds of storage
    // from the comment above are used.
    for (size_t length : {0u, 1u, 23u, 24u, 100u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'm');
        LightingMaterialClass material;
        material.Set_Name(name.c_str());
        EXPECT_EQ(std::string(material.Get_Name()), name);
        LightingMaterialClass copy(material);
        EXPECT_EQ(std::string(copy.Get_Name()), name);
        // A null name leaves the current one in place.
        material.Set_Name(nullptr);
        EXPECT_EQ(std::string(material.Get_Name()), name);
        // The new name points into the material's own text; for length 100 it keeps the last 50
        // characters.
        material.Set_Name(material.Get_Name() + length / 2);
        EXPECT_EQ(std::string(material.Get_Name()), name.substr(length / 2));
        // A name of a given length: the start of the material's own.
        material.Set_Name(material.Get_Name(), length / 4);
        // For length 100 the kept start is 25 characters.
        EXPECT_EQ(std::string(material.Get_Name()), name.substr(0, length / 4));
        copy.Set_Name("x");
        EXPECT_STREQ(copy.Get_Name(), "x");
    }
}

TEST(LightingMaterialLoad, LegacyRecordMultipliesItsCoefficients) {
    // The record holds diffuse bytes at offset 4, emissive at 12, ambient at 16, a coefficient at
    // 20, and power and opacity as floats at 28 and 32.
    uint8_t record[44] = {};
    const uint8_t diffuse[4] = {255, 255, 255, 7};
    const uint8_t coefficient[4] = {128, 128, 128, 7};
    std::memcpy(record + 4, diffuse, 4);
    std::memcpy(record + 20, coefficient, 4);
    record[12] = 255;    // emissive red
    record[16 + 2] = 51; // ambient blue
    ByteOrder::Put_Float(record + 28, 12.0f);
    ByteOrder::Put_Float(record + 32, 0.25f);
    LightingMaterialClass material;
    material.Init_From_Legacy_Material(record);
    // Diffuse is scaled by the coefficient bytes: 255/255 × 128/255 = 0.50196.
    EXPECT_NEAR(material.Get_Diffuse_Color().y, 0.50196f, 1e-5f);
    EXPECT_EQ(material.Get_Specular_Color().x, 0.0f);
    // Emissive and ambient keep their plain byte values (255 gives 1, 51 gives 0.2), so of the
    // colours checked only diffuse is scaled.
    EXPECT_NEAR(material.Get_Emissive_Color().x, 1.0f, 1e-6f);
    EXPECT_NEAR(material.Get_Ambient_Color().z, 0.2f, 1e-6f);
    EXPECT_EQ(material.Get_Power(), 12.0f);
    EXPECT_EQ(material.Get_Diffuse_Alpha(), 0.25f);
    // Loading the record leaves the key to be recomputed; the next Get_CRC clears the mark, as the
    // key test below shows.
    EXPECT_TRUE(material.Is_Key_Stale());
}

TEST(LightingMaterialKeys, EqualSettingsUniqueSerialsAndClonedMappers) {
    LightingMaterialClass a;
    LightingMaterialClass b;
    a.Set_Diffuse_Color(0.5f, 0.5f, 0.5f);
    b.Set_Diffuse_Color(Float3Class(0.5f, 0.5f, 0.5f));
    // The float setter and the Float3Class setter reach the same state, so the keys agree.
    EXPECT_EQ(a.Get_CRC(), b.Get_CRC());
    EXPECT_FALSE(a.Is_Key_Stale());
    // Make_Unique changes b's key even though no setting changed.
    b.Make_Unique();
    EXPECT_NE(a.Get_CRC(), b.Get_CRC());
    // Assignment brings a's key back.
    b = a;
    EXPECT_EQ(a.Get_CRC(), b.Get_CRC());
    // 7 is not a valid source, and the setter stores COLOR_SOURCE_MATERIAL in its place.
    b.Set_Emissive_Color_Source(static_cast<ColorSourceType>(7));
    EXPECT_EQ(b.Get_Emissive_Color_Source(), COLOR_SOURCE_MATERIAL);
    b.Set_Ambient_Color_Source(COLOR_SOURCE_COLOR2);
    EXPECT_NE(a.Get_CRC(), b.Get_CRC());

    // Set_Mapper takes its own reference, so releasing the creator's reference leaves the material
    // as the only owner.
    auto* scale = new ScaleMapperClass(2, 2, 0);
    a.Set_Mapper(0, scale);
    scale->Release_Ref();
    // The copy clones the mapper instead of sharing it, and here its key differs from a's.
    LightingMaterialClass copy(a);
    ASSERT_NE(copy.Peek_Mapper(0), nullptr);
    EXPECT_NE(copy.Peek_Mapper(0), a.Peek_Mapper(0));
    EXPECT_NE(copy.Get_CRC(), a.Get_CRC());
    // Assignment releases the target's own mappers and clones the source's.
    UVMapperClass* old = copy.Peek_Mapper(0);
    // An extra reference keeps the old mapper alive past the assignment so its count can be read:
    // 2 before, 1 after the material lets it go.
    old->Add_Ref();
    copy = a;
    EXPECT_EQ(old->Num_Refs(), 1);
    old->Release_Ref();
    EXPECT_NE(copy.Peek_Mapper(0), a.Peek_Mapper(0));
}

TEST(LightingMaterialPresets, ReferencesOutliveShutdown) {
    LightingMaterialClass::Init_Presets();
    // Get_Preset hands out a new reference next to the one the preset table holds, which makes 2;
    // Peek_Preset adds none.
    LightingMaterialClass* preset = LightingMaterialClass::Get_Preset(0);
    EXPECT_EQ(preset->Num_Refs(), 2);
    EXPECT_EQ(preset->Get_Diffuse_Color_Source(), COLOR_SOURCE_COLOR1);
    EXPECT_EQ(LightingMaterialClass::Peek_Preset(1)->Get_Diffuse_Color_Source(),
              COLOR_SOURCE_MATERIAL);
    // Shutdown drops only the table's reference, so the preset lives until the caller releases it.
    LightingMaterialClass::Shutdown_Presets();
    EXPECT_EQ(preset->Num_Refs(), 1);
    preset->Release_Ref();
}

// A device on the stand-in's software card, recording every call.
class LightingMaterialApply : public ::testing::Test {
protected:
    // Starts an 800×600 device with the address of Window as its handle, clears the wrapper's
    // state caches so that the first Apply sends all its states, and starts recording into an
    // empty log.
    void SetUp() override {
        ASSERT_TRUE(Start_Software_Card_Device(reinterpret_cast<HWND>(&Window), 800, 600));
        DX8Wrapper::Invalidate_State_Caches();
        d3d8core::Set_Recording(true);
        d3d8core::Clear_Calls();
    }
    void TearDown() override {
        // Recording stops before shutdown so the teardown's own calls stay out of the log; the
        // adapters are reloaded for the next test.
        d3d8core::Set_Recording(false);
        DX8Wrapper::Shutdown();
        d3d8core::Reset_Stand_In();
        D3D8_Reload_Adapters();
    }
    // Turns each recorded call into its method name followed by its numeric arguments, so a test
    // can compare plain lists of strings.
    static std::vector<std::string> Calls_Made() {
        std::vector<std::string> out;
        for (const d3d8core::CallRecord& c : d3d8core::Calls()) {
            std::string line = c.method;
            // The record goes by pointer, which says nothing; its contents are not recorded.
            if (c.method == "SetMaterial") {
                out.push_back(line);
                continue;
            }
            for (uint64_t a : c.args) {
                line += " " + std::to_string(a);
            }
            out.push_back(line);
        }
        return out;
    }
    int Window = 0;
};

TEST_F(LightingMaterialApply, FreshMaterialSendsExactlyItsStates) {
    LightingMaterialClass material;
    material.Apply();
    // The order is fixed: the material record, four render states set to 0, then for each of the
    // eight stages one state set to the stage's index and one set to 0.
    std::vector<std::string> expected = {"SetMaterial", "SetRenderState 137 0",
                                         "SetRenderState 147 0", "SetRenderState 145 0",
                                         "SetRenderState 148 0"};
    for (int stage = 0; stage < 8; ++stage) {
        expected.push_back("SetTextureStageState " + std::to_string(stage) + " 11 " +
                           std::to_string(stage));
        expected.push_back("SetTextureStageState " + std::to_string(stage) + " 24 0");
    }
    EXPECT_EQ(Calls_Made(), expected);
    // Applied again: only the record goes out.
    d3d8core::Clear_Calls();
    material.Apply();
    EXPECT_EQ(Calls_Made(), std::vector<std::string>{"SetMaterial"});
}

// The engine's box material draws as a lighting material of its colours did: the same calls (in
// any order: they all come before the draw) and the same record on the device.
TEST_F(LightingMaterialApply, TheBoxMaterialSendsWhatALightingMaterialOfItsColoursSends) {
    BoxMaterialClass box;
    // The lighting material is built from the box's own D3D record, so both start with the same
    // colours.
    LightingMaterialClass lighting(box.Peek_Material());
    // Each apply starts from cleared caches and an empty log so that both send their full sets;
    // the calls are sorted because only the set must match, and the record is read back from the
    // device.
    const auto applied = [](VertexMaterialClass& material) {
        DX8Wrapper::Invalidate_State_Caches();
        d3d8core::Clear_Calls();
        material.Apply();
        std::vector<std::string> calls = Calls_Made();
        std::sort(calls.begin(), calls.end());
        D3DMATERIAL8 record{};
        EXPECT_EQ(DX8Wrapper::Peek_D3D_Device()->GetMaterial(&record), D3D_OK);
        return std::make_pair(calls, record);
    };
    const auto [lighting_calls, lighting_record] = applied(lighting);
    const auto [box_calls, box_record] = applied(box);
    EXPECT_EQ(box_calls, lighting_calls);
    EXPECT_EQ(std::memcmp(&box_record, &lighting_record, sizeof box_record), 0);
    // Emissive red 1 and diffuse alpha 1 show that the record read back is the box's, not an empty
    // one.
    EXPECT_EQ(box_record.Emissive.r, 1.0f);
    EXPECT_EQ(box_record.Diffuse.a, 1.0f);
}

TEST_F(LightingMaterialApply, FieldsAndMappersDecideTheStates) {
    LightingMaterialClass material;
    // Lighting is on, diffuse comes from the first vertex colour, stage 1 reads coordinate set 0,
    // and stage 1 has a 2×3 scale mapper; each setting must show up as exactly one call.
    material.Set_Lighting(true);
    material.Set_Diffuse_Color_Source(COLOR_SOURCE_COLOR1);
    material.Set_UV_Source(1, 0);
    auto* scale = new ScaleMapperClass(2, 3, 1);
    material.Set_Mapper(1, scale);
    scale->Release_Ref();
    material.Apply();
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_LIGHTING, 1}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_DIFFUSEMATERIALSOURCE, 1}), 1u);
    // The mapper's matrix goes out as stage 1's texture transform, and that stage's transform
    // flags are set to 2.
    EXPECT_EQ(d3d8core::Count_Calls("SetTransform", {D3DTS_TEXTURE0 + 1}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetTextureStageState", {1, D3DTSS_TEXCOORDINDEX, 0}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetTextureStageState", {1, D3DTSS_TEXTURETRANSFORMFLAGS, 2}),
              1u);
    // Reads the matrix back from the wrapper: its diagonal carries the scales 2 and 3.
    Mat44Class sent;
    DX8Wrapper::Get_Transform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + 1), sent);
    EXPECT_EQ(sent[0].x, 2.0f);
    EXPECT_EQ(sent[1].y, 3.0f);

    d3d8core::Clear_Calls();
    // With the caches as Apply left them, Apply_Null turns lighting off, sends a record, sets the
    // diffuse source back to 0 and returns stage 1 to coordinate set 1 with no transform, while no
    // ambient-source call and no stage-0 call goes out.
    LightingMaterialClass::Apply_Null();
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_LIGHTING, 0}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetMaterial"), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_DIFFUSEMATERIALSOURCE, 0}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_AMBIENTMATERIALSOURCE}), 0u);
    EXPECT_EQ(d3d8core::Count_Calls("SetTextureStageState", {1, D3DTSS_TEXCOORDINDEX, 1}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetTextureStageState", {1, D3DTSS_TEXTURETRANSFORMFLAGS, 0}),
              1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetTextureStageState", {0}), 0u);
}

} // namespace
