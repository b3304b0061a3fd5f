#pragma once
// The micro chunks of a render object's save data that several persist factories share: a
// 32-bit save key (never an address), a 3x4 transform as 12 floats row by row, and a
// zero-terminated name cut to what a micro chunk holds.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "math/matrix/mat34.h"

#include <cstdint>

class PersistObjectClass;

namespace PersistMicroChunks {

constexpr uint32_t TRANSFORM_SIZE = 48;
// A buffer this long takes any name read from a micro chunk with its terminator.
constexpr uint32_t NAME_BUFFER_SIZE = ChunkWriterClass::MAX_MICRO_LENGTH + 1;

void Write(ChunkWriterClass& writer, uint8_t id, const void* data, uint32_t size);
// The save id the save/load manager hands out for the object.
void Write_Save_Key(ChunkWriterClass& writer, uint8_t id, const PersistObjectClass* object);
void Write_Transform(ChunkWriterClass& writer, uint8_t id, const Mat34Class& transform);
void Write_Name(ChunkWriterClass& writer, uint8_t id, const char* name);

// Inside an entered micro chunk; false (the value untouched) when it is too short.
bool Read_Save_Key(ChunkReaderClass& reader, uint32_t& key);
bool Read_Transform(ChunkReaderClass& reader, Mat34Class& transform);
// The name, zero-filled to NAME_BUFFER_SIZE.
void Read_Name(ChunkReaderClass& reader, char* name);

} // namespace PersistMicroChunks
