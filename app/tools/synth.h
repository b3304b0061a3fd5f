#pragma once
// Sound synthesis and file writers for the build's data generator.

#include <cstdint>
#include <string>
#include <vector>

namespace vn::tools {

// Mono samples of a tone gliding from 300 Hz to 1200 Hz with a short attack and a fade-out.
std::vector<int16_t> Rising_Tone(int rate, double seconds);
// Interleaved stereo samples of a looping arpeggio (A minor, C major) over a bass note.
std::vector<int16_t> Arpeggio(int rate, double seconds);

// A RIFF/WAVE file of 16-bit PCM, written field by field, little-endian.
bool Write_Wav(const std::string& path, const std::vector<int16_t>& samples, int rate,
               int channels);
// An MP3 file (128 kbit/s) of interleaved stereo samples, encoded with LAME.
bool Write_Mp3(const std::string& path, const std::vector<int16_t>& stereo, int rate);

} // namespace vn::tools
