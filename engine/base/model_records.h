#pragma once
// Model-file records and the engine's types: fixed-width names, vectors, quaternions, colours
// and the 16-byte shader record.

#include <cstddef>
#include <cstdint>

class ChunkReaderClass;
class Float3Class;
class Float4Class;
class QuatClass;

namespace ModelRecords {

// Reads exactly size bytes of the current chunk; false (nothing consumed) when fewer are left.
bool Read_Record(ChunkReaderClass& reader, void* record, uint32_t size);
// Copies a fixed-width name field that may lack its terminator; the copy is always terminated
// and cut to out_size - 1 characters.
void Copy_Name(char* out, size_t out_size, const void* field, size_t width);
// "tree.motion" of two names, cut to out_size - 1 characters.
void Join_Name(char* out, size_t out_size, const char* first, const char* second);

void Convert_Vector(const float in[3], Float3Class& out);
void Convert_Vector_Back(const Float3Class& in, float out[3]);
void Convert_Quaternion(const float in[4], QuatClass& out);
void Convert_Quaternion_Back(const QuatClass& in, float out[4]);
void Convert_RGB_Bytes(const uint8_t in[3], Float3Class& out);
void Convert_RGB_Back(const Float3Class& in, uint8_t out[4]);
void Convert_RGBA_Bytes(const uint8_t in[4], Float4Class& out);
void Convert_RGBA_Back(const Float4Class& in, uint8_t out[4]);

constexpr size_t SHADER_RECORD_SIZE = 16;
// Record bytes into the shader word; bits 17, 19 and 27-31 keep their value.
void Convert_Shader_Record(const uint8_t record[SHADER_RECORD_SIZE], uint32_t& word);
void Convert_Shader_Word(uint32_t word, uint8_t record[SHADER_RECORD_SIZE]);

} // namespace ModelRecords
