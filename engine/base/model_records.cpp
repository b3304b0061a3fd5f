/*
 * Converts between the model files' packed records and the engine's types. Name fields are copied
 * or joined with a cut and a terminator, and float arrays go straight into vectors and
 * quaternions. Colour bytes are scaled by 1/255 on reading and by 255 on writing. Shader records
 * and the shader word pass through two field tables that place record bytes into bit fields.
 */
#include "engine/base/model_records.h"

#include "foundation/chunks/chunk_reader.h"
#include "math/quaternion/quat.h"
#include "math/vector/float3.h"
#include "math/vector/float4.h"

#include <cstring>
#include <initializer_list>

namespace ModelRecords {

namespace {

// Equals 1/255, so a byte of 255 reads as about 1.0 and 128 as about 0.502.
constexpr float BYTE_TO_UNIT = 0.003921569f;

// One field of the shader word: the record byte it comes from and its place in the word.
struct ShaderFieldStruct {
    int RecordByte;
    int Shift;
    // The field's width in bits, such as 0x7 for three; it is used to clear the field in the word
    // and to cut it out again on writing.
    uint32_t Mask;
};

// Fields read from a record; colour write (bit 4) is always set and fog (bits 8-9) cleared.
constexpr ShaderFieldStruct READ_FIELDS[] = {
    {0, 0, 0x7},  {1, 3, 0x1},  {3, 5, 0x7},  {5, 10, 0x7},  {6, 13, 0x1},
    {7, 14, 0x3}, {8, 16, 0x1}, {9, 20, 0xF}, {10, 24, 0x7}, {12, 18, 0x1},
};
// Fields written back; the detail functions go to bytes 13 and 14.
constexpr ShaderFieldStruct WRITE_FIELDS[] = {
    {0, 0, 0x7},  {1, 3, 0x1},  {3, 5, 0x7},   {5, 10, 0x7},  {6, 13, 0x1},
    {7, 14, 0x3}, {8, 16, 0x1}, {12, 18, 0x1}, {13, 20, 0xF}, {14, 24, 0x7},
};
constexpr uint32_t COLOR_WRITE_BIT = 1u << 4;
constexpr uint32_t FOG_BITS = 3u << 8;

} // namespace

bool Read_Record(ChunkReaderClass& reader, void* record, uint32_t size) {
    return reader.Read(record, size) == size;
}

void Copy_Name(char* out, size_t out_size, const void* field, size_t width) {
    if (out_size == 0) {
        return;
    }
    const char* text = static_cast<const char*>(field);
    size_t length = text != nullptr ? strnlen(text, width) : 0;
    // The cap keeps room for the terminator: a 16-character field copied into an 8-byte buffer
    // keeps 7 characters.
    if (length > out_size - 1) {
        length = out_size - 1;
    }
    if (length > 0) {
        std::memcpy(out, text, length);
    }
    out[length] = '\0';
}

void Join_Name(char* out, size_t out_size, const char* first, const char* second) {
    if (out_size == 0) {
        return;
    }
    out[0] = '\0';
    size_t used = 0;
    // Copying stops once used + 1 reaches out_size, so out_size 6 with "tree" and "walk" gives
    // "tree."; a null part adds nothing.
    for (const char* part : {first, ".", second}) {
        for (const char* c = part; c != nullptr && *c != '\0' && used + 1 < out_size; ++c) {
            out[used++] = *c;
        }
    }
    out[used] = '\0';
}

void Convert_Vector(const float in[3], Float3Class& out) {
    out = Float3Class(in[0], in[1], in[2]);
}

void Convert_Vector_Back(const Float3Class& in, float out[3]) {
    for (int i = 0; i < 3; ++i) {
        out[i] = in[i];
    }
}

void Convert_Quaternion(const float in[4], QuatClass& out) {
    out = QuatClass(in[0], in[1], in[2], in[3]);
}

void Convert_Quaternion_Back(const QuatClass& in, float out[4]) {
    for (int i = 0; i < 4; ++i) {
        out[i] = in[i];
    }
}

void Convert_RGB_Bytes(const uint8_t in[3], Float3Class& out) {
    out = Float3Class(in[0] * BYTE_TO_UNIT, in[1] * BYTE_TO_UNIT, in[2] * BYTE_TO_UNIT);
}

void Convert_RGB_Back(const Float3Class& in, uint8_t out[4]) {
    for (int i = 0; i < 3; ++i) {
        // Truncated, not rounded: 0.5 becomes 127.
        out[i] = static_cast<uint8_t>(static_cast<int>(in[i] * 255.0f));
    }
    out[3] = 0;
}

void Convert_RGBA_Bytes(const uint8_t in[4], Float4Class& out) {
    out = Float4Class(in[0] * BYTE_TO_UNIT, in[1] * BYTE_TO_UNIT, in[2] * BYTE_TO_UNIT,
                      in[3] * BYTE_TO_UNIT);
}

void Convert_RGBA_Back(const Float4Class& in, uint8_t out[4]) {
    const float values[4] = {in.x, in.y, in.z, in.w};
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(static_cast<int>(values[i] * 255.0f));
    }
}

void Convert_Shader_Record(const uint8_t record[SHADER_RECORD_SIZE], uint32_t& word) {
    // Each field's old bits are cleared with its mask before the record byte is shifted in; for
    // example, byte 9 holding 5 sets bits 20 and 22 and clears bits 21 and 23.
    for (const ShaderFieldStruct& field : READ_FIELDS) {
        // Bytes are taken without a range test, as the record format has it.
        word = (word & ~(field.Mask << field.Shift)) |
               (uint32_t(record[field.RecordByte]) << field.Shift);
    }
    // Applied after the fields, so these bits come out the same whatever the record holds.
    word = (word | COLOR_WRITE_BIT) & ~FOG_BITS;
}

void Convert_Shader_Word(uint32_t word, uint8_t record[SHADER_RECORD_SIZE]) {
    // Zeroing first leaves bytes 2, 4, 9, 10, 11 and 15, which no write field names, at 0.
    std::memset(record, 0, SHADER_RECORD_SIZE);
    for (const ShaderFieldStruct& field : WRITE_FIELDS) {
        // Shifting down and then masking takes only the field's bits, so bits 4, 8-9, 17, 19 and
        // 27-31 of the word never reach the record.
        record[field.RecordByte] = static_cast<uint8_t>((word >> field.Shift) & field.Mask);
    }
}

} // namespace ModelRecords
