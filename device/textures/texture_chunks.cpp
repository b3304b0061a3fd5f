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

// What the sub-chunks of one texture chunk give.
struct TextureSubChunks {
    bool Name_Fits = true;
    // The name's bytes written so far.
    uint32_t Name_End = 0;
    uint8_t Info[INFO_SIZE] = {};
};

// One sub-chunk of id and length; read(buffer, count) reads count bytes of its content, all or
// nothing.
template <typename Read>
void Take_Sub_Chunk(uint32_t id, uint32_t length, Read read, TextureChunkStruct& chunk,
                    TextureSubChunks& found) {
    if (id == TEXTURE_NAME_CHUNK) {
        found.Name_Fits = length <= TEXTURE_NAME_CAPACITY;
        if (found.Name_Fits) {
            if (!read(chunk.Name, length)) {
                found.Name_End = 0; // a name cut short by the file's end is no name
            } else if (length > found.Name_End) {
                found.Name_End = length;
            }
            chunk.Name[found.Name_End < TEXTURE_NAME_CAPACITY ? found.Name_End
                                                              : TEXTURE_NAME_CAPACITY - 1] = '\0';
        }
    } else if (id == TEXTURE_INFO_CHUNK) {
        chunk.HasInfo = true;
        read(found.Info, length < INFO_SIZE ? length : INFO_SIZE);
    }
}

} // namespace

bool Read_Texture_Chunk(ChunkReaderClass& reader, TextureChunkStruct& chunk) {
    // Field by field: the name is only terminated, not cleared.
    chunk.Name[0] = '\0';
    chunk.HasInfo = false;
    chunk.Attributes = 0;
    chunk.MipCount = 0;
    chunk.Format = TF_UNKNOWN;
    if (!reader.Enter_Chunk()) {
        return false;
    }
    if (reader.Get_Chunk_Id() != TEXTURE_CHUNK) {
        reader.Leave_Chunk();
        return false;
    }
    TextureSubChunks found;
    uint32_t size = 0;
    if (const uint8_t* content = reader.Take_Rest(size)) {
        // The whole chunk lies in the read-ahead block: its sub-chunks are walked in place.
        ChunkSpanClass span(content, size);
        while (span.Next()) {
            const auto read = [&span](void* buffer, uint32_t count) {
                std::memcpy(buffer, span.Get_Data(), count);
                return true;
            };
            Take_Sub_Chunk(span.Get_Chunk_Id(), span.Get_Chunk_Length(), read, chunk, found);
        }
    } else {
        while (reader.Enter_Chunk()) {
            const auto read = [&reader](void* buffer, uint32_t count) {
                return reader.Read(buffer, count) == count;
            };
            Take_Sub_Chunk(reader.Get_Chunk_Id(), reader.Get_Chunk_Length(), read, chunk, found);
            reader.Leave_Chunk();
        }
    }
    reader.Leave_Chunk();
    if (!found.Name_Fits || chunk.Name[0] == '\0') {
        return false;
    }
    if (!chunk.HasInfo) {
        return true;
    }
    chunk.Attributes = ByteOrder::Get_U16(found.Info);
    chunk.MipCount =
        (chunk.Attributes & TEXTURE_ATTRIBUTE_NO_MIPMAPS) != 0 ? 1 : Mip_Count_Of(chunk.Attributes);
    if ((chunk.Attributes & TEXTURE_ATTRIBUTE_BUMP_MAP) != 0 && Device_Has_Bump_Mapping()) {
        chunk.MipCount = 1;
        chunk.Format = Bump_Format();
    }
    return true;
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
