/*
 * Parses THU6 database bytes in place and builds them back. ReaderClass reads the header and
 * records, keeps string views and a pixel-block pointer into the caller's buffer, and filters each
 * record through Fits_Pixel_Block. Layout_Of sizes a file, and Write lays out the header, the
 * records and the pixels, assigning pixel offsets in record order.
 */
#include "device/thumbnails/thumbnail_file.h"

#include "bytes/byte_order.h"

#include <algorithm>
#include <cstring>

namespace ThumbnailFile {

ReaderClass::ReaderClass(const uint8_t* data, size_t size) {
    // An empty or foreign buffer leaves the reader not valid, with no records and a null pixel
    // block.
    if (size < HEADER_SIZE || std::memcmp(data, MAGIC, sizeof MAGIC) != 0) {
        return;
    }
    Valid = true;
    Count = ByteOrder::Get_U32(data + 4);
    PixelBlockOffset = ByteOrder::Get_U32(data + 8);
    const uint32_t block_size = ByteOrder::Get_U32(data + 12);
    // A count of 0 keeps the reader valid, with no records and a null pixel block.
    if (Count == 0) {
        return;
    }

    // Every record takes at least its fixed part, so this loop is bounded by the file's size.
    size_t position = HEADER_SIZE;
    std::vector<RecordStruct> read;
    for (uint32_t i = 0; i < Count; ++i) {
        // This is written as a subtraction because position never passes size, so nothing can
        // overflow. A truncated record ends the reading.
        if (size - position < RECORD_SIZE) {
            break;
        }
        const uint8_t* in = data + position;
        const uint32_t name_length = ByteOrder::Get_U32(in + 32);
        // Example: with 100 bytes and position 16, 48 bytes remain after the fixed part, so a name
        // length of 50 stops here.
        if (size - position - RECORD_SIZE < name_length) {
            break;
        }
        RecordStruct record{
            ByteOrder::Get_U32(in),
            ByteOrder::Get_U32(in + 4),
            ByteOrder::Get_U32(in + 8),
            ByteOrder::Get_U32(in + 12),
            ByteOrder::Get_U32(in + 16),
            ByteOrder::Get_U32(in + 20),
            ByteOrder::Get_U32(in + 24),
            ByteOrder::Get_U32(in + 28),
            std::string_view(reinterpret_cast<const char*>(in + RECORD_SIZE), name_length)};
        position += RECORD_SIZE + name_length;
        read.push_back(record);
    }
    // The block begins after the last record read, even when reading stopped early, and it is
    // clipped to the bytes left in the file.
    PixelBlock = data + position;
    PixelBlockSize = std::min<size_t>(block_size, size - position);

    Records.reserve(read.size());
    for (const RecordStruct& record : read) {
        if (record.Name.size() <= MAX_NAME_LENGTH && Fits_Pixel_Block(record)) {
            Records.push_back(record);
        }
    }
    // This counts both the records filtered out and those never read because the file ended.
    Refused = Count - uint32_t(Records.size());
}

bool ReaderClass::Fits_Pixel_Block(const RecordStruct& record) const {
    if (record.Width == 0 || record.Height == 0 || record.PixelOffset < PixelBlockOffset) {
        return false;
    }
    // Example: with a block at 1000 holding 512 bytes, a record at 1256 of 8 by 8 pixels needs 128
    // bytes starting 256 in, so it fits. Comparing against the remainder keeps the sum from
    // overflowing.
    const uint64_t start = record.PixelOffset - PixelBlockOffset;
    return start <= PixelBlockSize && record.Pixel_Bytes() <= PixelBlockSize - start;
}

LayoutStruct Layout_Of(const std::vector<RecordStruct>& records) {
    // Example: names of 5 and 6 bytes, at 4 by 4 and 8 by 8 pixels, give an offset of 16+41+42 =
    // 99 and a block of 32+128 = 160 bytes.
    LayoutStruct layout{HEADER_SIZE, 0};
    for (const RecordStruct& record : records) {
        layout.PixelBlockOffset += RECORD_SIZE + record.Name.size();
        layout.PixelBlockSize += record.Pixel_Bytes();
    }
    return layout;
}

void Write(std::vector<uint8_t>& out, const std::vector<RecordStruct>& records,
           const std::vector<const uint8_t*>& pixels) {
    const LayoutStruct layout = Layout_Of(records);
    const size_t start = out.size();
    // The file is appended after whatever out already holds. The pixels vector needs an entry for
    // each record.
    out.resize(start + size_t(layout.Size()));
    uint8_t* at = out.data() + start;
    std::memcpy(at, MAGIC, sizeof MAGIC);
    ByteOrder::Put_U32(at + 4, uint32_t(records.size()));
    ByteOrder::Put_U32(at + 8, uint32_t(layout.PixelBlockOffset));
    ByteOrder::Put_U32(at + 12, uint32_t(layout.PixelBlockSize));
    at += HEADER_SIZE;

    // Offsets advance in the same order the pixels are copied below, so each record points at its
    // own pixels.
    auto pixel_offset = uint32_t(layout.PixelBlockOffset);
    for (const RecordStruct& record : records) {
        // The field order matches the offsets the reader takes, with the name length last at
        // offset 32.
        const uint32_t fields[] = {record.Date,     pixel_offset,     record.Width,
                                   record.Height,   record.FullWidth, record.FullHeight,
                                   record.MipCount, record.Format,    uint32_t(record.Name.size())};
        for (uint32_t field : fields) {
            ByteOrder::Put_U32(at, field);
            at += 4;
        }
        std::memcpy(at, record.Name.data(), record.Name.size());
        at += record.Name.size();
        pixel_offset += uint32_t(record.Pixel_Bytes());
    }
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t bytes = size_t(records[i].Pixel_Bytes());
        // A null bitmap is written as zeroed pixels of the record's size.
        if (pixels[i] != nullptr) {
            std::memcpy(at, pixels[i], bytes);
        } else {
            std::memset(at, 0, bytes);
        }
        at += bytes;
    }
}

} // namespace ThumbnailFile
