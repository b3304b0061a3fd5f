// The AVIFile stand-in: movies of uncompressed DIB frames that libavformat reads back, and the
// calls it refuses.
#include "avifile/av_library.h"
#include "avifile/avifile.h"
#include "support/temp_dir.h"
#include "tests/avifile/avi_read_back.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Rows are padded to whole 32-bit words: width 3 at 24 bits gives (72 + 31) / 32 = 3 words, so 12
// bytes a row and 24 for two rows; width 2 at 32 bits gives 8 bytes a row and 16 in all.
BITMAPINFOHEADER Dib(LONG width, LONG height, WORD bits) {
    BITMAPINFOHEADER format = {};
    format.biSize = sizeof(format);
    format.biWidth = width;
    format.biHeight = height;
    format.biPlanes = 1;
    format.biBitCount = bits;
    format.biCompression = BI_RGB;
    format.biSizeImage = DWORD((width * bits + 31) / 32 * 4 * height);
    return format;
}

// Every stream made here is named "G", which the read-back test expects as the stream title; a
// zero rate or scale is left for the refusal test.
AVISTREAMINFO Video(DWORD rate, DWORD scale = 1) {
    AVISTREAMINFO info = {};
    info.fccType = streamtypeVIDEO;
    info.dwRate = rate;
    info.dwScale = scale;
    std::strcpy(info.szName, "G");
    return info;
}

// Each test runs between one AVIFileInit and one AVIFileExit, and TearDown checks that the init
// count is back to zero.
class AviFileTest : public ::testing::Test {
protected:
    void SetUp() override { AVIFileInit(); }
    void TearDown() override {
        AVIFileExit();
        EXPECT_EQ(avifile::Get_Init_Count(), 0);
    }

