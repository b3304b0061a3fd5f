// Run-length packets: a header byte, then one pixel repeated (bit 7 set: low bits + 1 times) or
// (header + 1) raw pixels. Runs hold up to 128 pixels, raw packets up to 127.
#include "device/targa/targa_file.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int32_t MAX_RUN = 128;
constexpr int32_t MAX_RAW = 127;
constexpr uint8_t RUN_FLAG = 0x80;

// Collects packets and hands them to the file in large writes.
class PacketWriter {
public:
    // Room for BUFFER_PACKETS packets of the largest size, a header and 128 pixels each; with
    // 4-byte pixels that is 256 × 513 = 131328 bytes. Buffer is null if allocation fails, which
    // Has_Buffer reports.
    PacketWriter(TargaFileClass& targa, size_t pixel_bytes)
        : Targa(targa), Capacity(BUFFER_PACKETS * (1 + MAX_RUN * pixel_bytes)),
          Buffer(new(std::nothrow) uint8_t[Capacity]) {}

    bool Has_Buffer() const { return Buffer != nullptr; }

    bool Put(uint8_t header, const uint8_t* pixels, size_t bytes) {
        // Flushes first when the packet would not fit; no packet exceeds an empty buffer, so after
        // a flush it always fits.
        if (Used + 1 + bytes > Capacity && !Flush()) {
            return false;
        }
        Buffer[Used++] = header;
        std::memcpy(Buffer.get() + Used, pixels, bytes);
        Used += bytes;
        return true;
    }

    bool Flush() {
        // Used is reset even when the write falls short; the false result makes the encoder stop.
        const bool written = Targa.File_Write(Buffer.get(), int32_t(Used)) == int32_t(Used);
        Used = 0;
        return written;
    }

private:
    static constexpr size_t BUFFER_PACKETS = 256;

    TargaFileClass& Targa;
    size_t Capacity;
    std::unique_ptr<uint8_t[]> Buffer;
    size_t Used = 0;
};

} // namespace

int32_t TargaFileClass::Encode_RLE() {
    const size_t pixel = size_t(TargaFormat::Bytes_Per_Entry(Header.PixelDepth));
    const size_t count = pixel > 0 ? TargaFormat::Image_Bytes(Header) / pixel : 0;
    PacketWriter writer(*this, pixel);
    if (!writer.Has_Buffer()) {
        return TGA_ERROR_NO_MEMORY;
    }
    auto same = [&](size_t a, size_t b) {
        return std::memcmp(Image + a * pixel, Image + b * pixel, pixel) == 0;
    };

    size_t raw_start = 0;
    size_t raw_count = 0;
    // Emits the pending raw pixels as one packet with header count minus one; with none pending it
    // writes nothing and succeeds.
    auto write_raw = [&] {
        const bool written =
            raw_count == 0 ||
            writer.Put(uint8_t(raw_count - 1), Image + raw_start * pixel, raw_count * pixel);
        raw_count = 0;
        return written;
    };

    bool written = true;
    size_t i = 0;
    while (written && i < count) {
        // Two equal pixels start a run; it ends at a different pixel or at 128.
        size_t run = 1;
        while (i + run < count && run < size_t(MAX_RUN) && same(i, i + run)) {
            ++run;
        }
        // Pixels A A A B C give a run header 0x82 with A, then B and C gather as raw and leave at
        // the end as header 0x01 with B and C.
        if (run >= 2) {
            // Pending raw pixels go out before the run so the packets keep pixel order.
            written =
                write_raw() && writer.Put(uint8_t(RUN_FLAG | (run - 1)), Image + i * pixel, pixel);
            i += run;
            continue;
        }
        if (raw_count == 0) {
            raw_start = i;
        }
        ++raw_count;
        ++i;
        if (raw_count == size_t(MAX_RAW)) {
            written = write_raw();
        }
    }
    // Leftover raw pixels, then the buffered packets, reach the file here.
    written = written && write_raw() && writer.Flush();
    return written ? TGA_OK : TGA_ERROR_WRITE;
}

int32_t TargaFileClass::Decode_RLE(uint8_t* image) {
    const size_t pixel = size_t(TargaFormat::Bytes_Per_Entry(Header.PixelDepth));
    const size_t count = size_t(Header.Width) * size_t(Header.Height);
    size_t filled = 0;
    while (filled < count) {
        uint8_t header = 0;
        if (!Read_Data(&header, 1)) {
            return TGA_ERROR_READ;
        }
        // The low seven bits hold one less than the count: header 0x85 is a run of 6, header 0x05
        // six raw pixels.
        const size_t length = size_t(header & ~RUN_FLAG) + 1;
        // A packet that runs past the last pixel is refused.
        if (length > count - filled) {
            return TGA_ERROR_READ;
        }
        uint8_t* out = image + filled * pixel;
        if ((header & RUN_FLAG) != 0) {
            if (!Read_Data(out, int64_t(pixel))) {
                return TGA_ERROR_READ;
            }
            // The run's pixel is read once into place, then copied over the rest of the run.
            for (size_t k = 1; k < length; ++k) {
                std::memcpy(out + k * pixel, out, pixel);
            }
        } else if (!Read_Data(out, int64_t(length * pixel))) {
            return TGA_ERROR_READ;
        }
        filled += length;
    }
    return TGA_OK;
}
