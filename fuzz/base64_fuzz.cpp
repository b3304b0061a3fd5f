// Decodes outside bytes as Base64 text, directly and through the decoding stream links, and
// checks that nothing is written past the destination.
#include "foundation/streams/base64.h"
#include "foundation/streams/pull_stream.h"
#include "foundation/streams/push_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) {
        return 0;
    }
    const auto* text = reinterpret_cast<const char*>(data);
    const int32_t length = static_cast<int32_t>(size);
    const int32_t room = static_cast<int32_t>(size % 97) + 1;
    std::vector<unsigned char> out(static_cast<size_t>(room) + 8, 0xCD);
    const int32_t written = Decode_Base64(text, length, out.data(), room);
    if (written < 0 || written > room || out[static_cast<size_t>(room)] != 0xCD) {
        std::abort();
    }

    // Push chain split at an arbitrary point.
    std::vector<unsigned char> pushed(static_cast<size_t>(room));
    MemoryPushStreamClass memory(pushed.data(), room);
    Base64PushStreamClass decoder(Base64PushStreamClass::DECODE);
    decoder.Set_Target(&memory);
    const int32_t split = static_cast<int32_t>(data[0]) % length;
    decoder.Write(text, split);
    decoder.Write(text + split, length - split);
    decoder.Flush();

    // Pull chain in both directions.
    MemoryPullStreamClass source(data, length);
    Base64PullStreamClass puller(Base64PullStreamClass::DECODE);
    puller.Set_Source(&source);
    unsigned char chunk[7];
    while (puller.Read(chunk, sizeof chunk) > 0) {
    }
    MemoryPullStreamClass plain(data, length);
    Base64PullStreamClass encoder(Base64PullStreamClass::ENCODE);
    encoder.Set_Source(&plain);
    std::vector<char> coded;
    char piece[70];
    for (int32_t n; (n = encoder.Read(piece, sizeof piece)) > 0;) {
        coded.insert(coded.end(), piece, piece + n);
    }
    // Encoding then decoding gives the bytes back.
    std::vector<unsigned char> back(size);
    if (Decode_Base64(coded.data(), static_cast<int32_t>(coded.size()), back.data(), length) !=
            length ||
        std::memcmp(back.data(), data, size) != 0) {
        std::abort();
    }
    return 0;
}
