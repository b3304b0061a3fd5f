/*
 * These tests read dazzle and lens-flare types from INI text and check how every key is parsed,
 * the defaults for missing or malformed keys, and case-sensitive name lookup. The types live in
 * static state on Dazzle. Init_From_INI fills it and fixes indices by list order, a second read
 * overwrites by index, and Deinit empties it. TearDown calls Deinit so each test starts empty.
 * Further tests check that Dazzle objects take their type's radius, and that the asset loader
 * reads the name and type sub-chunks of a chunk in either order.
 */
#include "engine/assets/asset_manager.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "foundation/ini/ini.h"
#include "meshes/dazzle/dazzle.h"
#include "meshes/dazzle/dazzle_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// An INI object read from text through a file in the working folder.
std::unique_ptr<INIClass> Ini_From_Text(const std::string& text) {
    // The text goes to a real file because INIClass is built from a file name. The file is deleted
    // before any test reads values, so the constructor must already have read the whole text.
    const char* name = "dazzle_fixture.ini";
    FILE* file = std::fopen(name, "wb");
    EXPECT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    auto ini = std::make_unique<INIClass>(name);
    std::remove(name);
    return ini;
}

void Expect_Vector(const Float3Class& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

class DazzleIniTest : public ::testing::Test {
protected:
    // The types are static and shared between tests, so each test must start with none loaded.
    void TearDown() override { Dazzle::Deinit(); }
};

// The list keys a, b, c are not numbers, yet the types take indices 0, 1 and 2 in list order.
// Missing_Section has no section but still becomes a type with all defaults. Lamp names flare_a in
// lower case. FlareUV2 gives three numbers instead of four.
const char* const FULL_FIXTURE = "[Lensflares_List]\n"
                                 "1=Flare_A\n"
                                 "2=Flare_B\n"
                                 "[Dazzles_List]\n"
                                 "a=Sun\n"
                                 "b=Lamp\n"
                                 "c=Missing_Section\n"
                                 "[Flare_A]\n"
                                 "TextureName=flare.tga\n"
                                 "FlareCount=2\n"
                                 "FlareLocation1=0.5\n"
                                 "FlareSize1=0.2\n"
                                 "FlareColor1=1,0.5,0.25\n"
                                 "FlareUV1=0,0.25,0.5,0.75\n"
                                 "FlareLocation2=-1\n"
                                 "FlareUV2=1,2,3\n"
                                 "[Flare_B]\n"
                                 "FlareCount=0\n"
                                 "[Sun]\n"
                                 "DazzleTextureName=sun.tga\n"
                                 "HaloTextureName=halo.tga\n"
                                 "HaloIntensity=0.7\n"
                                 "HaloIntensityPow=2\n"
                                 "HaloScaleX=3\n"
                                 "HaloScaleY=4\n"
                                 "DazzleArea=0.1\n"
                                 "DazzleDirectionArea=0.25\n"
                                 "DazzleIntensity=0.8\n"
                                 "DazzleIntensityPow=1.5\n"
                                 "DazzleSizePow=2.5\n"
                                 "DazzleScaleX=50\n"
                                 "DazzleScaleY=60\n"
                                 "FadeoutStart=10\n"
                                 "FadeoutEnd=20\n"
                                 "SizeOptimizationLimit=0.2\n"
                                 "HistoryWeight=25%\n"
                                 "UseCameraTranslation=0\n"
                                 "LensflareName=Flare_B\n"
                                 "DazzleDirection=0,0,1\n"
                                 "DazzleTestColor=0.1,0.2,0.3\n"
                                 "DazzleColor=0.4,0.5,0.6\n"
                                 "HaloColor=0.7,0.8,0.9\n"
                                 "Radius=7\n"
                                 "BlinkPeriod=2\n"
                                 "BlinkOnTime=0.5\n"
                                 "[Lamp]\n"
                                 "LensflareName=flare_a\n";

TEST_F(DazzleIniTest, ReadsEveryLensFlareKey) {
    auto ini = Ini_From_Text(FULL_FIXTURE);
    Dazzle::Init_From_INI(ini.get());
    ASSERT_EQ(Dazzle::Get_Lens_Flare_Count(), 2);
    EXPECT_EQ(Dazzle::Get_Lens_Flare_Index("Flare_B"), 1);
    // Lens-flare names are matched case-sensitively, so flare_b finds nothing.
    EXPECT_EQ(Dazzle::Get_Lens_Flare_Index("flare_b"), -1);

    const LensFlareSettingsClass* a = Dazzle::Get_Lens_Flare(0);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->Name, "Flare_A");
    EXPECT_EQ(a->Type_Index, 0);
    EXPECT_STREQ(a->Texture_Name, "flare.tga");
    ASSERT_EQ(a->Flare_Count, 2);
    EXPECT_FLOAT_EQ(a->Locations[0], 0.5f);
    EXPECT_FLOAT_EQ(a->Sizes[0], 0.2f);
    Expect_Vector(a->Colors[0], 1.0f, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(a->UVs[0].Ua, 0.0f);
    EXPECT_FLOAT_EQ(a->UVs[0].Va, 0.25f);
    EXPECT_FLOAT_EQ(a->UVs[0].Ub, 0.5f);
    EXPECT_FLOAT_EQ(a->UVs[0].Vb, 0.75f);
    // Missing numbered keys, and a UV value of three numbers, give the defaults.
    EXPECT_FLOAT_EQ(a->Locations[1], -1.0f);
    EXPECT_FLOAT_EQ(a->Sizes[1], 1.0f);
    Expect_Vector(a->Colors[1], 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(a->UVs[1].Ua, 0.0f);
    EXPECT_FLOAT_EQ(a->UVs[1].Vb, 1.0f);
    EXPECT_FLOAT_EQ(a->UVs[1].Ub, 1.0f);

    const LensFlareSettingsClass* b = Dazzle::Get_Lens_Flare(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Flare_Count, 0);
    // With a count of 0 no arrays are allocated. Index 2 is past the two flares, so Get_Lens_Flare
    // returns null.
    EXPECT_EQ(b->Locations, nullptr);
    EXPECT_TRUE(b->Texture_Name.Is_Empty());
    EXPECT_EQ(Dazzle::Get_Lens_Flare(2), nullptr);
}

TEST_F(DazzleIniTest, ReadsEveryDazzleKey) {
    auto ini = Ini_From_Text(FULL_FIXTURE);
    Dazzle::Init_From_INI(ini.get());
    ASSERT_EQ(Dazzle::Get_Type_Count(), 3);
    EXPECT_EQ(Dazzle::Get_Type_Index("Sun"), 0);
    EXPECT_EQ(Dazzle::Get_Type_Index("Lamp"), 1);
    EXPECT_EQ(Dazzle::Get_Type_Index("sun"), -1);
    EXPECT_EQ(Dazzle::Get_Type_Index(nullptr), -1);
    EXPECT_STREQ(Dazzle::Get_Type_Name(0), "Sun");
    // Indices past the type count, including 0xFFFFFFFF, name "DEFAULT" instead of failing.
    EXPECT_STREQ(Dazzle::Get_Type_Name(3), "DEFAULT");
    EXPECT_STREQ(Dazzle::Get_Type_Name(0xFFFFFFFFu), "DEFAULT");

    const DazzleSettingsClass* sun = Dazzle::Get_Type(0);
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->Type_Index, 0);
    EXPECT_STREQ(sun->Dazzle_Texture_Name, "sun.tga");
    EXPECT_STREQ(sun->Halo_Texture_Name, "halo.tga");
    EXPECT_FLOAT_EQ(sun->Halo_Intensity, 0.7f);
    EXPECT_FLOAT_EQ(sun->Halo_Intensity_Pow, 2.0f);
    EXPECT_FLOAT_EQ(sun->Halo_Scale_X, 3.0f);
    EXPECT_FLOAT_EQ(sun->Halo_Scale_Y, 4.0f);
    EXPECT_FLOAT_EQ(sun->Dazzle_Area, 0.1f);
    EXPECT_FLOAT_EQ(sun->Dazzle_Direction_Area, 0.25f);
    EXPECT_FLOAT_EQ(sun->Dazzle_Intensity, 0.8f);
    EXPECT_FLOAT_EQ(sun->Dazzle_Intensity_Pow, 1.5f);
    EXPECT_FLOAT_EQ(sun->Dazzle_Size_Pow, 2.5f);
    EXPECT_FLOAT_EQ(sun->Dazzle_Scale_X, 50.0f);
    EXPECT_FLOAT_EQ(sun->Dazzle_Scale_Y, 60.0f);
    EXPECT_FLOAT_EQ(sun->Fadeout_Start, 10.0f);
    EXPECT_FLOAT_EQ(sun->Fadeout_End, 20.0f);
    // The squared distances are stored alongside the plain ones: 10 x 10 = 100 and 20 x 20 = 400.
    EXPECT_FLOAT_EQ(sun->Fadeout_Start_Sqr, 100.0f);
    EXPECT_FLOAT_EQ(sun->Fadeout_End_Sqr, 400.0f);
    EXPECT_FLOAT_EQ(sun->Size_Optimization_Limit, 0.2f);
    EXPECT_FLOAT_EQ(sun->History_Weight, 0.25f); // "%" is a percentage
    EXPECT_FALSE(sun->Use_Camera_Translation);
    EXPECT_STREQ(sun->Lensflare_Name, "Flare_B");
    EXPECT_EQ(sun->Lensflare_Index, 1);
    Expect_Vector(sun->Dazzle_Direction, 0.0f, 0.0f, 1.0f);
    Expect_Vector(sun->Dazzle_Test_Color, 0.1f, 0.2f, 0.3f);
    Expect_Vector(sun->Dazzle_Color, 0.4f, 0.5f, 0.6f);
    Expect_Vector(sun->Halo_Color, 0.7f, 0.8f, 0.9f);
    EXPECT_FLOAT_EQ(sun->Radius, 7.0f);
    EXPECT_FLOAT_EQ(sun->Blink_Period, 2.0f);
    EXPECT_FLOAT_EQ(sun->Blink_On_Time, 0.5f);
    EXPECT_STREQ(sun->Name, "Sun");
    // Both shaders must be the same for every type and match the static values returned by Dazzle.
    EXPECT_EQ(sun->Dazzle_Shader, 0x14437u);
    EXPECT_EQ(sun->Halo_Shader, 0x14433u);
    EXPECT_EQ(Dazzle::Get_Dazzle_Shader(), 0x14437u);
    EXPECT_EQ(Dazzle::Get_Halo_Shader(), 0x14433u);
}

TEST_F(DazzleIniTest, SectionsWithoutKeysGetTheDefaults) {
    auto ini = Ini_From_Text(FULL_FIXTURE);
    Dazzle::Init_From_INI(ini.get());
    // Index 1 is Lamp, whose section has only a LensflareName key. Index 2 is Missing_Section,
    // which has no section at all. Both must get the same defaults.
    for (uint32_t index : {1u, 2u}) {
        SCOPED_TRACE(index);
        const DazzleSettingsClass* t = Dazzle::Get_Type(index);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->Dazzle_Texture_Name.Is_Empty());
        EXPECT_TRUE(t->Halo_Texture_Name.Is_Empty());
        EXPECT_FLOAT_EQ(t->Halo_Intensity, 0.95f);
        EXPECT_FLOAT_EQ(t->Halo_Intensity_Pow, 0.0f);
        EXPECT_FLOAT_EQ(t->Halo_Scale_X, 2.0f);
        EXPECT_FLOAT_EQ(t->Halo_Scale_Y, 2.0f);
        EXPECT_FLOAT_EQ(t->Dazzle_Area, 0.05f);
        EXPECT_FLOAT_EQ(t->Dazzle_Direction_Area, 0.5f);
        EXPECT_FLOAT_EQ(t->Dazzle_Intensity, 0.9f);
        EXPECT_FLOAT_EQ(t->Dazzle_Intensity_Pow, 0.9f);
        EXPECT_FLOAT_EQ(t->Dazzle_Size_Pow, 0.9f);
        EXPECT_FLOAT_EQ(t->Dazzle_Scale_X, 100.0f);
        EXPECT_FLOAT_EQ(t->Dazzle_Scale_Y, 25.0f);
        EXPECT_FLOAT_EQ(t->Fadeout_Start, 25.0f);
        EXPECT_FLOAT_EQ(t->Fadeout_End, 50.0f);
        EXPECT_FLOAT_EQ(t->Size_Optimization_Limit, 0.05f);
        EXPECT_FLOAT_EQ(t->History_Weight, 0.5f);
        EXPECT_TRUE(t->Use_Camera_Translation);
        Expect_Vector(t->Dazzle_Direction, 0.0f, 0.0f, 0.0f);
        Expect_Vector(t->Dazzle_Test_Color, 1.0f, 1.0f, 1.0f);
        Expect_Vector(t->Dazzle_Color, 1.0f, 1.0f, 1.0f);
        Expect_Vector(t->Halo_Color, 1.0f, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(t->Radius, 1.0f);
        EXPECT_FLOAT_EQ(t->Blink_Period, 0.0f);
        EXPECT_FLOAT_EQ(t->Blink_On_Time, 0.0f);
        // The lens-flare name is compared with case: flare_a names no type.
        EXPECT_EQ(t->Lensflare_Index, -1);
    }
    // A type whose section is missing still keeps its name from the list.
    EXPECT_STREQ(Dazzle::Get_Type(2)->Name, "Missing_Section");
}

TEST_F(DazzleIniTest, OddValues) {
    auto ini = Ini_From_Text("[Lensflares_List]\n"
                             "1=Neg\n"
                             "2=Huge\n"
                             "[Dazzles_List]\n"
                             "1=Odd\n"
                             "[Neg]\nFlareCount=-3\n"
                             "[Huge]\nFlareCount=99999999\n"
                             "[Odd]\n"
                             "HaloIntensity=abc\n"
                             "DazzleColor=0.5\n"
                             "HaloColor=\n"
                             "DazzleDirection=x,y,z\n"
                             "UseCameraTranslation=7\n");
    Dazzle::Init_From_INI(ini.get());
    // Worked examples: a count of -3 becomes 0, and 99999999 is cut to MAX_FLARE_COUNT.
    EXPECT_EQ(Dazzle::Get_Lens_Flare(0)->Flare_Count, 0);
    EXPECT_EQ(Dazzle::Get_Lens_Flare(1)->Flare_Count, Dazzle::MAX_FLARE_COUNT);
    const DazzleSettingsClass* odd = Dazzle::Get_Type(0);
    ASSERT_NE(odd, nullptr);
    // "abc" does not parse, so the default 0.95 stays.
    EXPECT_FLOAT_EQ(odd->Halo_Intensity, 0.95f);
    // The numbers that parse are taken; the missing ones keep the default's.
    Expect_Vector(odd->Dazzle_Color, 0.5f, 1.0f, 1.0f);
    Expect_Vector(odd->Halo_Color, 1.0f, 1.0f, 1.0f);
    Expect_Vector(odd->Dazzle_Direction, 0.0f, 0.0f, 0.0f);
    // Any value other than 0 reads as true, so 7 turns camera translation on.
    EXPECT_TRUE(odd->Use_Camera_Translation);
}

TEST_F(DazzleIniTest, LongSectionNamesAreCut) {
    const std::string long_name(100, 'N');
    auto ini = Ini_From_Text("[Dazzles_List]\n1=" + long_name + "\n[" + long_name +
                             "]\nRadius=3\n[" + long_name.substr(0, 79) + "]\nRadius=5\n");
    Dazzle::Init_From_INI(ini.get());
    ASSERT_EQ(Dazzle::Get_Type_Count(), 1);
    // The type name is cut to 79 characters and then used to find its section. The cut name
    // matches only the shorter section, so Radius comes out as 5, not 3.
    EXPECT_EQ(std::strlen(Dazzle::Get_Type_Name(0)), 79u);
    EXPECT_FLOAT_EQ(Dazzle::Get_Type(0)->Radius, 5.0f);
}

// None of these three inputs has a list section. Each must leave the counts at zero without
// failing.
TEST_F(DazzleIniTest, NothingForNullOrEmptyIni) {
    Dazzle::Init_From_INI(nullptr);
    INIClass empty;
    Dazzle::Init_From_INI(&empty);
    auto lists_only = Ini_From_Text("[Other]\nx=1\n");
    Dazzle::Init_From_INI(lists_only.get());
    EXPECT_EQ(Dazzle::Get_Type_Count(), 0);
    EXPECT_EQ(Dazzle::Get_Lens_Flare_Count(), 0);
    EXPECT_EQ(Dazzle::Get_Type(0), nullptr);
    EXPECT_STREQ(Dazzle::Get_Type_Name(0), "DEFAULT");
}

TEST_F(DazzleIniTest, SecondReadReplacesAndDeinitEmpties) {
    auto first = Ini_From_Text(FULL_FIXTURE);
    Dazzle::Init_From_INI(first.get());
    auto second = Ini_From_Text("[Dazzles_List]\n1=Moon\n[Moon]\nRadius=2\n");
    Dazzle::Init_From_INI(second.get());
    // Index 0 is replaced; the others stay.
    EXPECT_EQ(Dazzle::Get_Type_Count(), 3);
    EXPECT_STREQ(Dazzle::Get_Type_Name(0), "Moon");
    EXPECT_STREQ(Dazzle::Get_Type_Name(1), "Lamp");
    Dazzle::Deinit();
    EXPECT_EQ(Dazzle::Get_Type_Count(), 0);
    EXPECT_EQ(Dazzle::Get_Lens_Flare_Count(), 0);
}

TEST_F(DazzleIniTest, DazzleObjectsTakeTheirTypesRadius) {
    auto ini = Ini_From_Text(FULL_FIXTURE);
    Dazzle::Init_From_INI(ini.get());
    Dazzle sun("Sun");
    EXPECT_EQ(sun.Get_Class_Id(), 32);
    EXPECT_EQ(sun.Get_Dazzle_Type(), 0u);
    // The radius comes from the type, the Sun section's Radius=7.
    EXPECT_FLOAT_EQ(sun.Get_Radius(), 7.0f);
    Dazzle unknown("Nothing");
    EXPECT_EQ(unknown.Get_Dazzle_Type(), 0xFFFFFFFFu);
    // An unknown name gives type 0xFFFFFFFF and a radius of 0.
    EXPECT_FLOAT_EQ(unknown.Get_Radius(), 0.0f);
    Dazzle copy(sun);
    EXPECT_EQ(copy.Get_Dazzle_Type(), 0u);
    EXPECT_FLOAT_EQ(copy.Get_Radius(), 7.0f);
    // The copy keeps the type and radius but starts with its own single reference.
    EXPECT_EQ(copy.Num_Refs(), 1);
}

// Chunk 0x900 with its name and type sub-chunks, in the order given.
std::vector<uint8_t> Dazzle_Chunk(const char* name, const char* type, bool type_first) {
    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    writer.Start_Chunk(0x900);
    auto text_chunk = [&](uint32_t id, const char* text) {
        writer.Start_Chunk(id);
        // Strlen + 1 bytes are written so the terminating null goes into the chunk.
        writer.Write(text, static_cast<uint32_t>(std::strlen(text) + 1));
        writer.Finish_Chunk();
    };
    if (type_first) {
        text_chunk(0x902, type);
        // This extra sub-chunk appears only in the type-first layout, and the loader must read
        // past it.
        text_chunk(0x903, "ignored");
        text_chunk(0x901, name);
    } else {
        text_chunk(0x901, name);
        text_chunk(0x902, type);
    }
    writer.Finish_Chunk();
    return file.Get_Bytes();
}

TEST_F(DazzleIniTest, LoaderReadsNameAndTypeInAnyOrder) {
    auto ini = Ini_From_Text(FULL_FIXTURE);
    Dazzle::Init_From_INI(ini.get());
    struct Case {
        const char* type;
        bool type_first;
        uint32_t expected_type;
    } cases[] = {{"Lamp", false, 1}, {"Lamp", true, 1}, {"NoSuchType", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MemoryFileClass file(Dazzle_Chunk("Star01", c.type, c.type_first));
        ChunkReaderClass reader(&file);
        ASSERT_TRUE(reader.Enter_Chunk());
        EXPECT_EQ(DazzleAssetLoaderClass::CHUNK_ID, 0x900u);
        // The unique_ptr owns the prototype. The object it creates is reference-counted and
        // released separately.
        std::unique_ptr<AssetPrototypeClass> prototype(DazzleAssetLoaderClass::Load(reader));
        ASSERT_NE(prototype, nullptr);
        EXPECT_STREQ(prototype->Get_Name(), "Star01");
        EXPECT_EQ(prototype->Get_Class_Id(), 32);
        EXPECT_EQ(static_cast<DazzleAssetPrototypeClass*>(prototype.get())->Get_Type_Index(),
                  c.expected_type);
        RenderObjectClass* object = prototype->Create();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->Get_Class_Id(), 32);
        object->Release_Ref();
    }
}

} // namespace
