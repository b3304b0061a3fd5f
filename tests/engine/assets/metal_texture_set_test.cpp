// The metal textures: what a metals file gives, the texels shaded for a light, and the asset
// manager's table of them. The device records without drawing; texels are read back by locking.
#include "../scene_fixture.h"
#include "device/textures/image_surface.h"
#include "device/textures/texture.h"
#include "engine/assets/asset_manager.h"
#include "engine/assets/metal_texture_set.h"
#include "foundation/ini/ini.h"
#include "foundation/streams/pull_stream.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float COLOUR_TOLERANCE = 1e-5f;

std::unique_ptr<INIClass> Ini(const std::string& text) {
    auto ini = std::make_unique<INIClass>();
    MemoryPullStreamClass stream(text.data(), int32_t(text.size()));
    ini->Load(stream);
    return ini;
}

// Texel (row, column) of level 0 as stored: two or four bytes, little-endian.
uint32_t Texel(TextureClass* texture, int row, int column) {
    ImageSurfaceClass* surface = texture->Get_Surface_Level(0);
    if (surface == nullptr) {
        ADD_FAILURE() << "no surface";
        return 0;
    }
    const int size = surface->Get_Surface_Format() == TF_A4R4G4B4 ? 2 : 4;
    int pitch = 0;
    const auto* rows = static_cast<const uint8_t*>(surface->Lock(&pitch));
    uint32_t value = 0;
    if (rows != nullptr) {
        const uint8_t* texel = rows + row * pitch + column * size;
        for (int b = size - 1; b >= 0; --b) {
            value = value << 8 | texel[b];
        }
        surface->Unlock();
    }
    surface->Release_Ref();
    return value;
}

void Expect_Colour(const Float3Class& actual, const Float3Class& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, COLOUR_TOLERANCE) << what;
    EXPECT_NEAR(actual.y, expected.y, COLOUR_TOLERANCE) << what;
    EXPECT_NEAR(actual.z, expected.z, COLOUR_TOLERANCE) << what;
}

class MetalTest : public scenetest::SceneTest {
protected:
    void TearDown() override {
        Metals.reset();
        scenetest::SceneTest::TearDown();
    }
    std::unique_ptr<MetalTextureSetClass> Metals;
};

// ---- The edge cases of a metals file ----

// Every case is lit by ambient light 0.2 grey and a white light, both the light and the viewer
// straight ahead (0, 0, 1), so H = (0, 0, 1). Texel row 8, column 12 has the normal
// (0.5, 0, 0.86603): N . L = N . H = 0.86603, squared 0.75. Bytes are floor(v x 255.99).
struct MetalFileCase {
    const char* name;
    int bits;
    const char* ini;
    int count;
    MetalTextureSetClass::MetalStruct first; // metal 0, when there is one
    uint32_t texel;                          // metal 0, row 8, column 12, as stored
};

// An INI section without entries is not kept: the sections below name their metals.
constexpr const char* THREE_SECTIONS = "[Metal00]\nAmbientColor=255,0,0\nDiffuseColor=0,128,0\n"
                                       "SpecularColor=0,0,255\nShininess=2\n[Metal01]\n"
                                       "Name=Silver\n[Metal03]\nName=Gold\n";
const Float3Class BLACK(0, 0, 0);
const Float3Class WHITE(1, 1, 1);
const Float3Class BLUE(0, 0, 1);
constexpr float HALF = 128.0f / 255.0f;

