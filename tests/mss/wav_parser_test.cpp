/*
 * Checks Decode_Wav, Parse_Wav and AIL_WAV_info against fixture files. The cases cover exact PCM
 * round trips, ADPCM output that tracks its signal, a cut last ADPCM block, a list of broken
 * headers that must be refused, a header-only prefix and a skipped odd-sized chunk. Broken files
 * come from patching a good fixture in place with Set16 and Set32 at fixed offsets, which hold
 * because each fixture has only a RIFF header, fmt and data.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "mss/mss.h"
#include "mss/wav.h"
#include "tests/mss/wav_fixture.h"

using namespace vn::mss;
using vn::test::Adpcm_Wav;
using vn::test::Pcm_Wav;
using vn::test::Sine;

namespace {

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Writes v low byte first over four bytes already in the string; Set16 does the same with two
// bytes.
void Set32(std::string* s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        (*s)[at + i] = static_cast<char>((v >> (8 * i)) & 255);
    }
}
void Set16(std::string* s, size_t at, uint16_t v) {
    (*s)[at] = static_cast<char>(v & 255);
    (*s)[at + 1] = static_cast<char>(v >> 8);
}

// Offsets in the fixtures: fmt body at 20, data chunk header at 36 (PCM, 16-byte fmt).
constexpr size_t FMT = 20;

} // namespace

// 301 frames make the 8-bit mono data odd-sized, so that file also carries a pad byte. 16-bit
// samples come back exactly, while 8-bit ones lose their low byte: the stored byte minus 128,
// shifted up by 8.
TEST(WavParser, ValidPcmFilesDecodeExactly) {
    struct Case {
        int channels;
        int bits;
    } cases[] = {{1, 8}, {1, 16}, {2, 8}, {2, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.bits << " bits");
        auto pcm = Sine(440, 22050, 301, c.channels);
        std::string file = Pcm_Wav(pcm, 22050, c.channels, c.bits);
        WavInfo info;
        std::vector<int16_t> out;
        ASSERT_TRUE(Decode_Wav(Bytes(file), file.size(), &info, &out));
        EXPECT_EQ(info.format, 1);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.rate, 22050u);
        EXPECT_EQ(info.bits, c.bits);
        EXPECT_EQ(info.frames, 301u);
        ASSERT_EQ(out.size(), pcm.size());
        for (size_t i = 0; i < pcm.size(); ++i) {
            if (c.bits == 16) {
                ASSERT_EQ(out[i], pcm[i]);
            } else {
                ASSERT_EQ(out[i], static_cast<int16_t>((pcm[i] >> 8) << 8));
            }
        }
    }
}

// 2000 frames fill 4 mono blocks of 505 frames (2020) or 9 stereo blocks of 249 (2241). The last
// block is padded with silence, so the output may be longer than the input.
TEST(WavParser, AdpcmRoundTripFollowsTheSignal) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        auto pcm = Sine(300, 22050, 2000, channels, 8000);
        std::string file = Adpcm_Wav(pcm, 22050, channels, 256);
        WavInfo info;
        std::vector<int16_t> out;
        ASSERT_TRUE(Decode_Wav(Bytes(file), file.size(), &info, &out));
        EXPECT_EQ(info.format, 0x11);
        EXPECT_EQ(info.bits, 4);
        EXPECT_EQ(info.samples_per_block, (256 - 4 * channels) * 2 / channels + 1);
        ASSERT_GE(out.size(), pcm.size());
        // After the step size has adapted (the first few frames) the error stays small.
        double error = 0;
        // Skips the first 40 frames; the bound of 800 is a tenth of the amplitude of 8000.
        for (size_t i = 40 * channels; i < pcm.size(); ++i) {
            error = std::max(error, std::abs(double(out[i]) - pcm[i]));
        }
        EXPECT_LT(error, 800.0);
        // The block header's sample comes through exactly.
        EXPECT_EQ(out[0], pcm[0]);
    }
}

// 1000 frames make two 256-byte blocks. Keeping one whole block (505 frames) plus 10 bytes leaves
// a partial block whose 4-byte header gives 1 frame and whose 6 data bytes give 12, so 518 in all.
// The RIFF size and the data size are both rewritten, so only the block itself is short.
TEST(WavParser, AdpcmTruncatedLastBlockDecodesWhatIsThere) {
    std::string file = Adpcm_Wav(Sine(300, 22050, 1000, 1, 8000), 22050, 1, 256);
    WavInfo full;
    ASSERT_TRUE(Parse_Wav(Bytes(file), file.size(), WavScope::Whole, &full));
    // Cut the data chunk to one block plus 10 bytes and say so in the header.
    std::string cut = file.substr(0, full.data_offset + 256 + 10);
    Set32(&cut, 4, static_cast<uint32_t>(cut.size() - 8));
    Set32(&cut, full.data_offset - 4, 256 + 10);
    WavInfo info;
    std::vector<int16_t> out;
    ASSERT_TRUE(Decode_Wav(Bytes(cut), cut.size(), &info, &out));
    EXPECT_EQ(info.frames, 505u + 1u + 12u);
    EXPECT_EQ(out.size(), info.frames);
}

// Offsets in the 244-byte fixture of 100 mono 16-bit frames: 4 RIFF size, 8 form type, 12 fmt id,
// 16 fmt size and 40 data size. Inside the fmt body at FMT: +0 tag, +2 channels, +4 rate, +12
// block align, +14 bits, and for ADPCM +18 frames per block, which must agree with 505 for a
// 256-byte mono block. Renaming fmt to junk leaves data without a format.
TEST(WavParser, BadFilesAreRefused) {
    const std::string good = Pcm_Wav(Sine(440, 22050, 100, 1), 22050, 1, 16);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", ""});
    cases.push_back({"five bytes", good.substr(0, 5)});
    cases.push_back({"header only", good.substr(0, 12)});
    cases.push_back({"cut inside fmt", good.substr(0, 30)});
    cases.push_back({"cut inside data", good.substr(0, good.size() - 20)});
    std::string s = good;
    std::memcpy(&s[0], "RIFX", 4);
    cases.push_back({"not RIFF", s});
    s = good;
    std::memcpy(&s[8], "AVI ", 4);
    cases.push_back({"not WAVE", s});
    s = good;
    Set32(&s, 40, 0xFFFFFFF0u);
    cases.push_back({"data size lies", s});
    s = good;
    Set32(&s, 16, 0x7FFFFFFFu);
    cases.push_back({"fmt size lies", s});
    s = good;
    Set32(&s, 16, 8);
    cases.push_back({"fmt too short", s});
    s = good;
    Set16(&s, FMT + 2, 0);
    cases.push_back({"no channels", s});
    s = good;
    Set16(&s, FMT + 2, 7);
    cases.push_back({"seven channels", s});
    s = good;
    Set32(&s, FMT + 4, 0);
    cases.push_back({"rate zero", s});
    s = good;
    Set16(&s, FMT + 14, 0);
    cases.push_back({"bits zero", s});
    s = good;
    Set16(&s, FMT + 14, 24);
    cases.push_back({"24 bits", s});
    s = good;
    Set16(&s, FMT + 12, 0);
    cases.push_back({"block align zero", s});
    s = good;
    Set16(&s, FMT, 3);
    cases.push_back({"float format", s});
    s = good;
    std::memcpy(&s[12], "junk", 4);
    cases.push_back({"no fmt before data", s});
    std::string adpcm = Adpcm_Wav(Sine(300, 22050, 600, 1), 22050, 1, 256);
    s = adpcm;
    Set16(&s, FMT + 12, 4);
    cases.push_back({"adpcm block align too small", s});
    s = adpcm;
    Set16(&s, FMT + 18, 1000);
    cases.push_back({"adpcm samples per block lie", s});
    s = adpcm;
    Set16(&s, FMT + 14, 16);
    cases.push_back({"adpcm 16 bits", s});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavInfo info;
        std::vector<int16_t> out;
        EXPECT_FALSE(Decode_Wav(Bytes(c.bytes), c.bytes.size(), &info, &out));
        AILSOUNDINFO ail;
        // AIL_WAV_info reads only the header and accepts a data chunk that runs past the given
        // bytes, as the next test shows. The two cases broken only in the data are therefore not
        // checked against it.
        if (std::string(c.what) != "cut inside data" && std::string(c.what) != "data size lies") {
            EXPECT_EQ(AIL_WAV_info(c.bytes.data(), static_cast<U32>(c.bytes.size()), &ail), 0);
        }
    }
}

// The first 4096 bytes of a file with a 176400-byte data chunk. AIL_WAV_info takes the length and
// the frame count from the chunk header, while Parse_Wav in Whole scope needs every data byte.
// Null data or a null result gives 0.
TEST(WavInfo, HeaderOfALongerFileIsEnough) {
    // A stream's header: the first bytes of a long file, the data chunk running past them.
    std::string file = Pcm_Wav(Sine(440, 44100, 44100, 2), 44100, 2, 16);
    std::string header = file.substr(0, 4096);
    AILSOUNDINFO info;
    ASSERT_EQ(AIL_WAV_info(header.data(), static_cast<U32>(header.size()), &info), 1);
    EXPECT_EQ(info.format, WAVE_FORMAT_PCM);
    EXPECT_EQ(info.rate, 44100u);
    EXPECT_EQ(info.bits, 16);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.data_len, 44100u * 4u);
    EXPECT_EQ(info.samples, 44100u);
    // The whole-file decoder refuses the same bytes.
    WavInfo whole;
    EXPECT_FALSE(Parse_Wav(reinterpret_cast<const uint8_t*>(header.data()), header.size(),
                           WavScope::Whole, &whole));
    EXPECT_EQ(AIL_WAV_info(nullptr, 100, &info), 0);
    EXPECT_EQ(AIL_WAV_info(file.data(), static_cast<U32>(file.size()), nullptr), 0);
}

// The LIST chunk goes at offset 36, before the data header. Its 3-byte body plus pad makes a
// 12-byte chunk, so the data starts at 36+12+8 = 56; only the RIFF size needs rewriting.
TEST(WavParser, OddChunksArePaddedAndSkipped) {
    std::string file = Pcm_Wav(Sine(440, 8000, 50, 1), 8000, 1, 16);
    // Insert a 3-byte LIST chunk (padded to 4) before "data".
    std::string list = std::string("LIST") + std::string("\x03\x00\x00\x00", 4) + "abc" + '\0';
    std::string patched = file.substr(0, 36) + list + file.substr(36);
    Set32(&patched, 4, static_cast<uint32_t>(patched.size() - 8));
    WavInfo info;
    std::vector<int16_t> out;
    ASSERT_TRUE(Decode_Wav(Bytes(patched), patched.size(), &info, &out));
    EXPECT_EQ(info.frames, 50u);
    EXPECT_EQ(info.data_offset, 36u + 12u + 8u);
}
