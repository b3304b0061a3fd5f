/*
 * Builds WAV files in memory for the decoder tests. Sine makes interleaved 16-bit samples, Pcm_Wav
 * stores them as 8- or 16-bit PCM, and Adpcm_Wav compresses them block by block with ImaEncoder;
 * both hand their fmt and data bodies to Riff. Every file has the same layout, a RIFF header, one
 * fmt chunk and one data chunk with nothing between, which the parser tests rely on when they
 * patch bytes at fixed offsets.
 */
#pragma once
// WAV files made in the tests: PCM 8/16-bit and IMA ADPCM, mono or stereo.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_bytes.h"

namespace vn::test {

// A sine of `hertz` (0 gives a constant), `frames` long, interleaved `channels`, peak `amplitude`.
inline std::vector<int16_t> Sine(double hertz, uint32_t rate, uint32_t frames, int channels,
                                 double amplitude = 16000) {
    // size_t{frames} widens before the multiply, so frames times channels cannot wrap in 32 bits.
    std::vector<int16_t> pcm(size_t{frames} * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        // Every channel of a frame gets the same value; with hertz 0 every sample is the rounded
        // amplitude.
        double v = hertz > 0 ? amplitude * std::sin(2 * M_PI * hertz * i / rate) : amplitude;
        for (int c = 0; c < channels; ++c) {
            pcm[size_t{i} * channels + c] = static_cast<int16_t>(std::lround(v));
        }
    }
    return pcm;
}

// The RIFF size counts everything after its own field, pad byte included, while the data size
// leaves the pad out: a 16-byte fmt and 32-byte data give a RIFF size of 68 and a 76-byte file.
inline std::string Riff(const std::string& fmt, const std::string& data) {
    std::string body = "WAVE";
    body += "fmt ";
    test_bytes::Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    body += "data";
    test_bytes::Put32(body, static_cast<uint32_t>(data.size()));
    body += data;
    if (data.size() & 1) {
        body.push_back(0);
    }
    std::string out = "RIFF";
    test_bytes::Put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

// Byte rate and block align follow from channels and bits, so 22050 Hz stereo 16-bit gives 88200
// and 4. With bits 8 each sample keeps its top byte moved into the unsigned range by adding 128,
// so -32768 becomes 0 and 0 becomes 128; any other bits value writes 16-bit samples.
inline std::string Pcm_Wav(const std::vector<int16_t>& pcm, uint32_t rate, int channels, int bits) {
    std::string fmt;
    test_bytes::Put16(fmt, 1);
    test_bytes::Put16(fmt, channels);
    test_bytes::Put32(fmt, rate);
    test_bytes::Put32(fmt, rate * channels * bits / 8);
    test_bytes::Put16(fmt, channels * bits / 8);
    test_bytes::Put16(fmt, bits);
    std::string data;
    for (int16_t s : pcm) {
        if (bits == 8) {
            data.push_back(static_cast<char>((s >> 8) + 128));
        } else {
            test_bytes::Put16(data, static_cast<uint16_t>(s));
        }
    }
    return Riff(fmt, data);
}

// IMA ADPCM encoder (the standard step and index tables).
class ImaEncoder {
public:
    // Quantizes the gap between sample and predictor into a nibble. Bit 3 is the sign, and bits 2
    // to 0 record whether the gap reaches step, step/2 and step/4. Delta rebuilds what a decoder
    // adds, starting from step/8, so predictor follows the decoded signal. From index 0 (step 7),
    // predictor 0 and sample 20 the result is nibble 7 and delta 0+7+3+1 = 11, leaving predictor
    // 11 and index 8.
    uint8_t Encode(int sample) {
        static const int steps[89] = {
            7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,
            23,    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,
            73,    80,    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,
            230,   253,   279,   307,   337,   371,   408,   449,   494,   544,   598,   658,
            724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
            2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,
            7132,  7845,  8630,  9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350,
            22385, 24623, 27086, 29794, 32767};
        static const int indexes[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
        int step = steps[index];
        int diff = sample - predictor;
        uint8_t nibble = 0;
        if (diff < 0) {
            nibble = 8;
            diff = -diff;
        }
        int delta = step >> 3;
        if (diff >= step) {
            nibble |= 4;
            diff -= step;
            delta += step;
        }
        if (diff >= step >> 1) {
            nibble |= 2;
            diff -= step >> 1;
            delta += step >> 1;
        }
        if (diff >= step >> 2) {
            nibble |= 1;
            delta += step >> 2;
        }
        predictor += (nibble & 8) ? -delta : delta;
        // Keeps the predictor in the 16-bit range and the index inside the 89-entry step table.
        predictor = std::max(-32768, std::min(32767, predictor));
        index = std::max(0, std::min(88, index + indexes[nibble]));
        return nibble;
    }
    // Public so Adpcm_Wav can reset predictor at each block start, while index carries on from
    // block to block.
    int predictor = 0;
    int index = 0;
};

// IMA ADPCM WAV with `align`-byte blocks.
inline std::string Adpcm_Wav(const std::vector<int16_t>& pcm, uint32_t rate, int channels,
                             uint16_t align = 256) {
    // Each channel's 4-byte header holds one sample, and the rest of the block holds two samples
    // per byte shared among the channels. A 256-byte block gives 505 mono frames or 249 stereo
    // frames.
    const uint32_t per_block = (align - 4 * channels) * 2 / channels + 1;
    const size_t frames = pcm.size() / channels;
    std::string data;
    ImaEncoder enc[2];
    for (size_t first = 0; first < frames; first += per_block) {
        std::string block;
        for (int c = 0; c < channels; ++c) {
            int s = pcm[first * channels + c];
            enc[c].predictor = s;
            test_bytes::Put16(block, static_cast<uint16_t>(s));
            block.push_back(static_cast<char>(enc[c].index));
            block.push_back(0);
        }
        // Frames past the end encode as 0, so the last block is filled.
        auto at = [&](size_t frame, int c) {
            return frame < frames ? pcm[frame * channels + c] : 0;
        };
        if (channels == 1) {
            for (uint32_t i = 1; i < per_block; i += 2) {
                uint8_t lo = enc[0].Encode(at(first + i, 0));
                uint8_t hi = enc[0].Encode(at(first + i + 1, 0));
                block.push_back(static_cast<char>(lo | (hi << 4)));
            }
        } else {
            // Stereo takes eight samples per channel at a time, four bytes for the first channel,
            // then four for the second; 248 data bytes make 31 such groups.
            for (uint32_t i = 1; i < per_block; i += 8) {
                for (int c = 0; c < 2; ++c) {
                    for (int k = 0; k < 8; k += 2) {
                        uint8_t lo = enc[c].Encode(at(first + i + k, c));
                        uint8_t hi = enc[c].Encode(at(first + i + k + 1, c));
                        block.push_back(static_cast<char>(lo | (hi << 4)));
                    }
                }
            }
        }
        // With 256-byte blocks both branches already fill the block exactly; resize sets the
        // length for other sizes.
        block.resize(align, 0);
        data += block;
    }
    std::string fmt;
    test_bytes::Put16(fmt, 0x11);
    test_bytes::Put16(fmt, channels);
    test_bytes::Put32(fmt, rate);
    // Whole bytes per second: 22050 Hz mono with 505-frame blocks gives 22050*256/505 = 11177.
    test_bytes::Put32(fmt, rate * align / per_block);
    test_bytes::Put16(fmt, align);
    // Four bits per sample, then two bytes of extra format data holding the frames per block. The
    // fmt body is 20 bytes, so the data starts at byte 48.
    test_bytes::Put16(fmt, 4);
    test_bytes::Put16(fmt, 2);
    test_bytes::Put16(fmt, per_block);
    return Riff(fmt, data);
}

} // namespace vn::test