const MetalFileCase METAL_FILE_CASES[] = {
    // Red 0.2 x 1 = 0.2: 51; green 0.50196 x 0.86603 = 0.43471: 111; blue 0.75: 191.
    {"Metal00, Metal01 and Metal03 give two metals",
     32,
     THREE_SECTIONS,
     2,
     {{1, 0, 0}, {0, HALF, 0}, BLUE, 2},
     0xFF336FBF},
    // Each channel 0.2 + 0.86603 + 0.86603, at most 1.
    {"a metal without keys is white with shininess 0",
     32,
     "[Metal00]\nName=Tin\n",
     1,
     {WHITE, WHITE, WHITE, 0},
     0xFFFFFFFF},
    // Red 0.2: 51; green 0.86603: 221; blue 0.2 x 0.50196 = 0.10039: 25.
    {"colours are clamped to 0..255",
     32,
     "[Metal00]\nAmbientColor=300,-20,128\nDiffuseColor=-1,999,0\nSpecularColor=0,0,0\n",
     1,
     {{1, 0, HALF}, {0, 1, 0}, BLACK, 0},
     0xFF33DD19},
    // Green 0.2: 51.
    {"numbers that are not finite clamp, NaN to the low end",
     32,
     "[Metal00]\nAmbientColor=nan,inf,-inf\nDiffuseColor=0,0,0\nSpecularColor=0,0,0\n"
     "Shininess=nan\n",
     1,
     {{0, 1, 0}, BLACK, BLACK, 0},
     0xFF003300},
    // 0.86603 to the 127th is about 1e-8: 0.
    {"shininess 200 is stored as 127",
     32,
     "[Metal00]\nAmbientColor=0,0,0\nDiffuseColor=0,0,0\nSpecularColor=0,0,255\n"
     "Shininess=200\n",
     1,
     {BLACK, BLACK, BLUE, 127},
     0xFF000000},
    {"negative shininess is stored as 0",
     32,
     "[Metal00]\nShininess=-4\n",
     1,
     {WHITE, WHITE, WHITE, 0},
     0xFFFFFFFF},
    // Not raised: 0.86603: 221 (squared it would be 191).
    {"shininess 1 is not raised",
     32,
     "[Metal00]\nAmbientColor=0,0,0\nDiffuseColor=0,0,0\nSpecularColor=0,0,255\n"
     "Shininess=1\n",
     1,
     {BLACK, BLACK, BLUE, 1},
     0xFF0000DD},
    // Not raised: 221 (to the power 0.5 it would be 238).
    {"shininess below 1 is not raised",
     32,
     "[Metal00]\nAmbientColor=0,0,0\nDiffuseColor=0,0,0\nSpecularColor=0,0,255\n"
     "Shininess=0.5\n",
     1,
     {BLACK, BLACK, BLUE, 0.5f},
     0xFF0000DD},
    {"without Metal00 there are no metals", 32, "[Metal01]\nShininess=3\n", 0, {}, 0},
    // 51, 111, 191 keep their high nibbles 3, 6, B under alpha 15.
    {"a 16-bit display gives A4R4G4B4 texels of alpha 15",
     16,
     THREE_SECTIONS,
     2,
     {{1, 0, 0}, {0, HALF, 0}, BLUE, 2},
     0xF36B},
};

class MetalFileTest : public MetalTest, public ::testing::WithParamInterface<MetalFileCase> {};

