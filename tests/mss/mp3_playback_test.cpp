// MP3 through libmpg123: the decoder's report and playback through the loopback output.
// tone440.mp3: 0.25 s of a 440 Hz sine, mono, 22050 Hz, 32 kbit/s frames after the encoder's
// info frame (which carries the delay and padding, so the decoded length is exact); no ID3 tag.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mss/mp3.h"
#include "mss/mss.h"
#include "tests/mss/wav_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr U32 RATE = 44100;
constexpr U32 TONE_RATE = 22050;
constexpr U32 TONE_FRAMES = TONE_RATE / 4;

std::string Tone_Path() {
    return std::string(VN_TEST_DATA_DIR) + "/tone440.mp3";
}

std::string Read_All(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sign changes of the left channel, skipping exact zeros.
int Crossings(const std::vector<float>& stereo) {
    int count = 0;
    float previous = 0;
    for (size_t i = 0; i < stereo.size(); i += 2) {
        float a = stereo[i];
        if (a == 0) {
            continue;
        }
        if ((previous < 0 && a > 0) || (previous > 0 && a < 0)) {
            ++count;
        }
        previous = a;
    }
    return count;
}

double Rms(const std::vector<float>& stereo) {
    double sum = 0;
    for (size_t i = 0; i < stereo.size(); i += 2) {
        sum += double(stereo[i]) * stereo[i];
    }
    return std::sqrt(sum / (stereo.size() / 2));
}

TEST(Mp3Info, DecoderReportsRateChannelsAndLength) {
    std::string file = Read_All(Tone_Path());
    ASSERT_GT(file.size(), 500u) << Tone_Path();
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_TRUE(vn::mss::Looks_Like_Mp3(bytes, file.size()));

    std::vector<int16_t> pcm;
    int channels = 0;
    uint32_t rate = 0;
    ASSERT_TRUE(vn::mss::Decode_Mp3(bytes, file.size(), &pcm, &channels, &rate));
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, TONE_RATE);
    // The encoder's header gives the exact length (delay and padding removed).
    EXPECT_NEAR(double(pcm.size()), TONE_FRAMES, 64);
    int crossings = 0;
    for (size_t i = 1; i < pcm.size(); ++i) {
        if ((pcm[i - 1] < 0 && pcm[i] >= 0) || (pcm[i - 1] >= 0 && pcm[i] < 0)) {
            ++crossings;
        }
    }
    EXPECT_NEAR(crossings, 2 * 440 / 4, 4);

    // Not a WAV: the WAV call refuses it, so callers fall back to the decoder's figures.
    AILSOUNDINFO info;
    EXPECT_EQ(AIL_WAV_info(file.data(), static_cast<U32>(file.size()), &info), 0);
    // A cut file still decodes what is there; garbage does not.
    ASSERT_TRUE(vn::mss::Decode_Mp3(bytes, file.size() / 2, &pcm, &channels, &rate));
    EXPECT_LT(pcm.size(), TONE_FRAMES);
    EXPECT_FALSE(vn::mss::Decode_Mp3(bytes + 1, 100, &pcm, &channels, &rate));
}

class Mp3Loopback : public testing::Test {
protected:
    void SetUp() override {
        AIL_startup();
        MSS_Use_Loopback_Output(RATE);
        MSS_WAVEFORMAT format;
        format.channels = 2;
        format.samples_per_sec = RATE;
        format.bits_per_sample = 16;
        format.block_align = 4;
        format.avg_bytes_per_sec = RATE * 4;
        ASSERT_EQ(AIL_waveOutOpen(&driver_, nullptr, 0, &format), 0) << AIL_last_error();
        sample_ = AIL_allocate_sample_handle(driver_);
        ASSERT_NE(sample_, nullptr);
    }
    void TearDown() override {
        AIL_shutdown();
        EXPECT_EQ(MSS_Lock_Depth(), 0);
    }
    std::vector<float> Render(U32 frames) {
        std::vector<float> out(size_t{frames} * 2);
        EXPECT_EQ(MSS_Render_Loopback(out.data(), frames), frames);
        return out;
    }

    HDIGDRIVER driver_ = nullptr;
    HSAMPLE sample_ = nullptr;
};

