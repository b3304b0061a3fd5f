// MP3 decoding from memory and the stream path: the bytes are served through the file callbacks
// as a file named ".mp3" or ".wav" (content decides first), opened as a stream feed and read to
// the end, then read again after seeks back and into the middle. A window handed out must hold
// the frames it says, and never more than the data can decode to.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "mss/mp3.h"
#include "mss/mss.h"
#include "mss/sound_file.h"
#include "mss/stream_feed.h"

namespace {

// The one file the callbacks serve: the current input.
struct InputFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};
InputFile Input;

U32 Open_Input(const char*, uintptr_t* handle) {
    Input.position = 0;
    *handle = 1;
    return 1;
}
void Close_Input(uintptr_t) {}
S32 Seek_Input(uintptr_t, S32 offset, U32 origin) {
    const int64_t base = origin == AIL_FILE_SEEK_BEGIN ? 0
                         : origin == AIL_FILE_SEEK_END ? int64_t(Input.size)
                                                       : int64_t(Input.position);
    const int64_t target = base + offset;
    if (target < 0) {
        return -1;
    }
    Input.position = size_t(target);
    return S32(target);
}
U32 Read_Input(uintptr_t, void* buffer, U32 bytes) {
    if (Input.position >= Input.size) {
        return 0;
    }
    const size_t count = std::min<size_t>(bytes, Input.size - Input.position);
    std::memcpy(buffer, Input.data + Input.position, count);
    Input.position += count;
    return U32(count);
}

// Frames a decoder may make of the input: an MPEG frame of 1152 samples takes at least 24 bytes,
// an IMA ADPCM block two samples per byte; PCM fewer.
uint64_t Frame_Limit(size_t size) {
    return uint64_t(size) * 64 + 8192;
}

// Reads the feed from `first` to its end; the frames read.
uint64_t Read_From(vn::mss::PcmFeed& feed, uint64_t first, uint64_t limit) {
    uint64_t frame = first;
    for (;;) {
        uint64_t count = 0;
        const int16_t* frames = feed.Frames(frame, &count);
        if (count == 0) {
            return frame - first;
        }
        if (frames == nullptr) {
            __builtin_trap();
        }
        // Touch the first and last sample handed out.
        volatile int16_t edge = frames[0] + frames[count * feed.channels - 1];
        (void)edge;
        frame += count;
        if (frame - first > limit) {
            __builtin_trap(); // more frames than the bytes can hold
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed =
        (AIL_set_file_callbacks(Open_Input, Close_Input, Seek_Input, Read_Input), true);
    (void)installed;
    if (size > (1u << 20)) {
        return 0;
    }
    const uint64_t limit = Frame_Limit(size);

    std::vector<int16_t> pcm;
    int channels = 0;
    uint32_t rate = 0;
    if (vn::mss::Decode_Mp3(data, size, &pcm, &channels, &rate)) {
        if (channels <= 0 || pcm.size() % size_t(channels) != 0 ||
            pcm.size() / size_t(channels) > limit) {
            __builtin_trap();
        }
    }

    Input = InputFile{data, size, 0};
    const char* name = size % 2 == 0 ? "input.mp3" : "input.wav";
    const char* error = nullptr;
    std::unique_ptr<vn::mss::PcmFeed> feed = vn::mss::Open_Stream_Feed(name, &error);
    if (feed == nullptr) {
        return 0;
    }
    if (feed->channels <= 0 || feed->rate == 0) {
        __builtin_trap();
    }
    const uint64_t read = Read_From(*feed, 0, limit);
    Read_From(*feed, read / 2, limit);
    Read_From(*feed, 0, limit);
    return 0;
}
