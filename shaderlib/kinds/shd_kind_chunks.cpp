/*
 * Writes and reads the micro chunks behind the kinds' settings: names as zero-terminated bytes,
 * and colours and ranges as floats through ByteOrder. Bare_File_Name shortens a name before
 * Write_Name stores it. The float readers leave the caller's value untouched when the micro chunk
 * is too short.
 */
#include "shaderlib/kinds/shd_kind_chunks.h"

#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_writer.h"

#include <algorithm>
#include <cstring>

namespace {

bool Write_Micro(ChunkWriterClass& writer, uint8_t id, const uint8_t* bytes, uint32_t count) {
    // Finish_Micro_Chunk runs even when the start or the write failed, so the micro chunk is
    // always closed; the result is true only if all three steps succeeded.
    const bool ok = writer.Start_Micro_Chunk(id) && writer.Write(bytes, count) == count;
    return writer.Finish_Micro_Chunk() && ok;
}

// Reads count floats when the micro chunk holds them all.
bool Read_Floats(ChunkReaderClass& reader, float* values, int count) {
    // Room for three floats, the most any caller asks for.
    uint8_t bytes[12];
    const uint32_t size = uint32_t(count) * 4;
    // A short chunk reads nothing and keeps the caller's value; any bytes past size are not read
    // here.
    if (reader.Get_Micro_Chunk_Length() < size || reader.Read(bytes, size) != size) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        values[i] = ByteOrder::Get_Float(bytes + 4 * i);
    }
    return true;
}

} // namespace

PooledStringClass ShdKindChunks::Bare_File_Name(const char* name, const char* extension) {
    const char* start = name != nullptr ? name : "";
    for (const char* c = start; *c != '\0'; ++c) {
        // Backslash, slash and drive colon each end a directory part, so start lands just after
        // the last one.
        if (*c == '\\' || *c == '/' || *c == ':') {
            start = c + 1;
        }
    }
    const char* dot = std::strrchr(start, '.');
    const size_t stem = dot != nullptr ? size_t(dot - start) : std::strlen(start);
    const size_t extension_length = std::strlen(extension);
    // The extension is kept whole; the file name gives way.
    const size_t kept = std::min(stem, size_t(MAX_SAVED_NAME) - extension_length);
    char text[MAX_SAVED_NAME + 1];
    std::memcpy(text, start, kept);
    std::memcpy(text + kept, extension, extension_length + 1);
    return PooledStringClass(text);
}

bool ShdKindChunks::Write_Name(ChunkWriterClass& writer, uint8_t id, const char* name) {
    // At most MAX_SAVED_NAME characters are kept, plus a stored zero, so "a.tga" takes 6 bytes.
    const uint32_t length =
        uint32_t(std::min(std::strlen(name != nullptr ? name : ""), size_t(MAX_SAVED_NAME)));
    uint8_t bytes[MAX_SAVED_NAME + 1];
    std::memcpy(bytes, name, length);
    bytes[length] = 0;
    return Write_Micro(writer, id, bytes, length + 1);
}

bool ShdKindChunks::Write_Float3(ChunkWriterClass& writer, uint8_t id, const Float3Class& value) {
    uint8_t bytes[12];
    for (int i = 0; i < 3; ++i) {
        ByteOrder::Put_Float(bytes + 4 * i, value[i]);
    }
    return Write_Micro(writer, id, bytes, sizeof(bytes));
}

bool ShdKindChunks::Write_Float2(ChunkWriterClass& writer, uint8_t id, const Float2Class& value) {
    uint8_t bytes[8];
    ByteOrder::Put_Float(bytes, value.x);
    ByteOrder::Put_Float(bytes + 4, value.y);
    return Write_Micro(writer, id, bytes, sizeof(bytes));
}

void ShdKindChunks::Read_Name(ChunkReaderClass& reader, PooledStringClass& name) {
    char text[256];
    const uint32_t got = reader.Read(text, reader.Get_Micro_Chunk_Length());
    text[got] = '\0'; // terminated even when the stored zero is missing
    name = text;
}

void ShdKindChunks::Read_Float3(ChunkReaderClass& reader, Float3Class& value) {
    float values[3];
    if (Read_Floats(reader, values, 3)) {
        value = Float3Class(values[0], values[1], values[2]);
    }
}

void ShdKindChunks::Read_Float2(ChunkReaderClass& reader, Float2Class& value) {
    float values[2];
    if (Read_Floats(reader, values, 2)) {
        value = Float2Class(values[0], values[1]);
    }
}