    // A file with one video stream of the given format.
    void Open(const BITMAPINFOHEADER& format, DWORD rate = 10) {
        // The ASSERTs return only from this helper, so the test keeps running after a failed open
        // with File or Stream still null.
        ASSERT_EQ(AVIFileOpen(&File, Path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
        AVISTREAMINFO info = Video(rate);
        ASSERT_EQ(AVIFileCreateStream(File, &Stream, &info), AVIERR_OK);
        BITMAPINFOHEADER copy = format;
        ASSERT_EQ(AVIStreamSetFormat(Stream, 0, &copy, sizeof(copy)), AVIERR_OK);
    }
    // Both handles are nulled so a later Open in the same test starts from a clean state.
    void Release() {
        AVIStreamRelease(Stream);
        AVIFileRelease(File);
        Stream = nullptr;
        File = nullptr;
    }

    // Path is built from Dir, so Dir must stay declared first for member initialisation order.
    vn::test::TempDir Dir;
    std::string Path = Dir.File("movie.avi");
    PAVIFILE File = nullptr;
    PAVISTREAM Stream = nullptr;
};

TEST_F(AviFileTest, FramesReadBackAsWritten) {
    struct Case {
        WORD bits;
        LONG width;
    };
    // Two depths and widths give images of 24 and 16 bytes.
    for (const Case c : {Case{24, 3}, Case{32, 2}}) {
        SCOPED_TRACE(c.bits);
        const BITMAPINFOHEADER format = Dib(c.width, 2, c.bits);
        Open(format, 25);
        std::vector<std::string> frames;
        for (int frame = 0; frame < 4; ++frame) {
            std::string bytes(format.biSizeImage, '\0');
            for (size_t i = 0; i < bytes.size(); ++i) {
                // The char conversion wraps, so each frame gets a different byte pattern: frame 1
                // starts at 50, frame 2 at 100.
                bytes[i] = char(frame * 50 + i);
            }
            LONG written = 0;
            ASSERT_EQ(AVIStreamWrite(Stream, frame, 1, bytes.data(), LONG(bytes.size()),
                                     AVIIF_KEYFRAME, &written, nullptr),
                      AVIERR_OK);
            EXPECT_EQ(written, 1);
            frames.push_back(bytes);
        }
        // Releasing the last references finishes the file, so it is complete before libavformat
        // reads it.
        Release();

        const avitest::Movie movie = avitest::Read_Movie(Path);
        ASSERT_TRUE(movie.Opened);
        EXPECT_EQ(movie.Streams, 1);
        EXPECT_TRUE(movie.Raw_Video);
        EXPECT_EQ(movie.Codec_Tag, BI_RGB);
        EXPECT_EQ(movie.Width, c.width);
        EXPECT_EQ(movie.Height, 2); // bottom-up: a positive height
        EXPECT_EQ(movie.Bits, c.bits);
        // Rate 25 with scale 1 comes back as a time base of 1/25 seconds per frame.
        EXPECT_EQ(movie.Frame_Time.num, 1);
        EXPECT_EQ(movie.Frame_Time.den, 25);
        EXPECT_EQ(movie.Header_Frames, 4);
        EXPECT_EQ(movie.Title, "G");
        EXPECT_EQ(movie.Frames, frames);
        EXPECT_EQ(movie.Key_Frames, std::vector<bool>(4, true));
    }
}

TEST_F(AviFileTest, FileIsFinishedWhenItsLastReferenceGoes) {
    Open(Dib(1, 1, 24));
    // The stream keeps the file open after the file's own reference is released.
    EXPECT_EQ(AVIFileRelease(File), 1u);
    uint8_t pixel[4] = {1, 2, 3, 0};
    EXPECT_EQ(AVIStreamWrite(Stream, 0, 1, pixel, 4, AVIIF_KEYFRAME, nullptr, nullptr), AVIERR_OK);
    // Releasing the stream drops the last reference, which finishes the file with its one frame.
    EXPECT_EQ(AVIStreamRelease(Stream), 0u);
    EXPECT_EQ(avitest::Read_Movie(Path).Frames.size(), 1u);
}

TEST_F(AviFileTest, MovieWithoutFramesIsStillAMovie) {
    Open(Dib(2, 2, 24));
    Release();
    const avitest::Movie movie = avitest::Read_Movie(Path);
    ASSERT_TRUE(movie.Opened);
    EXPECT_EQ(movie.Header_Frames, 0);
    EXPECT_TRUE(movie.Frames.empty());
}

TEST_F(AviFileTest, RefusedCalls) {
    PAVIFILE file = nullptr;
    // Only writing is supported; the next open fails because the folder does not exist, and both
    // failures leave the handle null.
    EXPECT_EQ(AVIFileOpen(&file, Path.c_str(), OF_READ, nullptr), AVIERR_UNSUPPORTED);
    EXPECT_EQ(
        AVIFileOpen(&file, Dir.File("no/such/folder/x.avi").c_str(), OF_WRITE | OF_CREATE, nullptr),
        AVIERR_FILEOPEN);
    EXPECT_EQ(file, nullptr);

    ASSERT_EQ(AVIFileOpen(&file, Path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    struct StreamCase {
        const char* what;
        AVISTREAMINFO info;
    };
    AVISTREAMINFO audio = Video(10);
    audio.fccType = mmioFOURCC('a', 'u', 'd', 's');
    // A zero rate, a zero scale and a non-video stream type are each refused with a negative
    // result and no stream.
    for (const StreamCase& c : {StreamCase{"rate 0", Video(0)}, StreamCase{"scale 0", Video(1, 0)},
                                StreamCase{"audio", audio}}) {
        SCOPED_TRACE(c.what);
        PAVISTREAM stream = nullptr;
        AVISTREAMINFO info = c.info;
        EXPECT_LT(AVIFileCreateStream(file, &stream, &info), 0);
        EXPECT_EQ(stream, nullptr);
    }

    PAVISTREAM stream = nullptr;
    AVISTREAMINFO info = Video(10);
    ASSERT_EQ(AVIFileCreateStream(file, &stream, &info), AVIERR_OK);
    uint8_t frame[16] = {};
    // A write before any format is refused.
    EXPECT_EQ(AVIStreamWrite(stream, 0, 1, frame, 16, AVIIF_KEYFRAME, nullptr, nullptr),
              AVIERR_BADFORMAT)
        << "no frame before the format";

    struct FormatCase {
        const char* what;
        BITMAPINFOHEADER format;
        LONG size;
    };
    BITMAPINFOHEADER compressed = Dib(2, 2, 24);
    compressed.biCompression = mmioFOURCC('M', 'J', 'P', 'G');
    // Refused formats are 8 bits, a negative (top-down) height, zero width, a non-RGB compression,
    // and a size of 39, one byte short of the 40-byte header.
    for (const FormatCase& c :
         {FormatCase{"8 bits", Dib(2, 2, 8), 40}, FormatCase{"top-down", Dib(2, -2, 24), 40},
          FormatCase{"zero width", Dib(0, 2, 24), 40}, FormatCase{"compressed", compressed, 40},
          FormatCase{"short", Dib(2, 2, 24), 39}}) {
        SCOPED_TRACE(c.what);
        BITMAPINFOHEADER format = c.format;
        EXPECT_EQ(AVIStreamSetFormat(stream, 0, &format, c.size), AVIERR_BADFORMAT);
    }

    BITMAPINFOHEADER format = Dib(2, 2, 24);
    ASSERT_EQ(AVIStreamSetFormat(stream, 0, &format, sizeof(format)), AVIERR_OK);
    // Writing two samples at once is refused; only one frame per call is taken.
    EXPECT_EQ(AVIStreamWrite(stream, 0, 2, frame, 16, 0, nullptr, nullptr), AVIERR_BADPARAM);
    ASSERT_EQ(AVIStreamWrite(stream, 0, 1, frame, 16, 0, nullptr, nullptr), AVIERR_OK);
    // A second write at position 0 is refused because positions must go forward.
    EXPECT_EQ(AVIStreamWrite(stream, 0, 1, frame, 16, 0, nullptr, nullptr), AVIERR_BADPARAM)
        << "frames go forward";
    // Once a frame is written, the format can no longer change and no further stream can be added.
    EXPECT_EQ(AVIStreamSetFormat(stream, 0, &format, sizeof(format)), AVIERR_UNSUPPORTED);
    PAVISTREAM late = nullptr;
    EXPECT_EQ(AVIFileCreateStream(file, &late, &info), AVIERR_UNSUPPORTED);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

// Init calls nest: two inits and one exit leave the count at 1, which still allows an open, and
// the count only reaches zero after the second exit.
TEST(AviFileInitTest, FilesOpenOnlyBetweenInitAndExit) {
    vn::test::TempDir dir;
    PAVIFILE file = nullptr;
    EXPECT_EQ(AVIFileOpen(&file, dir.File("a.avi").c_str(), OF_WRITE | OF_CREATE, nullptr),
              CO_E_NOTINITIALIZED);
    AVIFileInit();
    AVIFileInit();
    AVIFileExit();
    EXPECT_EQ(avifile::Get_Init_Count(), 1);
    ASSERT_EQ(AVIFileOpen(&file, dir.File("a.avi").c_str(), OF_WRITE | OF_CREATE, nullptr),
              AVIERR_OK);
    AVIFileRelease(file);
    AVIFileExit();
    AVIFileExit();
    EXPECT_EQ(avifile::Get_Init_Count(), 0);
}

TEST_F(AviFileTest, WithoutTheLibraryMoviesAreRefusedWithTheReasonSaidOnce) {
    std::string said;
    win32::Set_Debug_Output_Sink([&](const std::string& text) { said += text; });
    // Pointing the loader at a library name that does not exist makes every open fail as an
    // unregistered class.
    avifile::Set_Av_Library_Name("libvn-missing-avformat.so.0");
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(AVIFileOpen(&File, Path.c_str(), OF_WRITE | OF_CREATE, nullptr),
                  REGDB_E_CLASSNOTREG);
        EXPECT_EQ(File, nullptr);
    }
    // A refused open creates no file on disk.
    EXPECT_FALSE(std::filesystem::exists(Path));
    EXPECT_EQ(said.find("Movie capture needs FFmpeg's libvn-missing-avformat.so.0"), 0u) << said;
    // The only newline is the last character, so the reason was written once over two attempts.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said; // once
    // Clearing the name and the sink restores the default library, after which a movie opens and
    // reads back.
    avifile::Set_Av_Library_Name(nullptr);
    win32::Set_Debug_Output_Sink({});
    Open(Dib(1, 1, 24));
    Release();
    EXPECT_TRUE(avitest::Read_Movie(Path).Opened);
}

} // namespace
