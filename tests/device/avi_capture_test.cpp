// Movie capture: the file name rule, the stream and frame formats, frames that read back
// through libavformat, the frame conversion, and the failures that leave the capture inactive.
#include "device/capture/avi_capture.h"
#include "support/temp_dir.h"
#include "tests/avifile/avi_read_back.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Captures debug output and checks, after each test, that AVIFileInit and AVIFileExit calls are
// balanced.
class AviCaptureTest : public ::testing::Test {
protected:
    // Routes debug text into DebugOutput so tests can check for failure messages or their absence.
    // The previous sink is kept and restored in TearDown.
    void SetUp() override {
        PreviousSink =
            win32::Set_Debug_Output_Sink([this](const std::string& text) { DebugOutput += text; });
    }
    void TearDown() override {
        win32::Set_Debug_Output_Sink(PreviousSink);
        EXPECT_EQ(avifile::Get_Init_Count(), 0) << "every AVIFileInit has its AVIFileExit";
    }

    // Dir must be declared before Base, because Base is built from Dir.File during member
    // initialisation, which follows declaration order.
    vn::test::TempDir Dir;
    std::string Base = Dir.File("movie");
    std::string DebugOutput;
    win32::DebugOutputSink PreviousSink;
};

// Names are Base followed by the first unused number and ".AVI". Making a capture creates its
// file, so a second capture moves on to the next number.
TEST_F(AviCaptureTest, FirstFreeNumberedName) {
    EXPECT_EQ(AviCaptureClass::First_Free_Name(Base.c_str()), Base + "0.AVI");
    Dir.Write("movie0.AVI", "x");
    Dir.Write("movie1.avi", "x"); // names match without regard to case
    EXPECT_EQ(AviCaptureClass::First_Free_Name(Base.c_str()), Base + "2.AVI");

    AviCaptureClass capture(Base.c_str(), AviCaptureClass::MODE_WRITE, 2, 2, 24, 10.0f);
    ASSERT_TRUE(capture.Is_Writing());
    EXPECT_EQ(capture.Get_File_Name(), Base + "2.AVI");
    AviCaptureClass second(Base.c_str(), AviCaptureClass::MODE_WRITE, 2, 2, 24, 10.0f);
    EXPECT_EQ(second.Get_File_Name(), Base + "3.AVI");
}

TEST_F(AviCaptureTest, StreamHeaderAndFrameFormat) {
    // The frame is 3x2 at 24 bits, at 29.97 frames per second.
    AviCaptureClass capture(Base.c_str(), AviCaptureClass::MODE_WRITE, 3, 2, 24, 29.97f);
    ASSERT_TRUE(capture.Is_Writing());
    const AVISTREAMINFO& info = capture.Get_Stream_Info();
    EXPECT_EQ(info.fccType, streamtypeVIDEO);
    EXPECT_EQ(info.fccHandler, mmioFOURCC('M', 'S', 'V', 'C'));
    EXPECT_EQ(info.dwScale, 1u);
    // With a scale of 1, 29.97 is truncated to a whole rate of 29. The float rate is still
    // returned unchanged by Get_Frame_Rate.
    EXPECT_EQ(info.dwRate, 29u);
    EXPECT_EQ(info.rcFrame.right, 3);
    EXPECT_EQ(info.rcFrame.bottom, 2);
    EXPECT_STREQ(info.szName, "G");
    const BITMAPINFOHEADER& format = capture.Get_Frame_Format();
    EXPECT_EQ(format.biSize, 40u);
    EXPECT_EQ(format.biPlanes, 1);
    EXPECT_EQ(format.biBitCount, 24);
    EXPECT_EQ(format.biCompression, BI_RGB);
    // Each row is 3 * 3 = 9 bytes, padded to a multiple of 4, which gives 12; two rows make 24.
    EXPECT_EQ(format.biSizeImage, 24u) << "rows of 9 pixel bytes padded to 12";
    EXPECT_EQ(format.biXPelsPerMeter, 1);
    EXPECT_EQ(format.biYPelsPerMeter, 1);
    EXPECT_EQ(capture.Get_Frame_Rate(), 29.97f);
}

TEST_F(AviCaptureTest, FramesReadBackWithCountSizeRateAndPixels) {
    std::vector<std::string> frames;
    std::string name;
    {
        AviCaptureClass capture(Base.c_str(), AviCaptureClass::MODE_WRITE, 3, 2, 24, 15.0f);
        ASSERT_TRUE(capture.Is_Writing());
        name = capture.Get_File_Name();
        // Each frame gets distinct bytes (frame * 40 + i), so frames written in the wrong order or
        // from the wrong buffer would not match.
        for (int frame = 0; frame < 3; ++frame) {
            // The caller fills the frame buffer itself, as the engine does.
            uint8_t* buffer = capture.Get_Frame_Buffer();
            for (uint32_t i = 0; i < capture.Get_Image_Size(); ++i) {
                buffer[i] = uint8_t(frame * 40 + i);
            }
            // Copies the buffer before writing, since the same buffer is reused for the next
            // frame.
            frames.emplace_back(reinterpret_cast<char*>(buffer), capture.Get_Image_Size());
            capture.Write_Frame_Data(buffer);
        }
        EXPECT_EQ(capture.Get_Frame_Count(), 3);
    } // the destructor closes the movie

    // Reads the closed file back through libavformat. The frame time 1/15 and the header frame
    // count of 3 must agree with what was written.
    const avitest::Movie movie = avitest::Read_Movie(name);
    ASSERT_TRUE(movie.Opened);
    EXPECT_TRUE(movie.Raw_Video);
    EXPECT_EQ(movie.Width, 3);
    EXPECT_EQ(movie.Height, 2);
    EXPECT_EQ(movie.Bits, 24);
    EXPECT_EQ(movie.Frame_Time.num, 1);
    EXPECT_EQ(movie.Frame_Time.den, 15);
    EXPECT_EQ(movie.Header_Frames, 3);
    EXPECT_EQ(movie.Frames, frames);
    EXPECT_TRUE(DebugOutput.empty()) << DebugOutput;
}

