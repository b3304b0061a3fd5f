// Writes the configuration program's two test sounds into a folder:
//   recharge_shield_untuned_on.wav  a rising, fading tone of 3 s (mono, 22050 Hz, 16-bit PCM),
//                                    long enough to be heard circling in the Sound Test
//                                    (half a turn a second)
//   tutorial.mp3                     a short arpeggio with a bass line (stereo, 44100 Hz)
// Usage: vn_make_sounds FOLDER
#include "synth.h"

#include <cstdio>
#include <string>

namespace {

constexpr double TEST_SOUND_SECONDS = 3.0;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string wav = folder + "/recharge_shield_untuned_on.wav";
    const std::string mp3 = folder + "/tutorial.mp3";
    if (!vn::tools::Write_Wav(wav, vn::tools::Rising_Tone(22050, TEST_SOUND_SECONDS), 22050, 1)) {
        std::fprintf(stderr, "cannot write %s\n", wav.c_str());
        return 1;
    }
    if (!vn::tools::Write_Mp3(mp3, vn::tools::Arpeggio(44100, 4.0), 44100)) {
        std::fprintf(stderr, "cannot write %s\n", mp3.c_str());
        return 1;
    }
    return 0;
}
