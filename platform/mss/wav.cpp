/*
 * Parses a RIFF WAVE image held in memory and decodes its data to interleaved signed 16-bit
 * samples. Parse_Wav walks the chunks, fills a WavInfo from the first "fmt " chunk, checks it with
 * Check_Format and stops at the first "data" chunk. Decode_Wav_Data then converts PCM through
 * Pcm_To_S16, or decodes IMA ADPCM block by block through Ima_Decode_Block, sized by Ima_Frames.
 * Decode_Wav chains the two for a file held whole in memory.
 */
#include "mss/wav.h"

#include <algorithm>
#include <cstring>

#include "bytes/byte_order.h"

namespace vn::mss {

namespace {

using ByteOrder::Get_I16;
using ByteOrder::Get_U16;
using ByteOrder::Get_U32;

// Step sizes indexed by ImaState::index, which Step keeps within 0..88.
constexpr int STEP_TABLE[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Index change per 4-bit code; entries 8..15 repeat 0..7, so the sign bit has no effect on it.
constexpr int INDEX_TABLE[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ImaState {
    int predictor = 0;
    int index = 0;
    // Decodes one 4-bit code: diff starts at step/8 and adds step, step/2 and step/4 for bits 4, 2
    // and 1, and bit 8 negates it. For example, index 0 (step 7) with nibble 5 gives diff 0 + 7 +
    // 1 = 8 and moves the index to 4; the predictor is clamped to 16 bits.
    int16_t Step(int nibble) {
        int step = STEP_TABLE[index];
        int diff = step >> 3;
        if (nibble & 4) {
            diff += step;
        }
        if (nibble & 2) {
            diff += step >> 1;
        }
        if (nibble & 1) {
            diff += step >> 2;
        }
        predictor += (nibble & 8) ? -diff : diff;
        predictor = std::clamp(predictor, -32768, 32767);
        index = std::clamp(index + INDEX_TABLE[nibble & 15], 0, 88);
        return static_cast<int16_t>(predictor);
    }
};

// Accepts only mono or stereo, rates 1..384000, and formats 1 and 0x11. For IMA ADPCM it may fill
// in samples_per_block when the header gave none.
bool Check_Format(WavInfo* info) {
    if (info->channels < 1 || info->channels > 2 || info->rate == 0 || info->rate > 384000) {
        return false;
    }
    if (info->format == 1) {
        if (info->bits != 8 && info->bits != 16) {
            return false;
        }
        // A PCM block must be exactly one frame; for example, 16-bit stereo needs block_align 4.
        return info->block_align == info->channels * info->bits / 8;
    }
    if (info->format == 0x11) {
        if (info->bits != 4 || info->block_align <= 4 * info->channels) {
            return false;
        }
        // Stereo blocks hold whole 8-byte groups after the headers.
        if (info->channels == 2 && (info->block_align - 8) % 8 != 0) {
            return false;
        }
        // Each channel header holds one sample, and each remaining byte holds two nibbles shared
        // across the channels. For example, mono with block_align 256 gives (256 - 4) * 2 / 1 + 1
        // = 505.
        uint32_t expected = (info->block_align - 4u * info->channels) * 2u / info->channels + 1u;
        // A zero value is replaced by the derived one, so the check below passes unless expected
        // exceeds 65535.
        if (info->samples_per_block == 0) {
            info->samples_per_block = static_cast<uint16_t>(std::min<uint32_t>(expected, 65535));
        }
        return info->samples_per_block == expected;
    }
    return false;
}

} // namespace

// Counts whole blocks at per_block frames each, then a trailing partial block that holds at least
// its headers. That block adds one header frame plus two frames per byte in mono, or eight per
// whole 8-byte group in stereo. For example, mono with block_align 256 and 600 bytes gives 2 * 505
// + 1 + 84 * 2 = 1179.
uint32_t Ima_Frames(uint32_t bytes, uint16_t block_align, uint16_t channels) {
    if (channels < 1 || channels > 2 || block_align <= 4u * channels) {
        return 0;
    }
    uint64_t per_block = (block_align - 4u * channels) * 2u / channels + 1u;
    uint64_t frames = (bytes / block_align) * per_block;
    uint32_t rest = bytes % block_align;
    if (rest >= 4u * channels) {
        uint32_t body = rest - 4u * channels;
        frames += 1 + (channels == 1 ? body * 2u : (body / 8u) * 8u);
    }
    // Saturates at UINT32_MAX instead of wrapping.
    return static_cast<uint32_t>(std::min<uint64_t>(frames, UINT32_MAX));
}

bool Looks_Like_Wav(const uint8_t* data, size_t length) {
    return data != nullptr && length >= 12 && std::memcmp(data, "RIFF", 4) == 0 &&
           std::memcmp(data + 8, "WAVE", 4) == 0;
}

bool Parse_Wav(const uint8_t* data, size_t length, WavScope scope, WavInfo* info) {
    if (info == nullptr || !Looks_Like_Wav(data, length)) {
        return false;
    }
    // The walk ends at the RIFF size plus its 8-byte header or at the buffer's end, whichever is
    // smaller. It is computed in 64 bits so that a huge size cannot wrap.
    uint64_t end = std::min<uint64_t>(length, uint64_t{Get_U32(data + 4)} + 8);
    WavInfo found;
    bool have_format = false;
    uint64_t pos = 12;
    while (pos + 8 <= end) {
        const uint8_t* chunk = data + pos;
        uint32_t size = Get_U32(chunk + 4);
        uint64_t body = pos + 8;
        bool is_data = std::memcmp(chunk, "data", 4) == 0;
        if (is_data) {
            if (!have_format) {
                return false;
            }
            // A data chunk running past end is refused for Whole. For Header it is kept while its
            // end fits in 32 bits, so a stream keeps the declared length.
            if (body + size > end && (scope == WavScope::Whole || body + size > UINT32_MAX)) {
                return false;
            }
            found.data_offset = static_cast<uint32_t>(body);
            found.data_length = size;
            if (found.format == 1) {
                // Counts only whole frames, so a trailing partial frame is dropped.
                found.frames = size / found.block_align;
            } else {
                found.frames = Ima_Frames(size, found.block_align, found.channels);
            }
            *info = found;
            return true;
        }
        if (body + size > end) {
            return false;
        }
        // Only the first "fmt " chunk is read, and later ones are skipped like any other chunk.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !have_format) {
            if (size < 16) {
                return false;
            }
            const uint8_t* f = data + body;
            found.format = Get_U16(f);
            found.channels = Get_U16(f + 2);
            found.rate = Get_U32(f + 4);
            found.block_align = Get_U16(f + 12);
            found.bits = Get_U16(f + 14);
            // samples_per_block is read only when the extra-data size at offset 16 is at least 2.
            // Otherwise it stays 0 and Check_Format derives it.
            if (found.format == 0x11 && size >= 20 && Get_U16(f + 16) >= 2) {
                found.samples_per_block = Get_U16(f + 18);
            }
            if (!Check_Format(&found)) {
                return false;
            }
            have_format = true;
        }
        // Chunk bodies are padded to an even length.
        pos = body + size + (size & 1u);
    }
    return false;
}

// Each channel's 4-byte header gives the first frame: a little-endian predictor and a step index
// capped at 88, with the fourth byte unused. Mono then decodes the low nibble before the high one.
// Stereo takes 8-byte groups of 4 left bytes then 4 right bytes, 8 frames each, and a leftover
// under 8 bytes is skipped. Output stops at max_frames.
size_t Ima_Decode_Block(const uint8_t* block, size_t bytes, int channels, int16_t* out,
                        size_t max_frames) {
    if (channels < 1 || channels > 2 || bytes < 4u * channels || max_frames == 0) {
        return 0;
    }
    ImaState state[2];
    for (int c = 0; c < channels; ++c) {
        state[c].predictor = Get_I16(block + 4 * c);
        state[c].index = std::min<int>(block[4 * c + 2], 88);
        out[c] = static_cast<int16_t>(state[c].predictor);
    }
    size_t frames = 1;
    const uint8_t* p = block + 4 * channels;
    size_t left = bytes - 4u * channels;
    if (channels == 1) {
        for (; left > 0 && frames < max_frames; --left, ++p) {
            out[frames++] = state[0].Step(*p & 15);
            if (frames < max_frames) {
                out[frames++] = state[0].Step(*p >> 4);
            }
        }
        return frames;
    }
    // Stereo: groups of 4 bytes (8 samples) per channel, left then right.
    while (left >= 8 && frames < max_frames) {
        size_t count = std::min<size_t>(8, max_frames - frames);
        for (int c = 0; c < 2; ++c) {
            for (size_t i = 0; i < 8; ++i) {
                int nibble = (p[c * 4 + i / 2] >> ((i & 1) * 4)) & 15;
                int16_t value = state[c].Step(nibble);
                // Every nibble of the group is still stepped, but frames past count are not
                // stored.
                if (i < count) {
                    out[(frames + i) * 2 + c] = value;
                }
            }
        }
        frames += count;
        p += 8;
        left -= 8;
    }
    return frames;
}

// 8-bit samples are unsigned with 128 as silence and are moved into the high byte, so 0 becomes
// -32768 and 255 becomes 32512.
void Pcm_To_S16(const uint8_t* data, size_t samples, int bits, int16_t* out) {
    if (bits == 8) {
        for (size_t i = 0; i < samples; ++i) {
            out[i] = static_cast<int16_t>((data[i] - 128) << 8);
        }
    } else {
        for (size_t i = 0; i < samples; ++i) {
            out[i] = Get_I16(data + 2 * i);
        }
    }
}

// Replaces out's contents. PCM keeps the smaller of info.frames and the whole frames that fit in
// bytes. IMA sizes out with Ima_Frames, decodes each block into it (the last one possibly short)
// and trims out to the frames written. Any other format answers false with out empty.
bool Decode_Wav_Data(const uint8_t* data, size_t bytes, const WavInfo& info,
                     std::vector<int16_t>* out) {
    out->clear();
    const size_t channels = info.channels;
    if (info.format == 1) {
        size_t frames = std::min<size_t>(info.frames, bytes / info.block_align);
        out->resize(frames * channels);
        Pcm_To_S16(data, out->size(), info.bits, out->data());
        return true;
    }
    if (info.format == 0x11) {
        out->resize(size_t{Ima_Frames(static_cast<uint32_t>(std::min<size_t>(bytes, UINT32_MAX)),
                                      info.block_align, info.channels)} *
                    channels);
        size_t written = 0;
        const size_t total = out->size() / channels;
        for (size_t pos = 0; pos < bytes && written < total; pos += info.block_align) {
            size_t size = std::min<size_t>(info.block_align, bytes - pos);
            written += Ima_Decode_Block(data + pos, size, info.channels,
                                        out->data() + written * channels, total - written);
        }
        out->resize(written * channels);
        return true;
    }
    return false;
}

// The Whole parse ensures data_offset plus data_length lies inside the buffer.
bool Decode_Wav(const uint8_t* data, size_t length, WavInfo* info, std::vector<int16_t>* out) {
    if (!Parse_Wav(data, length, WavScope::Whole, info)) {
        return false;
    }
    return Decode_Wav_Data(data + info->data_offset, info->data_length, *info, out);
}

} // namespace vn::mss
