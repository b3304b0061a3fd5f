#pragma once
// MPEG audio decoding through libmpg123, from memory or from a reader of our own.

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

struct mpg123_handle_struct;

namespace vn::mss {

// Byte source the decoder pulls from (seek answers the new position or -1).
class ByteReader {
public:
    virtual ~ByteReader() = default;
    virtual ssize_t Read(void* buffer, size_t bytes) = 0;
    virtual off_t Seek(off_t offset, int whence) = 0;
};

class Mp3Decoder {
public:
    Mp3Decoder() = default;
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // The reader must outlive the decoder. Output is signed 16-bit at the file's rate.
    bool Open(ByteReader* reader);
    int Channels() const { return channels_; }
    uint32_t Rate() const { return rate_; }
    // Frames in the file (after a scan), or 0 when unknown.
    uint64_t Length() const { return length_; }
    bool Seek(uint64_t frame);
    // Frames decoded into `out` (interleaved); 0 at the end or on an error.
    size_t Read(int16_t* out, size_t frames);

private:
    mpg123_handle_struct* handle_ = nullptr;
    int channels_ = 0;
    uint32_t rate_ = 0;
    uint64_t length_ = 0;
};

// True when the bytes start like MPEG audio: an ID3v2 tag or a valid frame header.
bool Looks_Like_Mp3(const uint8_t* data, size_t length);

// Decodes a whole MP3 in memory.
bool Decode_Mp3(const uint8_t* data, size_t length, std::vector<int16_t>* out, int* channels,
                uint32_t* rate);

} // namespace vn::mss
