// Walks arbitrary bytes as a chunk file through an in-memory file; every read must stay inside
// the data and inside the chunk that holds it. The same bytes as a chunk's content walked in
// place must give the chunks the reader gives, and their contents must read alike.
#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_content.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_span.h"
#include "foundation/files/memory_file.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Walk(ChunkReaderClass& reader, MemoryFileClass& file, const uint8_t* control,
          size_t control_size, size_t& step) {
    while (reader.Enter_Chunk()) {
        uint8_t choice = control_size ? control[step++ % control_size] : 0;
        uint8_t buffer[256];
        if (reader.Has_Sub_Chunks() && (choice & 1)) {
            Walk(reader, file, control, control_size, step);
        } else if (choice & 2) {
            while (reader.Enter_Micro_Chunk()) {
                // A micro chunk that was entered is readable unless the file itself ends early.
                if (reader.Read(buffer, reader.Get_Micro_Chunk_Length()) == 0 &&
                    reader.Get_Micro_Chunk_Length() != 0 && file.Tell() < file.Get_Size()) {
                    abort();
                }
                reader.Leave_Micro_Chunk();
            }
        } else {
            reader.Skip(choice);
            reader.Read(buffer, choice >> 2);
        }
        if (reader.Get_Consumed() > reader.Get_Chunk_Length()) {
            abort();
        }
        reader.Leave_Chunk();
    }
}

// What reading a chunk's content answers: a read of first bytes, then records of size bytes to
// its end, and the bytes counted as consumed.
std::vector<uint8_t> Read_Content(ChunkContentClass& content, uint8_t first, uint8_t size) {
    std::vector<uint8_t> out;
    uint8_t buffer[256];
    const uint32_t got = content.Read(buffer, first);
    out.push_back(uint8_t(got));
    out.insert(out.end(), buffer, buffer + got);
    const uint32_t records =
        content.Read_Spans(size, UINT32_MAX, [&](const uint8_t* r, uint32_t, uint32_t n) {
            out.insert(out.end(), r, r + size_t(n) * size);
            return n;
        });
    for (const uint32_t value : {records, content.Get_Consumed()}) {
        out.insert(out.end(), {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16)});
    }
    return out;
}

// The data as the content of one chunk: the reader's walk of its children and the walk in place,
// each child's content read alike both ways.
void Compare_In_Place(const uint8_t* data, size_t size) {
    if (size > ChunkReaderClass::LENGTH_MASK) {
        return;
    }
    const uint8_t first = size > 0 ? data[0] : 0;
    const uint8_t record = size > 1 ? data[1] : 0;
    std::vector<uint8_t> bytes(8);
    ByteOrder::Put_U32(bytes.data() + 4, uint32_t(size) | ChunkReaderClass::SUB_CHUNK_FLAG);
    bytes.insert(bytes.end(), data, data + size);
    MemoryFileClass file(bytes.data(), bytes.size());
    ChunkReaderClass reader(&file);
    if (!reader.Enter_Chunk()) {
        abort();
    }
    ChunkSpanClass span(data, uint32_t(size));
    while (reader.Enter_Chunk()) {
        if (!span.Next() || span.Get_Chunk_Id() != reader.Get_Chunk_Id() ||
            span.Get_Chunk_Length() != reader.Get_Chunk_Length()) {
            abort();
        }
        ChunkContentClass through_reader(reader);
        ChunkContentClass in_place(span);
        if (Read_Content(through_reader, first, record) != Read_Content(in_place, first, record)) {
            abort();
        }
        reader.Leave_Chunk();
    }
    if (span.Next()) {
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first 4 bytes steer the walk; the rest is the file.
    size_t control_size = size < 4 ? size : 4;
    MemoryFileClass file(data + control_size, size - control_size);
    ChunkReaderClass reader(&file);
    size_t step = 0;
    Walk(reader, file, data, control_size, step);
    Compare_In_Place(data, size);
    return 0;
}
