// mss_play_wav [file.wav]: plays a sound file (or a generated 1 s 440 Hz tone) through the
// default output device to the end.
// Exit codes: 0 played, 1 no output device, 2 bad arguments or a file that cannot be played.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "bytes/byte_order.h"
#include "mss/mss.h"

namespace {

constexpr U32 RATE = 44100;

void Put16(std::string* out, uint16_t v) {
    uint8_t bytes[2];
    ByteOrder::Put_U16(bytes, v);
    out->append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}
void Put32(std::string* out, uint32_t v) {
    uint8_t bytes[4];
    ByteOrder::Put_U32(bytes, v);
    out->append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// One second of a 440 Hz sine as a mono 16-bit WAV.
std::string Tone_Wav() {
    std::string data;
    for (U32 i = 0; i < RATE; ++i) {
        double v = 12000 * std::sin(2 * M_PI * 440 * i / RATE);
        Put16(&data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))));
    }
    std::string out = "RIFF";
    Put32(&out, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()));
    out += "WAVEfmt ";
    Put32(&out, 16);
    Put16(&out, 1);        // PCM
    Put16(&out, 1);        // mono
    Put32(&out, RATE);     // frames per second
    Put32(&out, RATE * 2); // bytes per second
    Put16(&out, 2);        // block alignment
    Put16(&out, 16);       // bits
    out += "data";
    Put32(&out, static_cast<uint32_t>(data.size()));
    return out + data;
}

bool Read_File(const char* path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

int Play(const char* name, const std::string& file) {
    const MSS_WAVEFORMAT format = MSS_Pcm_Format(RATE, 2, 16);
    HDIGDRIVER driver = nullptr;
    if (AIL_waveOutOpen(&driver, nullptr, 0, &format) != 0) {
        std::fprintf(stderr, "mss_play_wav: no sound output device could be opened (%s)\n",
                     AIL_last_error());
        return 1;
    }
    int result = 0;
    HSAMPLE sample = AIL_allocate_sample_handle(driver);
    if (sample == nullptr || AIL_set_named_sample_file(sample, name, file.data(),
                                                       static_cast<U32>(file.size()), 0) == 0) {
        std::fprintf(stderr, "mss_play_wav: %s: not a playable sound file\n", name);
        result = 2;
    } else {
        S32 total_ms = 0;
        AIL_sample_ms_position(sample, &total_ms, nullptr);
        std::printf("Playing %s (%d ms)\n", name, total_ms);
        std::fflush(stdout);
        AIL_start_sample(sample);
        // The output's service thread plays it; allow for its latency, never wait for ever.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(total_ms) +
                     std::chrono::seconds(5);
        while (AIL_sample_status(sample) == SMP_PLAYING &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (AIL_sample_status(sample) == SMP_PLAYING) {
            std::fprintf(stderr, "mss_play_wav: playback did not finish\n");
            result = 1;
        }
    }
    AIL_waveOutClose(driver);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: mss_play_wav [file.wav]\n");
        return 2;
    }
    std::string file;
    const char* name = "tone.wav";
    if (argc == 2) {
        name = argv[1];
        if (!Read_File(name, &file)) {
            std::fprintf(stderr, "mss_play_wav: cannot read %s\n", name);
            return 2;
        }
    } else {
        file = Tone_Wav();
    }
    AIL_startup();
    MSS_Use_Device_Output();
    int result = Play(name, file);
    AIL_shutdown();
    return result;
}
