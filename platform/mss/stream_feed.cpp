/*
 * Opens a stream's file through the installed callbacks or from disk, picks a WAV or MP3 decoder
 * from its first bytes and name, and wraps both in a StreamFeed. The feed decodes a window of
 * frames ahead of the read point. Frames reuses the window when it covers the asked frame, slides
 * and tops it up when it holds it, and seeks the decoder and refills it otherwise. Decoders keep a
 * raw pointer to the file, and StreamFeed declares the decoder after the file, so the decoder is
 * destroyed first.
 */
#include "mss/stream_feed.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "mss/mp3.h"
#include "mss/sound_file.h"
#include "mss/wav.h"
#include "win32/files/regular_file.h"

namespace vn::mss {

namespace {

// A file opened through the installed callbacks, or straight from disk when none are installed.
class StreamFile : public ByteReader {
public:
    ~StreamFile() override { Close(); }

    bool Open(const char* name) {
        State& st = St();
        // The callbacks are captured when the file opens, so changing them later does not affect a
        // file already open. A zero from file_open means failure.
        if (st.file_open != nullptr) {
            close_ = st.file_close;
            seek_ = st.file_seek;
            read_ = st.file_read;
            uintptr_t handle = 0;
            if (st.file_open(name, &handle) == 0) {
                return false;
            }
            handle_ = handle;
            open_ = true;
            return true;
        }
        file_ = win32::Open_Regular_Stream(name);
        open_ = file_ != nullptr;
        return open_;
    }

    // open_ makes closing idempotent, so the destructor can call it after an explicit Close.
    void Close() {
        if (!open_) {
            return;
        }
        open_ = false;
        if (file_ != nullptr) {
            std::fclose(file_);
            file_ = nullptr;
        } else if (close_ != nullptr) {
            close_(handle_);
        }
    }

    ssize_t Read(void* buffer, size_t bytes) override {
        if (!open_) {
            return -1;
        }
        if (file_ != nullptr) {
            return static_cast<ssize_t>(std::fread(buffer, 1, bytes, file_));
        }
        if (read_ == nullptr) {
            return -1;
        }
        size_t total = 0;
        while (total < bytes) {
            // With callbacks, reads go in parts of at most 2^30 bytes so each size fits a U32. A
            // short part ends the loop, and the count is capped at the size asked for.
            U32 part = static_cast<U32>(std::min<size_t>(bytes - total, 1u << 30));
            U32 got = read_(handle_, static_cast<char*>(buffer) + total, part);
            total += std::min(got, part);
            if (got < part) {
                break;
            }
        }
        return static_cast<ssize_t>(total);
    }

    off_t Seek(off_t offset, int whence) override {
        if (!open_) {
            return -1;
        }
        if (file_ != nullptr) {
            if (std::fseek(file_, offset, whence) != 0) {
                return -1;
            }
            return std::ftell(file_);
        }
        // Offsets that do not fit the callback's S32 are refused. Any other whence counts as
        // current-position, and the callback's return value is passed back as the new position.
        if (seek_ == nullptr || offset < INT32_MIN || offset > INT32_MAX) {
            return -1;
        }
        U32 origin = whence == SEEK_SET   ? AIL_FILE_SEEK_BEGIN
                     : whence == SEEK_END ? AIL_FILE_SEEK_END
                                          : AIL_FILE_SEEK_CURRENT;
        return seek_(handle_, static_cast<S32>(offset), origin);
    }

private:
    bool open_ = false;
    FILE* file_ = nullptr;
    uintptr_t handle_ = 0;
    AIL_file_close_callback close_ = nullptr;
    AIL_file_seek_callback seek_ = nullptr;
    AIL_file_read_callback read_ = nullptr;
};

class StreamDecoder {
public:
    virtual ~StreamDecoder() = default;
    int channels = 0;
    uint32_t rate = 0;
    uint64_t total = 0;
    virtual bool Open() = 0;
    virtual bool Seek(uint64_t frame) = 0;
    virtual size_t Read(int16_t* out, size_t frames) = 0;
};

class WavStreamDecoder : public StreamDecoder {
public:
    explicit WavStreamDecoder(StreamFile* file) : file_(file) {}