// Every rate in the list ends with a whole rate of 1: rates below one are raised to 1, and 1.0 and
// 1.5 truncate to 1.
TEST_F(AviCaptureTest, RatesBelowOneFramePerSecondPlayAtOne) {
    for (float rate : {0.0f, 0.5f, 0.999f, 1.0f, 1.5f}) {
        SCOPED_TRACE(rate);
        std::string name;
        {
            AviCaptureClass capture(Base.c_str(), AviCaptureClass::MODE_WRITE, 1, 1, 24, rate);
            ASSERT_TRUE(capture.Is_Writing());
            EXPECT_EQ(capture.Get_Stream_Info().dwRate, 1u);
            name = capture.Get_File_Name();
            capture.Write_Frame_Data(capture.Get_Frame_Buffer());
        }
        const avitest::Movie movie = avitest::Read_Movie(name);
        EXPECT_EQ(movie.Frame_Time.num, 1);
        EXPECT_EQ(movie.Frame_Time.den, 1);
        EXPECT_EQ(movie.Frames.size(), 1u);
    }
}

// Write_Frame converts the image, while Write_Frame_Data stores its buffer as is. Here each 4-byte
// pixel becomes B, G, R, 0 and the rows are reversed.
TEST_F(AviCaptureTest, WriteFrameTurnsTopDownRgbIntoBottomUpBgr) {
    // 2 x 2 pixels of red, green, blue, unused; top row first.
    const uint8_t pixels[] = {
        1, 2, 3, 9, 4,  5,  6,  9, // top row
        7, 8, 9, 9, 10, 11, 12, 9,
    };
    std::string name;
    {
        AviCaptureClass capture(Base.c_str(), AviCaptureClass::MODE_WRITE, 2, 2, 32, 5.0f);
        ASSERT_TRUE(capture.Is_Writing());
        name = capture.Get_File_Name();
        capture.Write_Frame(pixels);
    }
    const std::string expected = {
        9, 8, 7, 0, 12, 11, 10, 0, // bottom row first
        3, 2, 1, 0, 6,  5,  4,  0,
    };
    const avitest::Movie movie = avitest::Read_Movie(name);
    ASSERT_EQ(movie.Frames.size(), 1u);
    EXPECT_EQ(movie.Frames[0], expected);
}

// Each failure must leave no frame buffer, must ignore writes and must leave AVIFile
// uninitialised.
TEST_F(AviCaptureTest, FailedSetUpLeavesAnInactiveCapture) {
    struct Case {
        const char* what;
        std::string base;
        int32_t width;
        int32_t bits;
        const char* output;
    };
    // A path through folders that do not exist, so the movie file cannot be created.
    const std::string missing = Dir.File("no/such/folder/movie");
    const Case cases[] = {
        {"file cannot be made", missing, 2, 24, "Unable to open "},
        {"8-bit frames", Base, 2, 8, ""},
        {"no width", Base, 0, 24, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DebugOutput.clear();
        AviCaptureClass capture(c.base.c_str(), AviCaptureClass::MODE_WRITE, c.width, 2, c.bits,
                                10.0f);
        EXPECT_FALSE(capture.Is_Writing());
        EXPECT_EQ(capture.Get_Frame_Buffer(), nullptr);
        const uint8_t frame[64] = {};
        capture.Write_Frame_Data(frame);
        EXPECT_EQ(capture.Get_Frame_Count(), 0);
        EXPECT_EQ(avifile::Get_Init_Count(), 0);
        // Only the case with the unopenable file checks its message, which is the prefix followed
        // by the movie's full path and a newline.
        if (*c.output != '\0') {
            EXPECT_EQ(DebugOutput, c.output + c.base + "\n");
        }
    }
}

// An inactive capture makes no file, so the first free name is still number 0.
TEST_F(AviCaptureTest, InactiveModeMakesNoFile) {
    AviCaptureClass capture(Base.c_str(), AviCaptureClass::MODE_INACTIVE, 2, 2, 24, 10.0f);
    EXPECT_FALSE(capture.Is_Writing());
    EXPECT_EQ(capture.Get_File_Name(), "");
    EXPECT_EQ(AviCaptureClass::First_Free_Name(Base.c_str()), Base + "0.AVI");
}

// After Close, writes are ignored and the frame count stays 1. The file name is kept, so the movie
// can be read back with its single frame.
TEST_F(AviCaptureTest, CloseEndsTheCapture) {
    AviCaptureClass capture(Base.c_str(), AviCaptureClass::MODE_WRITE, 1, 1, 24, 10.0f);
    capture.Write_Frame_Data(capture.Get_Frame_Buffer());
    capture.Close();
    EXPECT_FALSE(capture.Is_Writing());
    EXPECT_EQ(avifile::Get_Init_Count(), 0);
    const uint8_t frame[4] = {};
    capture.Write_Frame_Data(frame);
    EXPECT_EQ(capture.Get_Frame_Count(), 1);
    EXPECT_EQ(avitest::Read_Movie(capture.Get_File_Name()).Frames.size(), 1u);
}

} // namespace
