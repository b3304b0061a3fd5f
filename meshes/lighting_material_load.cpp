// Reading lighting materials: the chunk form of model files and the old 44-byte record.

#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_content.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_span.h"
#include "foundation/ini/ini.h"
#include "foundation/streams/pull_stream.h"
#include "meshes/chunk_bytes.h"
#include "meshes/lighting_material.h"
#include "meshes/mappers/mapper_factory.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr float BYTE_TO_UNIT = 0.003921569f;
constexpr const char* ARGS_SECTION = "Args";

Float3Class Color_At(const uint8_t* bytes) {
    return Float3Class(bytes[0] * BYTE_TO_UNIT, bytes[1] * BYTE_TO_UNIT, bytes[2] * BYTE_TO_UNIT);
}

// The argument text of one stage as the entries of section "Args"; empty without text.
std::unique_ptr<INIClass> Args_Of(const std::string* text) {
    auto ini = std::make_unique<INIClass>();
    if (text != nullptr) {
        const std::string full = "[Args]\n" + *text;
        MemoryPullStreamClass stream(full.c_str(), static_cast<int32_t>(full.size() + 1));
        ini->Load(stream);
    }
    return ini;
}

} // namespace

void LightingMaterialClass::Init_From_Legacy_Material(const uint8_t* r) {
    const Float3Class diffuse = Color_At(r + 4);
    const Float3Class diffuse_k = Color_At(r + 20);
    const Float3Class specular = Color_At(r + 8);
    const Float3Class specular_k = Color_At(r + 24);
    Set_Diffuse_Color(diffuse.x * diffuse_k.x, diffuse.y * diffuse_k.y, diffuse.z * diffuse_k.z);
    Set_Specular_Color(specular.x * specular_k.x, specular.y * specular_k.y,
                       specular.z * specular_k.z);
    Set_Emissive_Color(Color_At(r + 12));
    Set_Ambient_Color(Color_At(r + 16));
    Set_Power(ByteOrder::Get_Float(r + 28));
    Set_Diffuse_Alpha(ByteOrder::Get_Float(r + 32));
}

namespace {

// What the sub-chunks of one lighting material give.
struct MaterialSubChunks {
    // The name's characters (not ended by a NUL where they lie in place) and the info record,
    // where they lie or in the copies below.
    const char* Name = "";
    size_t Name_Length = 0;
    const uint8_t* Info = nullptr;
    std::unique_ptr<std::string> Args[2];
    char Name_Copy[LightingMaterialClass::NAME_CAPACITY];
    uint8_t Info_Copy[LightingMaterialClass::INFO_SIZE];
};

// A stage's argument text from length bytes: up to their NUL, or all of them without one.
[[gnu::noinline]] void Keep_Args(std::unique_ptr<std::string>& args, const char* bytes,
                                 size_t length) {
    const void* nul = std::memchr(bytes, '\0', length);
    args = std::make_unique<std::string>(
        bytes,
        nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : length);
}

// One sub-chunk of id and length; take(copy, count) gives count bytes of its content, where they
// lie or read into copy, or null when it is shorter, and read_args(args) the rest of it into
// args. False on a format error.
template <typename Take, typename ReadArgs>
bool Take_Sub_Chunk(uint32_t id, uint32_t length, Take take, ReadArgs read_args,
                    MaterialSubChunks& found) {
    constexpr uint32_t NAME_KEPT = LightingMaterialClass::NAME_CAPACITY - 1;
    if (id == LightingMaterialClass::CHUNK_NAME) {
        // The name ends at its NUL or after the bytes kept; a short read leaves it empty.
        const uint32_t keep = length < NAME_KEPT ? length : NAME_KEPT;
        const auto* name = reinterpret_cast<const char*>(take(found.Name_Copy, keep));
        found.Name = name != nullptr ? name : "";
        found.Name_Length = name != nullptr ? strnlen(name, keep) : 0;
    } else if (id == LightingMaterialClass::CHUNK_INFO) {
        found.Info = take(found.Info_Copy, LightingMaterialClass::INFO_SIZE);
        if (found.Info == nullptr) {
            return false;
        }
    } else if (id == LightingMaterialClass::CHUNK_STAGE0_ARGS ||
               id == LightingMaterialClass::CHUNK_STAGE1_ARGS) {
        return read_args(found.Args[id - LightingMaterialClass::CHUNK_STAGE0_ARGS]);
    }
    return true;
}

// The sub-chunks read through the reader, for a chunk that does not lie whole in its block.
[[gnu::noinline]] bool Read_Sub_Chunks(ChunkReaderClass& reader, MaterialSubChunks& found) {
    while (reader.Enter_Chunk()) {
        const auto take = [&reader](void* copy, uint32_t count) {
            return reader.Read(copy, count) == count ? static_cast<const uint8_t*>(copy) : nullptr;
        };
        const auto read_args = [&reader](std::unique_ptr<std::string>& args) {
            std::string text;
            if (!Read_Rest_Of_Chunk(reader, text)) {
                return false;
            }
            Keep_Args(args, text.data(), text.size());
            return true;
        };
        const bool taken = Take_Sub_Chunk(reader.Get_Chunk_Id(), reader.Get_Chunk_Length(), take,
                                          read_args, found);
        reader.Leave_Chunk();
        if (!taken) {
            return false;
        }
    }
    return true;
}

// The mapper of code for stage, made with the stage's argument text.
[[gnu::noinline]] void Add_Mapper(LightingMaterialClass& material, uint32_t stage, uint32_t code,
                                  const std::string* text) {
    const std::unique_ptr<INIClass> ini = Args_Of(text);
    UVMapperClass* mapper = Create_Mapper_From_Code(code, *ini, ARGS_SECTION, stage);
    if (mapper != nullptr) {
        material.Set_Mapper(static_cast<int>(stage), mapper);
        mapper->Release_Ref();
    }
}

} // namespace

