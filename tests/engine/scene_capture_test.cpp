// Screenshots and movie capture of presented frames: Targa and BMP files with the frame's pixels,
// AVI movies with one frame per captured render, and windows that leave the screen.
#include "bytes/byte_order.h"
#include "device/targa/targa_file.h"
#include "scene_fixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace scenetest {
namespace {

std::vector<uint8_t> Read_File(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// "<base>NN.<ext>" for the screenshot counter plus `ahead`.
std::string Shot_Name(const char* base, const char* extension, int ahead = 0) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%.2d.%s", base, OV3D::Get_Screenshot_Counter() + ahead,
                  extension);
    return name;
}

bool Exists(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return in.good();
}

class SceneCaptureTest : public SceneTest {
protected:
    void SetUp() override {
        Start(true);
        // A blue quad on the left half of a red-cleared frame.
        Add(new QuadObjClass(0xFF0000FFu, 2.0f, false), At(-2.5f, 0, 0));
        Frame(Float3Class(1, 0, 0));
    }
    // The name the next screenshot takes, removed after the test.
    std::string Next_Shot(const char* base, const char* extension, int ahead = 0) {
        Written.push_back(Shot_Name(base, extension, ahead));
        return Written.back();
    }
    std::vector<std::string> Written;
    void TearDown() override {
        for (const std::string& name : Written) {
            std::remove(name.c_str());
        }
        std::remove("movie0.AVI");
        std::remove("movie1.AVI");
        SceneTest::TearDown();
    }
};

TEST_F(SceneCaptureTest, TargaScreenshotHoldsTheFramePixelsAndTakesTheNextFreeName) {
    const std::string taken = Next_Shot("shot", "tga");
    const std::string second = Next_Shot("shot", "tga", 1);
    const std::string third = Next_Shot("shot", "tga", 2);
    { std::ofstream(taken) << "taken"; }
    OV3D::Make_Screenshot("shot", 1.0f, OV3D::SCREENSHOT_TARGA);
    OV3D::Make_Screenshot("shot", 1.0f, OV3D::SCREENSHOT_TARGA);
    ASSERT_TRUE(Exists(second.c_str()));
    ASSERT_TRUE(Exists(third.c_str()));
    EXPECT_EQ(Read_File(taken.c_str()).size(), 5u);

    TargaFileClass targa;
    ASSERT_EQ(targa.Load(second.c_str(), TargaFileClass::TGA_LOAD_IMAGE, false),
              TargaFileClass::TGA_OK);
    const TGAHeader& header = targa.Get_Header();
    EXPECT_EQ(header.ImageType, 2);
    EXPECT_EQ(header.PixelDepth, 24);
    ASSERT_EQ(header.Width, VIEW_WIDTH);
    ASSERT_EQ(header.Height, VIEW_HEIGHT);
    // Rows from the bottom, pixels blue, green, red as Targa stores them.
    const uint8_t* image = static_cast<const uint8_t*>(targa.Get_Image());
    for (const int x : {10, VIEW_WIDTH / 4, VIEW_WIDTH / 2 + 30, VIEW_WIDTH - 1}) {
        for (const int y : {0, VIEW_HEIGHT / 2, VIEW_HEIGHT - 1}) {
            const uint8_t* p = image + (size_t(VIEW_HEIGHT - 1 - y) * VIEW_WIDTH + x) * 3;
            const uint32_t rgb = Pixel(x, y);
            EXPECT_EQ(p[2], Red(rgb)) << x << "," << y;
            EXPECT_EQ(p[1], Green(rgb)) << x << "," << y;
            EXPECT_EQ(p[0], Blue(rgb)) << x << "," << y;
        }
    }
    EXPECT_EQ(Blue(Pixel(VIEW_WIDTH / 4, VIEW_HEIGHT / 2)), 255);
    EXPECT_EQ(Red(Pixel(VIEW_WIDTH - 5, 5)), 255);
}