TEST_F(Mp3Loopback, StreamPlaysAtTheFilesPitchAndEnds) {
    HSTREAM stream = AIL_open_stream_by_sample(driver_, sample_, Tone_Path().c_str(), 0);
    ASSERT_NE(stream, nullptr) << AIL_last_error();
    EXPECT_EQ(AIL_stream_playback_rate(stream), S32{TONE_RATE});
    S32 total = 0;
    AIL_stream_ms_position(stream, &total, nullptr);
    EXPECT_NEAR(total, 250, 3);

    // Looped for a second: 440 Hz is 880 sign changes whatever the output rate.
    AIL_set_stream_loop_count(stream, 0);
    AIL_start_stream(stream);
    Render(2048);
    std::vector<float> second = Render(RATE);
    EXPECT_GT(Rms(second), 0.1);
    EXPECT_NEAR(Crossings(second), 880, 12);

    // Played once: sound, then silence and the end.
    AIL_set_stream_loop_count(stream, 1);
    AIL_start_stream(stream);
    EXPECT_EQ(AIL_stream_status(stream), SMP_PLAYING);
    EXPECT_GT(Rms(Render(RATE / 5)), 0.1);
    Render(RATE / 5);
    EXPECT_EQ(AIL_stream_status(stream), SMP_DONE);
    EXPECT_EQ(Rms(Render(4096)), 0.0);
    AIL_close_stream(stream);
}

TEST_F(Mp3Loopback, WholeSampleFromMemoryPlays) {
    std::string file = Read_All(Tone_Path());
    // Recognised by content and by name alike.
    for (const char* name : {"tone.bin", "tone.mp3"}) {
        SCOPED_TRACE(name);
        AIL_init_sample(sample_);
        ASSERT_EQ(
            AIL_set_named_sample_file(sample_, name, file.data(), static_cast<U32>(file.size()), 0),
            1);
        EXPECT_EQ(AIL_sample_playback_rate(sample_), S32{TONE_RATE});
        S32 total = 0;
        AIL_sample_ms_position(sample_, &total, nullptr);
        EXPECT_NEAR(total, 250, 3);
        AIL_set_sample_loop_count(sample_, 0);
        AIL_start_sample(sample_);
        Render(2048);
        EXPECT_NEAR(Crossings(Render(RATE)), 880, 12);
        AIL_end_sample(sample_);
    }
}

// Sign changes in a second of the sample's data played in a loop (a file or a stream on it).
int Looped_Crossings(HSAMPLE sample) {
    AIL_set_sample_loop_count(sample, 0);
    AIL_start_sample(sample);
    std::vector<float> out(size_t{RATE} * 2);
    MSS_Render_Loopback(out.data(), 2048);
    MSS_Render_Loopback(out.data(), RATE);
    AIL_end_sample(sample);
    return Crossings(out);
}

// One rule for every way in: the content picks the decoder, the name only when the content says
// neither, and what neither can read is refused.
TEST_F(Mp3Loopback, DecoderIsChosenByContentBeforeTheName) {
    constexpr U32 WAV_RATE = 11025;
    const std::string mp3 = Read_All(Tone_Path());
    const std::string wav =
        vn::test::Pcm_Wav(vn::test::Sine(440, WAV_RATE, WAV_RATE / 4, 1), WAV_RATE, 1, 16);
    std::string garbage;
    for (int i = 0; i < 64; ++i) {
        garbage += "garbage!";
    }
    struct Case {
        const std::string& data;
        const char* name;
        U32 rate; // 0: refused
    } cases[] = {
        {wav, "tone.mp3", WAV_RATE}, {mp3, "tone.wav", TONE_RATE}, {wav, "tone", WAV_RATE},
        {garbage, "noise.wav", 0},   {garbage, "noise.mp3", 0},    {garbage, "noise.bin", 0},
    };
    vn::test::TempDir dir;
    ASSERT_EQ(AIL_open_3D_provider(1), M3D_NOERR);
    H3DSAMPLE sample3d = AIL_allocate_3D_sample_handle(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const U32 size = static_cast<U32>(c.data.size());
        AIL_init_sample(sample_);
        EXPECT_EQ(AIL_set_named_sample_file(sample_, c.name, c.data.data(), size, 0),
                  c.rate ? 1 : 0);
        if (c.rate != 0) {
            EXPECT_EQ(AIL_sample_playback_rate(sample_), S32(c.rate));
            EXPECT_NEAR(Looped_Crossings(sample_), 880, 12);
        }

        HSTREAM stream =
            AIL_open_stream_by_sample(driver_, sample_, dir.Write(c.name, c.data).c_str(), 0);
        EXPECT_EQ(stream != nullptr, c.rate != 0) << AIL_last_error();
        if (stream != nullptr) {
            EXPECT_EQ(AIL_stream_playback_rate(stream), S32(c.rate));
            EXPECT_NEAR(Looped_Crossings(sample_), 880, 12);
            AIL_close_stream(stream);
        }

        // 3D data comes without a name: the content alone decides.
        EXPECT_EQ(AIL_set_3D_sample_file(sample3d, c.data.data(), size), c.rate ? 1 : 0);
        if (c.rate != 0) {
            EXPECT_EQ(AIL_3D_sample_playback_rate(sample3d), S32(c.rate));
        }
    }
}

} // namespace
