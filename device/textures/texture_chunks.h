#pragma once
// The model-file texture chunk: chunk 49 holding the texture's name (chunk 50, zero-terminated)
// and, optionally, 12 bytes of texture information (chunk 51) whose first 16 bits are attribute
// flags. Reading one gives what it asks for; the caller makes the texture.

#include "device/format_codes.h"

#include <cstdint>

class ChunkReaderClass;
class ChunkSpanClass;
class ChunkWriterClass;
class TextureClass;

constexpr uint32_t TEXTURE_CHUNK = 49;
constexpr uint32_t TEXTURE_NAME_CHUNK = 50;
constexpr uint32_t TEXTURE_INFO_CHUNK = 51;
// The longest name the chunk may hold, terminator included.
constexpr uint32_t TEXTURE_NAME_CAPACITY = 256;

constexpr uint16_t TEXTURE_ATTRIBUTE_NO_MIPMAPS = 0x4;
constexpr uint16_t TEXTURE_ATTRIBUTE_CLAMP_U = 0x8;
constexpr uint16_t TEXTURE_ATTRIBUTE_CLAMP_V = 0x10;
constexpr uint16_t TEXTURE_ATTRIBUTE_MIP_LEVELS = 0xC0; // 0 all, then 2, 3 or 4 levels
constexpr uint16_t TEXTURE_ATTRIBUTE_BUMP_MAP = 0x1000;

struct TextureInfoStruct {
    uint16_t Attributes = 0;
    uint16_t Reserved16 = 0;
    uint32_t Reserved32[2] = {0, 0};
};

// What one chunk 49 asks for: the texture's name and the load arguments its attributes give.
struct TextureChunkStruct {
    TextureChunkStruct() = default;
    // Name may point into this chunk's own buffer.
    TextureChunkStruct(const TextureChunkStruct&) = delete;
    TextureChunkStruct& operator=(const TextureChunkStruct&) = delete;

    // The terminated name: in Buffer, or where it lies in the bytes read, valid until the
    // reader's next call. Empty when the chunk was refused.
    const char* Name = "";
    bool HasInfo = false;
    uint16_t Attributes = 0;
    int MipCount = 0;
    TextureFormatType Format = TF_UNKNOWN;
    // A name copied out of the file; the bytes past its terminator are not set.
    char Buffer[TEXTURE_NAME_CAPACITY];
};

// From a reader positioned before chunk 49, reads the chunk whole: false when it is not chunk
// 49, holds no name or a name that does not fit. A bump map takes the device's first bump-map
// format, one level, when the device has bump mapping.
bool Read_Texture_Chunk(ChunkReaderClass& reader, TextureChunkStruct& chunk);
// The same for the chunk a walk of a block in memory stands on.
bool Read_Texture_Chunk(const ChunkSpanClass& span, TextureChunkStruct& chunk);
// The texture's filter and addressing from the chunk's attributes (none without information).
void Apply_Texture_Chunk_Attributes(const TextureChunkStruct& chunk, TextureClass& texture);
// Chunks 50 and 51 (51 only when an attribute is set); the caller opens and closes chunk 49.
void Save_Texture_To_Chunk(const TextureClass& texture, ChunkWriterClass& writer);
void Get_Texture_Chunk_Attributes(const TextureClass& texture, TextureInfoStruct& info);