TEST_F(SceneCaptureTest, BmpOfAWindowThreePixelsWidePadsItsRows) {
    // The window's top left 3 x 2 pixels: red background.
    DX8Window::Set_Position(Window(), false, 0, 0, 3, 2, 0);
    const std::string name = Next_Shot("shot", "bmp");
    OV3D::Make_Screenshot("shot", 1.0f, OV3D::SCREENSHOT_BMP);
    const std::vector<uint8_t> bytes = Read_File(name.c_str());
    ASSERT_EQ(bytes.size(), 54u + 12u * 2u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(ByteOrder::Get_U32(&bytes[2]), 78u);
    EXPECT_EQ(ByteOrder::Get_U32(&bytes[10]), 54u);
    EXPECT_EQ(ByteOrder::Get_U32(&bytes[18]), 3u);
    EXPECT_EQ(ByteOrder::Get_U32(&bytes[22]), 2u);
    EXPECT_EQ(ByteOrder::Get_U16(&bytes[28]), 24u);
    EXPECT_EQ(ByteOrder::Get_U32(&bytes[38]), 2834u);
    for (int row = 0; row < 2; ++row) {
        const uint8_t* p = &bytes[54 + 12 * row];
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(p[3 * x], 0);
            EXPECT_EQ(p[3 * x + 1], 0);
            EXPECT_EQ(p[3 * x + 2], 255);
        }
        EXPECT_EQ(p[9], 0);
        EXPECT_EQ(p[10], 0);
        EXPECT_EQ(p[11], 0);
    }
}

TEST_F(SceneCaptureTest, WindowPartlyOffTheScreenReadsOnlyTheScreen) {
    // Two columns and rows hang past the top right corner of the screen: they come out black.
    DX8Window::Set_Position(Window(), false, VIEW_WIDTH - 2, -2, 4, 4, 0);
    const std::string name = Next_Shot("edge", "tga");
    OV3D::Make_Screenshot("edge", 1.0f, OV3D::SCREENSHOT_TARGA);
    TargaFileClass targa;
    ASSERT_EQ(targa.Load(name.c_str(), TargaFileClass::TGA_LOAD_IMAGE, false),
              TargaFileClass::TGA_OK);
    ASSERT_EQ(targa.Get_Header().Width, 4);
    ASSERT_EQ(targa.Get_Header().Height, 4);
    const uint8_t* image = static_cast<const uint8_t*>(targa.Get_Image());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = image + (size_t(3 - y) * 4 + x) * 3;
            const bool on_screen = x < 2 && y >= 2;
            EXPECT_EQ(p[2], on_screen ? 255 : 0) << x << "," << y;
            EXPECT_EQ(p[0], 0) << x << "," << y;
        }
    }
}

TEST_F(SceneCaptureTest, MovieHasOneFramePerCapturedRender) {
    OV3D::Start_Movie_Capture("movie", 10.0f);
    EXPECT_TRUE(OV3D::Is_Capturing_Movie());
    EXPECT_FLOAT_EQ(OV3D::Get_Movie_Frame_Rate(), 10.0f);
    for (int i = 0; i < 3; ++i) {
        Frame(Float3Class(1, 0, 0));
    }
    // Resized since the start: frames keep the capture's size and read within the screen.
    DX8Window::Set_Position(Window(), false, VIEW_WIDTH - 10, VIEW_HEIGHT - 10, 40, 40, 0);
    Frame(Float3Class(1, 0, 0));
    OV3D::Stop_Movie_Capture();
    EXPECT_FALSE(OV3D::Is_Capturing_Movie());

    // Single-frame mode: only renders after a grab are captured.
    OV3D::Start_Movie_Capture("movie", 0.0f);
    EXPECT_TRUE(OV3D::Is_Single_Frame_Capture());
    Frame();
    OV3D::Grab_Movie_Frame();
    EXPECT_TRUE(OV3D::Will_Capture_Next_Frame());
    Frame();
    EXPECT_FALSE(OV3D::Will_Capture_Next_Frame());
    Frame();
    OV3D::Stop_Movie_Capture();

    // The main header's total frame count.
    const std::vector<uint8_t> first = Read_File("movie0.AVI");
    const std::vector<uint8_t> second = Read_File("movie1.AVI");
    ASSERT_GT(first.size(), 52u);
    ASSERT_GT(second.size(), 52u);
    EXPECT_EQ(ByteOrder::Get_U32(&first[48]), 4u);
    EXPECT_EQ(ByteOrder::Get_U32(&second[48]), 1u);
}

} // namespace
} // namespace scenetest
