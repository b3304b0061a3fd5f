/*
 * Decodes MPEG audio to interleaved signed 16-bit PCM through libmpg123. The two free functions
 * adapt a ByteReader to libmpg123's replaced-reader calls, and MemoryReader is a ByteReader over a
 * caller-owned buffer. Mp3Decoder::Open must succeed before Seek or Read do anything. Decode_Mp3
 * ties these together: it opens a decoder on a MemoryReader and reads 4096-frame blocks until Read
 * answers 0. Looks_Like_Mp3 judges only the first bytes.
 */
#include "mss/mp3.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mpg123.h>

namespace vn::mss {

namespace {

// libmpg123 hands back the pointer given to mpg123_open_handle, which Open sets to the ByteReader,
// so the cast recovers it.
ssize_t Reader_Read(void* handle, void* buffer, size_t bytes) {
    return static_cast<ByteReader*>(handle)->Read(buffer, bytes);
}
off_t Reader_Seek(void* handle, off_t offset, int whence) {
    return static_cast<ByteReader*>(handle)->Seek(offset, whence);
}

class MemoryReader : public ByteReader {
public:
    MemoryReader(const uint8_t* data, size_t length) : data_(data), length_(length) {}
    ssize_t Read(void* buffer, size_t bytes) override {
        // Seek keeps pos_ within 0..length_, so the subtraction cannot wrap. At the end, count is
        // 0, which the decoder reads as end of data.
        size_t count = std::min(bytes, length_ - pos_);
        std::memcpy(buffer, data_ + pos_, count);
        pos_ += count;
        return static_cast<ssize_t>(count);
    }
    off_t Seek(off_t offset, int whence) override {
        // Any whence other than SEEK_SET or SEEK_CUR counts from the end. Example: length 100,
        // SEEK_END with offset -10 gives 90.
        off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(pos_) : off_t(length_);
        off_t target = base + offset;
        // Seeking to exactly length_ is allowed. Anything outside answers -1 and leaves pos_
        // unchanged.
        if (target < 0 || target > off_t(length_)) {
            return -1;
        }
        pos_ = static_cast<size_t>(target);
        return target;
    }

private:
    const uint8_t* data_;
    size_t length_;
    size_t pos_ = 0;
};

bool Library_Ready() {
    // The function-local static runs mpg123_init once, on first use, and a failure stays for the
    // whole process.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

} // namespace

Mp3Decoder::~Mp3Decoder() {
    if (handle_ != nullptr) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

bool Mp3Decoder::Open(ByteReader* reader) {
    // A decoder opens only once. A second call fails and keeps the first handle.
    if (!Library_Ready() || handle_ != nullptr) {
        return false;
    }
    int error = 0;
    handle_ = mpg123_new(nullptr, &error);
    // After this point failures leave handle_ set, so the destructor frees it and a retry of Open
    // is refused.
    if (handle_ == nullptr) {
        return false;
    }
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // All formats are cleared, then every supported rate is allowed in mono or stereo at signed
    // 16-bit only, so decoded bytes always match int16_t.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) {
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    // The null cleanup callback means the decoder never frees the reader; the caller owns it.
    if (mpg123_replace_reader_handle(handle_, Reader_Read, Reader_Seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle_, reader) != MPG123_OK) {
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Channel counts outside 1..2 are refused, since Read's frame arithmetic assumes interleaved
    // 16-bit.
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels < 1 || channels > 2) {
        return false;
    }
    rate_ = static_cast<uint32_t>(rate);
    channels_ = channels;
    // Scanning reads the whole stream for an exact length and moves the position, hence the seek
    // back to 0. If the scan fails, length_ stays 0 (unknown).
    if (mpg123_scan(handle_) == MPG123_OK) {
        off_t length = mpg123_length(handle_);
        length_ = length > 0 ? static_cast<uint64_t>(length) : 0;
    }
    mpg123_seek(handle_, 0, SEEK_SET);
    return true;
}

bool Mp3Decoder::Seek(uint64_t frame) {
    if (handle_ == nullptr) {
        return false;
    }
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

size_t Mp3Decoder::Read(int16_t* out, size_t frames) {
    if (handle_ == nullptr || channels_ == 0) {
        return 0;
    }
    // Example: 4096 stereo frames ask for 4096 * 2 * 2 = 16384 bytes.
    size_t wanted = frames * channels_ * sizeof(int16_t);
    size_t got = 0;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
    while (got < wanted) {
        size_t done = 0;
        int result = mpg123_read(handle_, bytes + got, wanted - got, &done);
        got += done;
        // Bytes delivered with a format notice are already counted, so reading simply continues.
        if (result == MPG123_NEW_FORMAT) {
            continue;
        }
        // End of stream, an error, or no progress stops the loop, and whatever was decoded is
        // still returned.
        if (result != MPG123_OK || done == 0) {
            break;
        }
    }
    // Integer division drops a trailing partial frame.
    return got / (channels_ * sizeof(int16_t));
}

bool Looks_Like_Mp3(const uint8_t* data, size_t length) {
    if (data == nullptr || length < 3) {
        return false;
    }
    // An ID3v2 tag is accepted without looking at what follows it.
    if (std::memcmp(data, "ID3", 3) == 0) {
        return true;
    }
    // A frame header: the sync bits, then a version, layer, bit rate and sample rate that exist.
    if (length < 4 || data[0] != 0xFF || (data[1] & 0xE0) != 0xE0) {
        return false;
    }
    // The reserved version (1), reserved layer (0), bad bit-rate index (15) and reserved rate (3)
    // are refused. Example: FF FB 90 gives version 3, layer 1, bit rate 9, rate 0, so true.
    const int version = (data[1] >> 3) & 3;
    const int layer = (data[1] >> 1) & 3;
    const int bitrate = data[2] >> 4;
    const int sample_rate = (data[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 15 && sample_rate != 3;
}

bool Decode_Mp3(const uint8_t* data, size_t length, std::vector<int16_t>* out, int* channels,
                uint32_t* rate) {
    // Cleared first so every failure leaves out empty.
    out->clear();
    if (data == nullptr || length == 0) {
        return false;
    }
    MemoryReader reader(data, length);
    Mp3Decoder decoder;
    if (!decoder.Open(&reader)) {
        return false;
    }
    *channels = decoder.Channels();
    *rate = decoder.Rate();
    // 4096 frames of up to two channels; mono uses half.
    std::vector<int16_t> block(4096 * 2);
    for (;;) {
        size_t frames = decoder.Read(block.data(), 4096);
        if (frames == 0) {
            break;
        }
        out->insert(out->end(), block.begin(), block.begin() + frames * *channels);
    }
    // An open file that decodes nothing answers false, though channels and rate were already
    // written.
    return !out->empty();
}

} // namespace vn::mss
