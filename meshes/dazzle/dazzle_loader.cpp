#include "meshes/dazzle/dazzle_loader.h"

#include "foundation/chunks/chunk_reader.h"
#include "meshes/dazzle/dazzle.h"

#include <algorithm>
#include <new>
#include <string>

namespace {

constexpr uint32_t NAME_CHUNK = 0x901;
constexpr uint32_t TYPE_CHUNK = 0x902;

// The chunk's bytes as a string; the text ends at the first zero or at the chunk's end. Read in
// parts, so that a length the file does not hold costs no more than the file's bytes.
PooledStringClass Read_Text_Chunk(ChunkReaderClass& reader) {
    std::string text;
    char part[256];
    for (uint32_t left = reader.Get_Chunk_Length(); left > 0;) {
        const uint32_t wanted = std::min<uint32_t>(left, sizeof part);
        if (reader.Read(part, wanted) != wanted) {
            return PooledStringClass();
        }
        text.append(part, wanted);
        left -= wanted;
    }
    return PooledStringClass(text.c_str());
}

} // namespace

int DazzleAssetPrototypeClass::Get_Class_Id() const {
    return Dazzle::CLASSID_DAZZLE;
}

RenderObjectClass* DazzleAssetPrototypeClass::Create() {
    return new (std::nothrow) Dazzle(TypeIndex);
}

int DazzleAssetPrototypeClass::Load(ChunkReaderClass& reader) {
    PooledStringClass type_name;
    while (reader.Enter_Chunk()) {
        switch (reader.Get_Chunk_Id()) {
        case NAME_CHUNK:
            Name = Read_Text_Chunk(reader);
            break;
        case TYPE_CHUNK:
            type_name = Read_Text_Chunk(reader);
            break;
        default:
            break;
        }
        reader.Leave_Chunk();
    }
    const int index = Dazzle::Get_Type_Index(type_name);
    TypeIndex = index >= 0 ? static_cast<uint32_t>(index) : 0u;
    return 0;
}

AssetPrototypeClass* DazzleAssetLoaderClass::Load(ChunkReaderClass& reader) {
    DazzleAssetPrototypeClass* prototype = new (std::nothrow) DazzleAssetPrototypeClass;
    if (prototype == nullptr) {
        return nullptr;
    }
    prototype->Load(reader);
    return prototype;
}
