#pragma once
// The one rule that picks a sound file's decoder, and whole-file decoding by it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vn::mss {

enum class SoundCodec {
    Unknown,
    Wav, // RIFF WAVE: PCM or IMA ADPCM
    Mp3, // MPEG audio through libmpg123
};

// Bytes of a file's start that Choose_Codec looks at.
constexpr size_t CODEC_HEAD_BYTES = 12;

// By content first: a RIFF/WAVE header is a WAV, an ID3 tag or an MPEG frame header is an MP3.
// When the content says neither, the name's extension (".wav", ".mp3") decides; anything else is
// Unknown.
SoundCodec Choose_Codec(const uint8_t* head, size_t length, const char* name);

struct DecodedSound {
    int channels = 0;
    uint32_t rate = 0;
    std::vector<int16_t> pcm; // interleaved frames
};

// Decodes a whole file in memory with the codec Choose_Codec picks. False (and nothing decoded)
// for an unknown, damaged or empty file.
bool Decode_Sound(const uint8_t* data, size_t length, const char* name, DecodedSound* out);

} // namespace vn::mss
