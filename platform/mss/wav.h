#pragma once
// RIFF WAVE parsing and decoding (PCM 8/16-bit, IMA ADPCM) from memory, every length checked.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vn::mss {

struct WavInfo {
    uint16_t format = 0; // 1 PCM, 0x11 IMA ADPCM
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0; // 8 or 16; 4 for IMA ADPCM
    uint16_t block_align = 0;
    uint16_t samples_per_block = 0; // IMA ADPCM only
    uint32_t data_offset = 0;       // from the start of the file
    uint32_t data_length = 0;       // as declared by the data chunk
    uint32_t frames = 0;            // frames in data_length
};

enum class WavScope {
    Whole,  // the data chunk must lie inside the buffer
    Header, // only the chunk headers need to; the data may run past the end (a stream's header)
};

// True when the bytes start with a RIFF/WAVE header.
bool Looks_Like_Wav(const uint8_t* data, size_t length);

// True for a well-formed PCM or IMA ADPCM file; anything else (truncated chunks, zero or
// inconsistent fields, missing "fmt " or "data") is refused.
bool Parse_Wav(const uint8_t* data, size_t length, WavScope scope, WavInfo* info);

// Frames that `bytes` of IMA ADPCM data hold (whole blocks plus a partial last block).
uint32_t Ima_Frames(uint32_t bytes, uint16_t block_align, uint16_t channels);

// Decodes one IMA ADPCM block (possibly short) to interleaved 16-bit frames; answers the frames
// written (at most `max_frames`).
size_t Ima_Decode_Block(const uint8_t* block, size_t bytes, int channels, int16_t* out,
                        size_t max_frames);

// Converts `samples` PCM samples (8-bit unsigned or 16-bit little-endian) to signed 16-bit.
void Pcm_To_S16(const uint8_t* data, size_t samples, int bits, int16_t* out);

// Decodes `frames` frames of PCM or IMA ADPCM data to interleaved signed 16-bit samples.
bool Decode_Wav_Data(const uint8_t* data, size_t bytes, const WavInfo& info,
                     std::vector<int16_t>* out);

// Parse_Wav (whole) plus Decode_Wav_Data.
bool Decode_Wav(const uint8_t* data, size_t length, WavInfo* info, std::vector<int16_t>* out);

} // namespace vn::mss
