/*
 * Encodes interleaved 16-bit stereo samples to an MP3 file using the LAME library, at a constant
 * 128 kbps without a VBR tag. It encodes the whole input in one call, then flushes the encoder's
 * remaining frames. It returns false if any setup, encode, write or close fails.
 */
#include "synth.h"

#include <cstdio>
#include <lame/lame.h>

namespace vn::tools {

bool Write_Mp3(const std::string& path, const std::vector<int16_t>& stereo, int rate) {
    lame_t encoder = lame_init();
    if (encoder == nullptr) {
        return false;
    }
    lame_set_in_samplerate(encoder, rate);
    lame_set_out_samplerate(encoder, rate);
    lame_set_num_channels(encoder, 2);
    lame_set_brate(encoder, 128);
    lame_set_quality(encoder, 5);
    lame_set_bWriteVbrTag(encoder, 0);
    if (lame_init_params(encoder) < 0) {
        lame_close(encoder);
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        lame_close(encoder);
        return false;
    }
    // A frame is one left and right pair, so 88200 samples give 44100 frames.
    const int frames = static_cast<int>(stereo.size() / 2);
    // The buffer holds 1.25 times the frame count plus 7200 bytes; 44100 frames give 62325 bytes.
    // The flush reuses the same buffer.
    std::vector<unsigned char> buffer(static_cast<size_t>(1.25 * frames + 7200));
    bool ok = true;
    // The const_cast only satisfies the encoder's non-const parameter.
    int written = lame_encode_buffer_interleaved(encoder, const_cast<short*>(stereo.data()), frames,
                                                 buffer.data(), static_cast<int>(buffer.size()));
    ok = written >= 0 && std::fwrite(buffer.data(), 1, static_cast<size_t>(written), file) ==
                             static_cast<size_t>(written);
    if (ok) {
        // The flush runs only when the main encode and its write succeeded.
        written = lame_encode_flush(encoder, buffer.data(), static_cast<int>(buffer.size()));
        ok = written >= 0 && std::fwrite(buffer.data(), 1, static_cast<size_t>(written), file) ==
                                 static_cast<size_t>(written);
    }
    lame_close(encoder);
    // The file is always closed, and a failed close also makes the result false.
    return std::fclose(file) == 0 && ok;
}

} // namespace vn::tools