    // Finds the size by seeking to the end, then parses the header from at most the first 64 KiB.
    bool Open() override {
        off_t size = file_->Seek(0, SEEK_END);
        if (size <= 0 || file_->Seek(0, SEEK_SET) != 0) {
            return false;
        }
        std::vector<uint8_t> header(static_cast<size_t>(std::min<off_t>(size, 65536)));
        if (file_->Read(header.data(), header.size()) != static_cast<ssize_t>(header.size())) {
            return false;
        }
        if (!Parse_Wav(header.data(), header.size(), WavScope::Header, &info_)) {
            return false;
        }
        if (info_.data_offset > size) {
            return false;
        }
        // Usable data is the smaller of the declared data length and the bytes actually after the
        // data offset, so truncated files still play what they hold.
        available_ = static_cast<uint32_t>(
            std::min<uint64_t>(info_.data_length, static_cast<uint64_t>(size) - info_.data_offset));
        channels = info_.channels;
        rate = info_.rate;
        // For format 1 (PCM), frames are bytes divided by block_align: 176400 bytes at block_align
        // 4 give 44100 frames. Other formats count IMA frames. Seek(0) then positions the file at
        // frame 0.
        total = info_.format == 1 ? available_ / info_.block_align
                                  : Ima_Frames(available_, info_.block_align, info_.channels);
        return total > 0 && Seek(0);
    }

    bool Seek(uint64_t frame) override {
        if (frame > total) {
            return false;
        }
        frame_ = frame;
        block_.clear();
        block_pos_ = 0;
        // PCM seeks straight to the frame's byte position.
        if (info_.format == 1) {
            return file_->Seek(info_.data_offset + frame * info_.block_align, SEEK_SET) >= 0;
        }
        // IMA decodes the block holding the frame and starts inside it. With 505 samples per
        // block, frame 1200 is block 2, position 190.
        uint64_t block = frame / info_.samples_per_block;
        next_block_ = block;
        if (!Load_Block()) {
            // A failed load counts as success only when seeking to the very end.
            return frame == total;
        }
        block_pos_ = frame % info_.samples_per_block;
        return true;
    }

    size_t Read(int16_t* out, size_t frames) override {
        // Never reads past total.
        frames = std::min<uint64_t>(frames, total - frame_);
        size_t done = 0;
        if (info_.format == 1) {
            raw_.resize(frames * info_.block_align);
            ssize_t got = file_->Read(raw_.data(), raw_.size());
            // Only whole frames count, so a trailing partial frame is dropped.
            done = got > 0 ? static_cast<size_t>(got) / info_.block_align : 0;
            Pcm_To_S16(raw_.data(), done * channels, info_.bits, out);
        } else {
            while (done < frames) {
                size_t block_frames = block_.size() / channels;
                // Loads the next block when the current one is used up. A failed load ends the
                // read early with fewer frames.
                if (block_pos_ >= block_frames && !Load_Block()) {
                    break;
                }
                block_frames = block_.size() / channels;
                size_t count = std::min(frames - done, block_frames - block_pos_);
                std::copy_n(block_.data() + block_pos_ * channels, count * channels,
                            out + done * channels);
                done += count;
                block_pos_ += count;
            }
        }
        frame_ += done;
        return done;
    }

private:
    bool Load_Block() {
        // Blocks are block_align bytes apart in the data chunk, and the last one may be shorter.
        uint64_t start = uint64_t{next_block_} * info_.block_align;
        if (start >= available_) {
            return false;
        }
        size_t bytes =
            static_cast<size_t>(std::min<uint64_t>(info_.block_align, available_ - start));
        raw_.resize(bytes);
        if (file_->Seek(info_.data_offset + start, SEEK_SET) < 0 ||
            file_->Read(raw_.data(), bytes) != static_cast<ssize_t>(bytes)) {
            return false;
        }
        block_.resize(size_t{info_.samples_per_block} * channels);
        size_t frames =
            Ima_Decode_Block(raw_.data(), bytes, channels, block_.data(), info_.samples_per_block);
        // A short or damaged block can decode fewer frames than samples_per_block. Zero frames
        // counts as failure.
        block_.resize(frames * channels);
        block_pos_ = 0;
        ++next_block_;
        return frames > 0;
    }