int32_t LightingMaterialClass::Load(ChunkReaderClass& reader) {
    ChunkContentClass chunk(reader);
    return Load(chunk);
}

int32_t LightingMaterialClass::Load(ChunkContentClass& chunk) {
    MaterialSubChunks found;
    uint32_t size = 0;
    if (const uint8_t* content = chunk.Take_Rest(size)) {
        // The whole chunk lies in memory: its sub-chunks are walked in place.
        ChunkSpanClass span(content, size);
        while (span.Next()) {
            const auto take = [&span](void*, uint32_t count) {
                return count <= span.Get_Chunk_Length() ? span.Get_Data() : nullptr;
            };
            const auto read_args = [&span](std::unique_ptr<std::string>& args) {
                Keep_Args(args, reinterpret_cast<const char*>(span.Get_Data()),
                          span.Get_Chunk_Length());
                return true;
            };
            if (!Take_Sub_Chunk(span.Get_Chunk_Id(), span.Get_Chunk_Length(), take, read_args,
                                found)) {
                return LOAD_ERROR;
            }
        }
    } else if (!Read_Sub_Chunks(*chunk.Get_Reader(), found)) {
        return LOAD_ERROR;
    }
    Set_Name(found.Name, found.Name_Length);
    // Without an info chunk the material keeps its constructed colours and gets no mapper.
    const uint8_t* info = found.Info;
    if (info == nullptr) {
        Key_Stale = true;
        return LOAD_OK;
    }
    const uint32_t attributes = ByteOrder::Get_U32(info);
    Flags |= attributes & 0x5u;
    const uint32_t codes[2] = {(attributes >> 16) & 0xFF, (attributes >> 8) & 0xFF};
    for (uint32_t stage = 0; stage < 2; ++stage) {
        if (!Is_Mapper_Code(codes[stage])) {
            continue; // (no argument text to parse)
        }
        Add_Mapper(*this, stage, codes[stage], found.Args[stage].get());
    }
    Set_Ambient_Color(Color_At(info + 4));
    Set_Diffuse_Color(Color_At(info + 8));
    Set_Specular_Color(Color_At(info + 12));
    Set_Emissive_Color(Color_At(info + 16));
    Set_Power(ByteOrder::Get_Float(info + 20));
    Set_Diffuse_Alpha(ByteOrder::Get_Float(info + 24));
    return LOAD_OK;
}
