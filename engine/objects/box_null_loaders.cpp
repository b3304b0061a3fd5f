// The loaders of the box (0x740) and null-object (0x750) chunks: each reads one fixed-size
// record; a chunk of any other length, or a box whose bounds are not finite, gives no prototype.
#include "engine/objects/box_null_loaders.h"
#include "engine/objects/box_objects.h"
#include "engine/objects/empty_object.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/finite_numbers.h"

#include <new>

namespace {

// The whole chunk when it holds exactly `size` bytes; false otherwise.
bool Read_Record(ChunkReaderClass& reader, uint8_t* bytes, uint32_t size) {
    return reader.Get_Chunk_Length() == size && reader.Read(bytes, size) == size;
}

} // namespace

AssetPrototypeClass* Load_Box_Prototype(ChunkReaderClass& reader) {
    uint8_t bytes[BoxRecordStruct::SIZE];
    float bounds[6]; // centre, extent
    if (!Read_Record(reader, bytes, BoxRecordStruct::SIZE) ||
        !FiniteNumbers::Get_Floats(bytes + 44, bounds, 6)) {
        return nullptr;
    }
    return new (std::nothrow) BoxPrototypeClass(BoxRecordStruct::From_Bytes(bytes));
}

AssetPrototypeClass* Load_Null_Prototype(ChunkReaderClass& reader) {
    uint8_t bytes[NullRecordStruct::SIZE];
    if (!Read_Record(reader, bytes, NullRecordStruct::SIZE)) {
        return nullptr;
    }
    return new (std::nothrow) EmptyPrototypeClass(NullRecordStruct::From_Bytes(bytes));
}
