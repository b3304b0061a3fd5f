// Reads outside bytes as a THU6 thumbnail database. Every record kept must have its name within
// 255 bytes and its pixels inside the pixel block, which lies inside the input; the kept
// records, written again, read back the same.
#include "device/thumbnails/thumbnail_file.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ThumbnailFile::ReaderClass reader(data, size);
    const std::vector<ThumbnailFile::RecordStruct>& records = reader.Get_Records();
    if (!reader.Is_Valid()) {
        if (!records.empty()) {
            abort();
        }
        return 0;
    }
    const uint8_t* block = reader.Get_Pixel_Block();
    const size_t block_size = reader.Get_Pixel_Block_Size();
    if (records.size() > reader.Get_Count() ||
        (block != nullptr && (block < data || block + block_size > data + size))) {
        abort();
    }
    std::vector<const uint8_t*> pixels;
    for (const ThumbnailFile::RecordStruct& record : records) {
        const size_t start = reader.Get_Block_Offset(record);
        if (record.Name.size() > ThumbnailFile::MAX_NAME_LENGTH || start > block_size ||
            record.Pixel_Bytes() > block_size - start || record.Pixel_Bytes() == 0) {
            abort();
        }
        pixels.push_back(block + start);
    }

    std::vector<uint8_t> written;
    ThumbnailFile::Write(written, records, pixels);
    const ThumbnailFile::ReaderClass again(written.data(), written.size());
    if (again.Get_Records().size() != records.size()) {
        abort();
    }
    for (size_t i = 0; i < records.size(); ++i) {
        const ThumbnailFile::RecordStruct& record = again.Get_Records()[i];
        if (record.Name != records[i].Name ||
            std::memcmp(again.Get_Pixel_Block() + again.Get_Block_Offset(record), pixels[i],
                        size_t(record.Pixel_Bytes())) != 0) {
            abort();
        }
    }
    return 0;
}