TEST_P(MetalFileTest, ReadsTheMetalsAndShadesTheirTextures) {
    const MetalFileCase& c = GetParam();
    Start(false, c.bits);
    Metals = std::make_unique<MetalTextureSetClass>(*Ini(c.ini));
    ASSERT_EQ(Metals->Get_Count(), c.count);
    EXPECT_EQ(Metals->Is_16_Bit(), c.bits == 16);
    EXPECT_EQ(Metals->Get_Texture(-1), nullptr);
    EXPECT_EQ(Metals->Get_Texture(c.count), nullptr);
    if (c.count == 0) {
        return;
    }
    const MetalTextureSetClass::MetalStruct& first = Metals->Peek_Metal(0);
    Expect_Colour(first.Ambient, c.first.Ambient, "ambient");
    Expect_Colour(first.Diffuse, c.first.Diffuse, "diffuse");
    Expect_Colour(first.Specular, c.first.Specular, "specular");
    EXPECT_FLOAT_EQ(first.Shininess, c.first.Shininess);

    Metals->Set_Lighting(Float3Class(0.2f, 0.2f, 0.2f), WHITE, BLUE, BLUE);
    Metals->Update_Textures();
    const bool sixteen = c.bits == 16;
    for (int i = 0; i < c.count; ++i) {
        TextureClass* texture = Metals->Get_Texture(i);
        ASSERT_NE(texture, nullptr);
        char name[32];
        std::snprintf(name, sizeof name, "!m%02d.tga", i);
        EXPECT_STREQ(texture->Get_Texture_Name(), name);
        EXPECT_EQ(texture->Get_Texture_Format(), sixteen ? TF_A4R4G4B4 : TF_A8R8G8B8);
        EXPECT_EQ(texture->Get_Width(), 16);
        EXPECT_EQ(texture->Get_Mip_Count(), 1);
        EXPECT_EQ(texture->Get_U_Address_Mode(), TextureClass::ADDRESS_CLAMP);
        EXPECT_EQ(texture->Get_V_Address_Mode(), TextureClass::ADDRESS_CLAMP);
        // The set's reference and the caller's.
        EXPECT_EQ(texture->Num_Refs(), 2);
        int opaque = 0;
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 16; ++column) {
                const uint32_t texel = Texel(texture, row, column);
                opaque += sixteen ? (texel >> 12 == 0xF) : (texel >> 24 == 0xFF);
            }
        }
        EXPECT_EQ(opaque, 256) << name;
        if (i == 0) {
            EXPECT_EQ(Texel(texture, 8, 12), c.texel);
        }
        texture->Release_Ref();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MetalFileTest, ::testing::ValuesIn(METAL_FILE_CASES),
                         [](const ::testing::TestParamInfo<MetalFileCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// ---- One texel by hand ----

// Light toward (0.6, 0, 0.8), viewer toward (0, 0, 1): H = (0.6, 0, 1.8) / 1.89737 =
// (0.31623, 0, 0.94868). Texel row 4, column 10: x = 10 / 8 - 1 = 0.25, y = 4 / 8 - 1 = -0.5,
// z = sqrt(1 - 0.0625 - 0.25) = 0.82916. N . L = 0.15 + 0.66333 = 0.81332; N . H = 0.07906 +
// 0.78660 = 0.86566, to the 8th 0.31535. Ambient light (0.1, 0.2, 0.3), light colour
// (0.8, 0.6, 0.4); metal ambient white, diffuse (200, 100, 50) / 255, specular (64, 128, 255) /
// 255:
//   red   0.1 + 0.8 x 0.78431 x 0.81332 + 0.8 x 0.25098 x 0.31535 = 0.67364, x 255.99 = 172.4
//   green 0.2 + 0.6 x 0.39216 x 0.81332 + 0.6 x 0.50196 x 0.31535 = 0.48635, x 255.99 = 124.5
//   blue  0.3 + 0.4 x 0.19608 x 0.81332 + 0.4 x 1.00000 x 0.31535 = 0.48993, x 255.99 = 125.4
TEST_F(MetalTest, ATexelIsTheLightingComputedByHand) {
    Start(false);
    Metals = std::make_unique<MetalTextureSetClass>(
        *Ini("[Metal00]\nDiffuseColor=200,100,50\nSpecularColor=64,128,255\nShininess=8\n"));
    ASSERT_EQ(Metals->Get_Count(), 1);
    Metals->Set_Lighting(Float3Class(0.1f, 0.2f, 0.3f), Float3Class(0.8f, 0.6f, 0.4f),
                         Float3Class(0.6f, 0.0f, 0.8f), Float3Class(0.0f, 0.0f, 1.0f));
    Metals->Update_Textures();
    TextureClass* texture = Metals->Get_Texture(0);
    EXPECT_EQ(Texel(texture, 4, 10), 0xFFAC7C7Du);
    // Outside the sphere the normal lies in the view plane, away from the light: ambient only,
    // 0.1, 0.2, 0.3 of 255.99.
    EXPECT_EQ(Texel(texture, 0, 0), 0xFF19334Cu);
    texture->Release_Ref();
}

// ---- The asset manager's table ----

class MetalTableTest : public MetalTest {
protected:
    void SetUp() override {
        // "metals.ini" is read from the working folder: the test's own temporary one.
        const char* folder = std::getenv("TMPDIR");
        ASSERT_NE(folder, nullptr);
        ASSERT_NE(getcwd(previous_, sizeof(previous_)), nullptr);
        ASSERT_EQ(chdir(folder), 0);
        FILE* file = std::fopen("metals.ini", "w");
        ASSERT_NE(file, nullptr);
        std::fputs("[Metal00]\nShininess=4\n[Metal01]\nDiffuseColor=0,0,255\n", file);
        std::fclose(file);
        Start(false);
        Manager = std::make_unique<OV3DAssetManager>();
    }
    void TearDown() override {
        Manager.reset();
        MetalTest::TearDown();
        std::remove("metals.ini");
        if (previous_[0] != '\0') {
            EXPECT_EQ(chdir(previous_), 0);
        }
    }

    // The table's texture of that name is the set's texture i.
    void Expect_Entered(int i, const char* name) {
        TextureClass* expected = Manager->Get_Metal_Table()->Get_Texture(i);
        TextureClass* found = Manager->Get_Texture(name);
        EXPECT_EQ(found, expected) << name;
        // The set, the table, and the two just taken.
        EXPECT_EQ(expected->Num_Refs(), 4) << name;
        found->Release_Ref();
        expected->Release_Ref();
    }

    std::unique_ptr<OV3DAssetManager> Manager;
    char previous_[4096] = {};
};

TEST_F(MetalTableTest, TheTableHoldsTheMetalTexturesByNameOnce) {
    EXPECT_EQ(Manager->Get_Metal_Table(), nullptr);
    Manager->Load_Metal_Table();
    MetalTextureSetClass* metals = Manager->Get_Metal_Table();
    ASSERT_NE(metals, nullptr);
    ASSERT_EQ(metals->Get_Count(), 2);
    EXPECT_FLOAT_EQ(metals->Peek_Metal(0).Shininess, 4.0f);
    Expect_Colour(metals->Peek_Metal(1).Diffuse, BLUE, "second metal's diffuse");
    EXPECT_EQ(Manager->Get_Texture_Count(), 2);
    Expect_Entered(0, "!m00.tga");
    Expect_Entered(1, "!M01.TGA");

    // Loaded again: the same set, no second entry.
    Manager->Load_Metal_Table();
    EXPECT_EQ(Manager->Get_Metal_Table(), metals);
    EXPECT_EQ(Manager->Get_Texture_Count(), 2);
    Expect_Entered(0, "!m00.tga");

    // Freeing the assets deletes the set and empties the table; loading again makes both anew.
    Manager->Free_Assets();
    EXPECT_EQ(Manager->Get_Metal_Table(), nullptr);
    EXPECT_EQ(Manager->Get_Texture_Count(), 0);
    Manager->Load_Metal_Table();
    ASSERT_NE(Manager->Get_Metal_Table(), nullptr);
    EXPECT_EQ(Manager->Get_Metal_Table()->Get_Count(), 2);
    EXPECT_EQ(Manager->Get_Texture_Count(), 2);
    Expect_Entered(1, "!m01.tga");
}

// A texture of a metal's name resolved before the set is made gives way to the metal texture.
TEST_F(MetalTableTest, AMetalTextureShadowsAnEarlierTextureOfItsName) {
    TextureClass* plain = Manager->Get_Texture("!M00.tga");
    Manager->Get_Texture("!m00.tga")->Release_Ref();
    Manager->Load_Metal_Table();
    ASSERT_NE(Manager->Get_Metal_Table(), nullptr);
    Expect_Entered(0, "!m00.tga");
    EXPECT_EQ(plain->Num_Refs(), 2); // the table and the test
    plain->Release_Ref();
}

// The Video page's order: OV3D::Shutdown frees the assets, then the manager goes. No metal
// texture may outlive the device.
TEST_F(MetalTableTest, NoMetalTextureOutlivesTheDevice) {
    d3d8core::Set_Strict(true);
    d3d8core::Set_Violation_Handler(
        [](const std::string& message) { ADD_FAILURE() << "device refused: " << message; });
    Manager->Load_Metal_Table();
    ASSERT_NE(Manager->Get_Metal_Table(), nullptr);
    Manager->Get_Metal_Table()->Update_Textures();
    OV3D::Shutdown();
    started_ = false;
    EXPECT_EQ(Manager->Get_Metal_Table(), nullptr);
    Manager.reset();
}

} // namespace
