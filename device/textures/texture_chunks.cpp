#include "device/textures/texture_chunks.h"

#include "bytes/byte_order.h"
#include "device/caps/device_caps.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_span.h"
#include "foundation/chunks/chunk_writer.h"

#include <cstring>

namespace {

constexpr uint32_t INFO_SIZE = 12;

// Mip levels of the attribute bits 0xC0: all, 2, 3 or 4.
int Mip_Count_Of(uint16_t attributes) {
    static constexpr int LEVELS[4] = {0, 2, 3, 4};
    return LEVELS[(attributes & TEXTURE_ATTRIBUTE_MIP_LEVELS) >> 6];
}

bool Device_Has_Bump_Mapping() {
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    return DX8Wrapper::Is_Initialized() && caps != nullptr && caps->Support_Bump_Envmap();
}

// The first bump-map format the device takes; 0 when none.
TextureFormatType Bump_Format() {
    for (TextureFormatType format : {TF_U8V8, TF_X8L8V8U8, TF_L6V5U5}) {
        if (DX8Wrapper::Get_Current_Caps().Support_Texture_Format(format)) {
            return format;
        }
    }
    return TF_UNKNOWN;
}

} // namespace

namespace {

// What the sub-chunks of one texture chunk give so far.
struct TextureSubChunks {
    bool Name_Fits = true;
    // The name's bytes written so far.
    uint32_t Name_End = 0;
    // The information's first two bytes: the attributes.
    uint8_t Attributes[2] = {};
};

void Clear(TextureChunkStruct& chunk) {
    chunk.Name = "";
    chunk.HasInfo = false;
    chunk.Attributes = 0;
    chunk.MipCount = 0;
    chunk.Format = TF_UNKNOWN;
}

// A name sub-chunk's bytes written over the name so far: a later, shorter name keeps the bytes
// of an earlier, longer one past its own end.
void Merge_Name(const void* data, uint32_t length, TextureChunkStruct& chunk,
                TextureSubChunks& found) {
    if (chunk.Name != chunk.Buffer) {
        std::memcpy(chunk.Buffer, chunk.Name, found.Name_End);
        chunk.Name = chunk.Buffer;
    }
    std::memcpy(chunk.Buffer, data, length);
    if (length > found.Name_End) {
        found.Name_End = length;
    }
}

void Terminate_Name(TextureChunkStruct& chunk, const TextureSubChunks& found) {
    chunk.Buffer[found.Name_End < TEXTURE_NAME_CAPACITY ? found.Name_End
                                                        : TEXTURE_NAME_CAPACITY - 1] = '\0';
}

// The information's first bytes (of count read) taken as the attributes' bytes.
void Take_Attributes(const uint8_t* info, uint32_t count, TextureSubChunks& found) {
    if (count >= sizeof found.Attributes) {
        std::memcpy(found.Attributes, info, sizeof found.Attributes);
    } else if (count == 1) {
        found.Attributes[0] = info[0];
    }
}

// One sub-chunk that lies whole in memory. The first name, terminated in its own bytes, stays
// where it lies.
void Take_Sub_Chunk(uint32_t id, const uint8_t* data, uint32_t length, TextureChunkStruct& chunk,
                    TextureSubChunks& found) {
    if (id == TEXTURE_NAME_CHUNK) {
        found.Name_Fits = length <= TEXTURE_NAME_CAPACITY;
        if (!found.Name_Fits) {
            return;
        }
        if (found.Name_End == 0 && length > 0 && data[length - 1] == 0) {
            chunk.Name = reinterpret_cast<const char*>(data);
            found.Name_End = length;
            return;
        }
        Merge_Name(data, length, chunk, found);
        Terminate_Name(chunk, found);
    } else if (id == TEXTURE_INFO_CHUNK) {
        chunk.HasInfo = true;
        Take_Attributes(data, length, found);
    }
}

// One sub-chunk the reader stands in, read through it.
void Read_Sub_Chunk(ChunkReaderClass& reader, TextureChunkStruct& chunk, TextureSubChunks& found) {
    const uint32_t length = reader.Get_Chunk_Length();
    if (reader.Get_Chunk_Id() == TEXTURE_NAME_CHUNK) {
        found.Name_Fits = length <= TEXTURE_NAME_CAPACITY;
        if (!found.Name_Fits) {
            return;
        }
        chunk.Name = chunk.Buffer;
        if (reader.Read(chunk.Buffer, length) != length) {
            found.Name_End = 0; // a name cut short by the file's end is no name
        } else if (length > found.Name_End) {
            found.Name_End = length;
        }
        Terminate_Name(chunk, found);
    } else if (reader.Get_Chunk_Id() == TEXTURE_INFO_CHUNK) {
        chunk.HasInfo = true;
        uint8_t info[INFO_SIZE];
        const uint32_t count = length < INFO_SIZE ? length : INFO_SIZE;
        if (reader.Read(info, count) == count) {
            Take_Attributes(info, count, found);
        }
    }
}

// The load arguments from what the sub-chunks gave; false without a name that fits.
bool Finish(TextureChunkStruct& chunk, const TextureSubChunks& found) {
    if (!found.Name_Fits || chunk.Name[0] == '\0') {
        chunk.Name = "";
        return false;
    }
    if (!chunk.HasInfo) {
        return true;
    }
    chunk.Attributes = ByteOrder::Get_U16(found.Attributes);
    chunk.MipCount =
        (chunk.Attributes & TEXTURE_ATTRIBUTE_NO_MIPMAPS) != 0 ? 1 : Mip_Count_Of(chunk.Attributes);
    if ((chunk.Attributes & TEXTURE_ATTRIBUTE_BUMP_MAP) != 0 && Device_Has_Bump_Mapping()) {
        chunk.MipCount = 1;
        chunk.Format = Bump_Format();
    }
    return true;
}

// The content of a texture chunk that lies whole in memory; false without a name that fits.
bool Take_Sub_Chunks(const uint8_t* content, uint32_t size, TextureChunkStruct& chunk) {
    TextureSubChunks found;
    ChunkSpanClass span(content, size);
    while (span.Next()) {
        Take_Sub_Chunk(span.Get_Chunk_Id(), span.Get_Data(), span.Get_Chunk_Length(), chunk, found);
    }
    return Finish(chunk, found);
}

} // namespace

