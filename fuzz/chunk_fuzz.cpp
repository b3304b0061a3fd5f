// Walks arbitrary bytes as a chunk file through an in-memory file; every read must stay inside
// the data and inside the chunk that holds it.
#include "foundation/chunks/chunk_reader.h"

#include <cstdlib>
#include <cstring>

namespace {

class MemoryFile : public FileClass {
public:
    MemoryFile(const uint8_t* data, size_t size) : Data(data), Size(static_cast<int32_t>(size)) {}
    const char* Get_Name() const override { return "memory"; }
    const char* Set_Name(const char*) override { return "memory"; }
    int32_t Create() override { return 0; }
    int32_t Delete() override { return 0; }
    bool Exists(int32_t) override { return true; }
    bool Is_Open() const override { return true; }
    int32_t Open(int32_t) override { return 1; }
    int32_t Open(const char*, int32_t) override { return 1; }
    int32_t Read(void* buffer, int32_t count) override {
        if (count <= 0 || Position >= Size) {
            return 0;
        }
        int32_t n = (count < Size - Position) ? count : Size - Position;
        memcpy(buffer, Data + Position, static_cast<size_t>(n));
        Position += n;
        return n;
    }
    int32_t Seek(int32_t offset, int32_t origin) override {
        int64_t base = origin == 0 ? 0 : origin == 1 ? Position : Size;
        int64_t target = base + offset;
        if (target < 0 || target > INT32_MAX) {
            return -1;
        }
        Position = static_cast<int32_t>(target);
        return Position;
    }
    int32_t Get_Size() override { return Size; }
    int32_t Write(const void*, int32_t) override { return 0; }
    void Close() override {}
    void On_Error(int32_t, int32_t, const char*) override {}
    void Set_Sub_Range(int32_t, int32_t) override {}

private:
    const uint8_t* Data;
    int32_t Size;
    int32_t Position = 0;
};

void Walk(ChunkReaderClass& reader, const uint8_t* control, size_t control_size, size_t& step) {
    while (reader.Enter_Chunk()) {
        uint8_t choice = control_size ? control[step++ % control_size] : 0;
        uint8_t buffer[256];
        if (reader.Has_Sub_Chunks() && (choice & 1)) {
            Walk(reader, control, control_size, step);
        } else if (choice & 2) {
            while (reader.Enter_Micro_Chunk()) {
                if (reader.Read(buffer, reader.Get_Micro_Chunk_Length()) == 0 &&
                    reader.Get_Micro_Chunk_Length() != 0) {
                    abort(); // a micro chunk that was entered must be readable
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first 4 bytes steer the walk; the rest is the file.
    size_t control_size = size < 4 ? size : 4;
    MemoryFile file(data + control_size, size - control_size);
    ChunkReaderClass reader(&file);
    size_t step = 0;
    Walk(reader, data, control_size, step);
    return 0;
}
