#pragma once
// The THU6 database file: a 16-byte header {"THU6", count, pixel block offset, pixel block
// size}, `count` records of 36 bytes + an unterminated name, then the pixel block with every
// thumbnail's 16-bit A4R4G4B4 pixels in record order. Numbers are little-endian 32-bit.
//
// The reader holds the file to its word: records are read while they fit the file (so the work
// is bounded by the file's size, whatever the count says); a record whose name is longer than
// 255 bytes, whose size is 0, or whose pixels do not lie wholly inside the pixel block is
// refused; the pixel block is at most what the file holds after the records.

#include "win32/files/size_bound.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ThumbnailFile {

constexpr uint32_t HEADER_SIZE = 16;
constexpr uint32_t RECORD_SIZE = 36;
constexpr uint32_t MAX_NAME_LENGTH = 255;
constexpr char MAGIC[4] = {'T', 'H', 'U', '6'};

// A database is read whole; tens of thousands of small thumbnails stay well inside this. A
// database that would be larger is not written.
inline win32::SizeBound File_Bound{256u << 20};

struct RecordStruct {
    uint32_t Date;
    uint32_t PixelOffset; // file offset of the pixels
    uint32_t Width;
    uint32_t Height;
    uint32_t FullWidth;
    uint32_t FullHeight;
    uint32_t MipCount;
    uint32_t Format;
    std::string_view Name;

    uint64_t Pixel_Bytes() const { return uint64_t(Width) * Height * 2; }
};

class ReaderClass {
public:
    // Reads the header and every record that fits; the data must outlive the reader.
    ReaderClass(const uint8_t* data, size_t size);

    // "THU6" and a whole header.
    bool Is_Valid() const { return Valid; }
    uint32_t Get_Count() const { return Count; }
    uint32_t Get_Pixel_Block_Offset() const { return PixelBlockOffset; }
    // The records kept, in file order.
    const std::vector<RecordStruct>& Get_Records() const { return Records; }
    // How many records were refused (or did not fit the file).
    uint32_t Get_Refused_Count() const { return Refused; }
    // The pixel block as the file holds it: from the end of the records, at most the header's
    // size.
    const uint8_t* Get_Pixel_Block() const { return PixelBlock; }
    size_t Get_Pixel_Block_Size() const { return PixelBlockSize; }
    // The record's pixels' offset within the pixel block.
    size_t Get_Block_Offset(const RecordStruct& record) const {
        return record.PixelOffset - PixelBlockOffset;
    }

private:
    bool Fits_Pixel_Block(const RecordStruct& record) const;

    bool Valid = false;
    uint32_t Count = 0;
    uint32_t PixelBlockOffset = 0;
    std::vector<RecordStruct> Records;
    uint32_t Refused = 0;
    const uint8_t* PixelBlock = nullptr;
    size_t PixelBlockSize = 0;
};

// Where Write puts the parts of a file of these records: the pixel block follows the records.
struct LayoutStruct {
    uint64_t PixelBlockOffset; // the header and every record
    uint64_t PixelBlockSize;

    uint64_t Size() const { return PixelBlockOffset + PixelBlockSize; }
};
LayoutStruct Layout_Of(const std::vector<RecordStruct>& records);

// The bytes Write makes of these records.
inline uint64_t Written_Size(const std::vector<RecordStruct>& records) {
    return Layout_Of(records).Size();
}

// Appends the header, the records (pixel offsets assigned in order) and the pixels. Each
// record's pixels are taken from `pixels[i]` (Pixel_Bytes() bytes each). The file's offsets are
// 32-bit: the caller keeps Written_Size within File_Bound.
void Write(std::vector<uint8_t>& out, const std::vector<RecordStruct>& records,
           const std::vector<const uint8_t*>& pixels);

} // namespace ThumbnailFile