bool Read_Texture_Chunk(ChunkReaderClass& reader, TextureChunkStruct& chunk) {
    Clear(chunk);
    if (!reader.Enter_Chunk()) {
        return false;
    }
    if (reader.Get_Chunk_Id() != TEXTURE_CHUNK) {
        reader.Leave_Chunk();
        return false;
    }
    bool named = false;
    uint32_t size = 0;
    if (const uint8_t* content = reader.Take_Rest(size)) {
        // The whole chunk lies in the read-ahead block: its sub-chunks are walked in place.
        named = Take_Sub_Chunks(content, size, chunk);
    } else {
        TextureSubChunks found;
        while (reader.Enter_Chunk()) {
            Read_Sub_Chunk(reader, chunk, found);
            reader.Leave_Chunk();
        }
        named = Finish(chunk, found);
    }
    reader.Leave_Chunk();
    return named;
}

bool Read_Texture_Chunk(const ChunkSpanClass& span, TextureChunkStruct& chunk) {
    Clear(chunk);
    if (span.Get_Chunk_Id() != TEXTURE_CHUNK) {
        return false;
    }
    return Take_Sub_Chunks(span.Get_Data(), span.Get_Chunk_Length(), chunk);
}

void Apply_Texture_Chunk_Attributes(const TextureChunkStruct& chunk, TextureClass& texture) {
    if (!chunk.HasInfo) {
        return;
    }
    if ((chunk.Attributes & TEXTURE_ATTRIBUTE_NO_MIPMAPS) != 0) {
        texture.Set_Mip_Filter(TextureClass::FILTER_POINT);
    }
    texture.Set_U_Address_Mode((chunk.Attributes & TEXTURE_ATTRIBUTE_CLAMP_U) != 0
                                   ? TextureClass::ADDRESS_CLAMP
                                   : TextureClass::ADDRESS_WRAP);
    texture.Set_V_Address_Mode((chunk.Attributes & TEXTURE_ATTRIBUTE_CLAMP_V) != 0
                                   ? TextureClass::ADDRESS_CLAMP
                                   : TextureClass::ADDRESS_WRAP);
}

void Get_Texture_Chunk_Attributes(const TextureClass& texture, TextureInfoStruct& info) {
    info = TextureInfoStruct{};
    if (texture.Get_Mip_Filter() == TextureClass::FILTER_POINT) {
        info.Attributes |= TEXTURE_ATTRIBUTE_NO_MIPMAPS;
    }
    if (texture.Get_U_Address_Mode() == TextureClass::ADDRESS_CLAMP) {
        info.Attributes |= TEXTURE_ATTRIBUTE_CLAMP_U;
    }
    if (texture.Get_V_Address_Mode() == TextureClass::ADDRESS_CLAMP) {
        info.Attributes |= TEXTURE_ATTRIBUTE_CLAMP_V;
    }
}

void Save_Texture_To_Chunk(const TextureClass& texture, ChunkWriterClass& writer) {
    const char* name =
        texture.Get_Full_Path()[0] != '\0' ? texture.Get_Full_Path() : texture.Get_Texture_Name();
    writer.Start_Chunk(TEXTURE_NAME_CHUNK);
    writer.Write(name, uint32_t(std::strlen(name) + 1));
    writer.Finish_Chunk();

    TextureInfoStruct info;
    Get_Texture_Chunk_Attributes(texture, info);
    if (info.Attributes == 0 && info.Reserved16 == 0 && info.Reserved32[0] == 0 &&
        info.Reserved32[1] == 0) {
        return;
    }
    uint8_t bytes[INFO_SIZE];
    ByteOrder::Put_U16(bytes, info.Attributes);
    ByteOrder::Put_U16(bytes + 2, info.Reserved16);
    ByteOrder::Put_U32(bytes + 4, info.Reserved32[0]);
    ByteOrder::Put_U32(bytes + 8, info.Reserved32[1]);
    writer.Start_Chunk(TEXTURE_INFO_CHUNK);
    writer.Write(bytes, INFO_SIZE);
    writer.Finish_Chunk();
}