    StreamFile* file_;
    WavInfo info_;
    uint32_t available_ = 0;
    uint64_t frame_ = 0;
    uint64_t next_block_ = 0;
    std::vector<uint8_t> raw_;
    std::vector<int16_t> block_;
    size_t block_pos_ = 0;
};

class Mp3StreamDecoder : public StreamDecoder {
public:
    explicit Mp3StreamDecoder(StreamFile* file) : file_(file) {}
    bool Open() override {
        // Rewinds first, because the codec check already read the file's first bytes.
        if (file_->Seek(0, SEEK_SET) != 0 || !mp3_.Open(file_)) {
            return false;
        }
        channels = mp3_.Channels();
        rate = mp3_.Rate();
        total = mp3_.Length();
        return true;
    }
    bool Seek(uint64_t frame) override { return mp3_.Seek(frame); }
    size_t Read(int16_t* out, size_t frames) override { return mp3_.Read(out, frames); }

private:
    StreamFile* file_;
    Mp3Decoder mp3_;
};

// The window is filled in READ_FRAMES chunks until it holds at least WINDOW_FRAMES, so it can
// reach 8192 + 4095 frames.
constexpr uint64_t WINDOW_FRAMES = 8192;
constexpr size_t READ_FRAMES = 4096;

// The decoded window over the stream; it owns the file and its decoder.
class StreamFeed : public PcmFeed {
public:
    StreamFeed(std::unique_ptr<StreamFile> file, std::unique_ptr<StreamDecoder> decoder)
        : file_(std::move(file)), decoder_(std::move(decoder)) {
        channels = decoder_->channels;
        rate = decoder_->rate;
    }
    uint64_t Total() override { return decoder_->total; }

    const int16_t* Frames(uint64_t first, uint64_t* count) override {
        uint64_t held = window_.size() / channels;
        bool inside = first >= base_ && first < base_ + held;
        // A refill is needed unless the asked frame is held and is not the window's last frame, or
        // the stream has ended. For example, with base 0 and 8192 frames held, asking for 8191
        // before the end drops 8191 frames and tops up from base 8191.
        if (!(inside && (first + 1 < base_ + held || end_))) {
            if (inside) {
                window_.erase(window_.begin(), window_.begin() + (first - base_) * channels);
            } else {
                window_.clear();
                end_ = false;
                // A frame right after the window is where the decoder already stands, so no seek
                // is needed. A failed seek marks the end and returns no frames.
                if (first != base_ + held && !decoder_->Seek(first)) {
                    base_ = first;
                    end_ = true;
                    *count = 0;
                    return nullptr;
                }
            }
            base_ = first;
            std::vector<int16_t> part(READ_FRAMES * channels);
            // A zero-frame read marks the end, so later calls stop refilling.
            while (!end_ && window_.size() / channels < WINDOW_FRAMES) {
                size_t got = decoder_->Read(part.data(), READ_FRAMES);
                if (got == 0) {
                    end_ = true;
                }
                window_.insert(window_.end(), part.begin(), part.begin() + got * channels);
            }
            held = window_.size() / channels;
        }
        *count = first >= base_ && first < base_ + held ? base_ + held - first : 0;
        // The count runs from the asked frame to the window's end.
        return *count ? window_.data() + (first - base_) * channels : nullptr;
    }

private:
    std::unique_ptr<StreamFile> file_;
    std::unique_ptr<StreamDecoder> decoder_; // goes before the file it reads
    std::vector<int16_t> window_;
    uint64_t base_ = 0;
    bool end_ = false;
};

} // namespace

std::unique_ptr<PcmFeed> Open_Stream_Feed(const char* name, const char** error) {
    auto file = std::make_unique<StreamFile>();
    if (!file->Open(name)) {
        *error = "File not found";
        return nullptr;
    }
    uint8_t head[CODEC_HEAD_BYTES] = {};
    // Up to CODEC_HEAD_BYTES of the head are read for sniffing. A short or failed read still lets
    // the name decide the codec.
    ssize_t got = file->Read(head, sizeof head);
    std::unique_ptr<StreamDecoder> decoder;
    switch (Choose_Codec(head, got > 0 ? static_cast<size_t>(got) : 0, name)) {
    case SoundCodec::Wav:
        decoder = std::make_unique<WavStreamDecoder>(file.get());
        break;
    case SoundCodec::Mp3:
        decoder = std::make_unique<Mp3StreamDecoder>(file.get());
        break;
    case SoundCodec::Unknown:
        break;
    }
    // Each decoder's Open rewinds the file itself. A zero rate is refused like a failed open.
    if (decoder == nullptr || !decoder->Open() || decoder->rate == 0) {
        *error = "Invalid or unsupported file format";
        return nullptr;
    }
    return std::make_unique<StreamFeed>(std::move(file), std::move(decoder));
}

} // namespace vn::mss
