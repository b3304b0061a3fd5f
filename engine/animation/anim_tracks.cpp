/*
 * Reads uncompressed animation channels from model chunks and samples them at whole frames.
 * AnimTrackClass holds last - first + 1 vectors of VectorLen floats, one vector per frame, and
 * FlagTrackClass holds one bit per frame. Both return a fixed default outside their stored range.
 * Each Load discards the old data first and sets its fields only after every read and check has
 * passed, so a failed load leaves Data or Bits null.
 */
#include "engine/animation/anim_tracks.h"

#include "bytes/byte_order.h"
#include "engine/base/model_chunk_io.h"
#include "engine/base/model_records.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/finite_numbers.h"

#include <cmath>
#include <new>

int32_t Whole_Frame(float frame) {
    // NaN fails this test, as do values at or below -2^31: NaN gives 0 and those negatives give
    // INT32_MIN. Otherwise the cast truncates toward zero, so 2.7 gives 2 and -2.7 gives -2.
    if (!(frame > -2147483648.0f)) {
        return frame < 0.0f ? INT32_MIN : 0;
    }
    if (frame >= 2147483648.0f) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(frame);
}

bool AnimTrackClass::Load(ChunkReaderClass& reader) {
    delete[] Data;
    Data = nullptr;
    uint8_t header[HEADER_SIZE];
    if (!ModelRecords::Read_Record(reader, header, HEADER_SIZE)) {
        return false;
    }
    const int first = ByteOrder::Get_U16(header);
    const int last = ByteOrder::Get_U16(header + 2);
    const int length = ByteOrder::Get_U16(header + 4);
    if (last < first || length == 0) {
        return false;
    }
    // The floats start after the six 16-bit fields.
    const uint64_t count = uint64_t(last - first + 1) * uint64_t(length);
    if (count > ModelChunkIO::Room_For(reader, sizeof(float))) {
        return false;
    }
    float* data = new (std::nothrow) float[count];
    if (data == nullptr) {
        return false;
    }
    // The raw bytes are read into the float buffer, and Get_Floats then converts them in place; if
    // either step fails, the channel is discarded.
    if (!ModelRecords::Read_Record(reader, data, static_cast<uint32_t>(count * sizeof(float))) ||
        !FiniteNumbers::Get_Floats(reinterpret_cast<const uint8_t*>(data), data, count)) {
        delete[] data;
        return false;
    }
    FirstFrame = first;
    LastFrame = last;
    VectorLen = length;
    Kind = ByteOrder::Get_U16(header + 6);
    Pivot = ByteOrder::Get_U16(header + 8);
    Data = data;
    return true;
}

void AnimTrackClass::Get_Vector(int64_t frame, float* out) const {
    if (Data == nullptr || frame < FirstFrame || frame > LastFrame) {
        for (int i = 0; i < VectorLen; ++i) {
            out[i] = 0.0f;
        }
        if (Kind == ROTATION_KIND && VectorLen == 4) {
            out[3] = 1.0f;
        }
        return;
    }
    // Values are stored frame by frame, so in a 3-value track the frame two past the first starts
    // at Data[6].
    const float* values = Data + (frame - FirstFrame) * VectorLen;
    for (int i = 0; i < VectorLen; ++i) {
        out[i] = values[i];
    }
}

float AnimTrackClass::Get_Value(int64_t frame, int component) const {
    if (Data == nullptr || component < 0 || component >= VectorLen) {
        return 0.0f;
    }
    if (frame < FirstFrame || frame > LastFrame) {
        return Kind == ROTATION_KIND && component == 3 ? 1.0f : 0.0f;
    }
    return Data[(frame - FirstFrame) * VectorLen + component];
}

bool FlagTrackClass::Load(ChunkReaderClass& reader) {
    delete[] Bits;
    Bits = nullptr;
    // Only nine of the ten header bytes are read, and the ninth is the default value.
    uint8_t header[HEADER_SIZE - 1];
    if (!ModelRecords::Read_Record(reader, header, HEADER_SIZE - 1)) {
        return false;
    }
    const int first = ByteOrder::Get_U16(header);
    const int last = ByteOrder::Get_U16(header + 2);
    if (last < first) {
        return false;
    }
    // One bit per frame, rounded up to whole bytes: frames 0 to 9 are 10 bits, and (9 + 8) / 8 = 2
    // bytes.
    const uint32_t size = uint32_t(last - first + 8) / 8;
    if (size > ModelChunkIO::Room_For(reader, 1)) {
        return false;
    }
    uint8_t* bits = new (std::nothrow) uint8_t[size];
    if (bits == nullptr) {
        return false;
    }
    if (!ModelRecords::Read_Record(reader, bits, size)) {
        delete[] bits;
        return false;
    }
    FirstFrame = first;
    LastFrame = last;
    Kind = ByteOrder::Get_U16(header + 4);
    Pivot = ByteOrder::Get_U16(header + 6);
    DefaultValue = header[8];
    Bits = bits;
    return true;
}

bool FlagTrackClass::Get_Bit(int64_t frame) const {
    if (Bits == nullptr || frame < FirstFrame || frame > LastFrame) {
        return DefaultValue == 1;
    }
    const int64_t k = frame - FirstFrame;
    // Bits run least-significant first, so the frame 10 past the first is bit 2 of byte 1.
    return ((Bits[k / 8] >> (k % 8)) & 1) != 0;
}
