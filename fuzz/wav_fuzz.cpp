// WAV parsing and decoding from memory: whole files, stream headers, the info call and the
// choice of decoder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mss/mss.h"
#include "mss/sound_file.h"
#include "mss/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vn::mss::WavInfo info;
    std::vector<int16_t> pcm;
    if (vn::mss::Decode_Wav(data, size, &info, &pcm)) {
        if (pcm.size() > size_t{info.frames} * info.channels) {
            __builtin_trap();
        }
    }
    vn::mss::Parse_Wav(data, size, vn::mss::WavScope::Header, &info);
    AILSOUNDINFO ail;
    AIL_WAV_info(data, static_cast<U32>(size), &ail);
    if (vn::mss::Choose_Codec(data, size, "x.mp3") == vn::mss::SoundCodec::Wav &&
        !vn::mss::Looks_Like_Wav(data, size)) {
        __builtin_trap();
    }
    return 0;
}
