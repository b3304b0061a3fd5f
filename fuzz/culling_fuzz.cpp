// Loads arbitrary bytes as a grid file and as a box-tree file (with object links after the tree),
// with objects already filed, then gathers, moves, saves and unlinks: every step must stay inside
// its buffers whatever the file says.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "math/culling/box_tree_culler.h"
#include "math/culling/grid_culler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class MemoryFile : public FileClass {
public:
    MemoryFile(const uint8_t* data, size_t size) : Bytes(data, data + size) {}
    const char* Get_Name() const override { return "memory"; }
    const char* Set_Name(const char*) override { return "memory"; }
    int32_t Create() override { return 1; }
    int32_t Delete() override { return 1; }
    bool Exists(int32_t) override { return true; }
    bool Is_Open() const override { return true; }
    int32_t Open(int32_t) override { return 1; }
    int32_t Open(const char*, int32_t) override { return 1; }
    int32_t Read(void* buffer, int32_t count) override {
        const int32_t size = static_cast<int32_t>(Bytes.size());
        if (count <= 0 || Position >= size) {
            return 0;
        }
        const int32_t n = std::min(count, size - Position);
        std::memcpy(buffer, Bytes.data() + Position, static_cast<size_t>(n));
        Position += n;
        return n;
    }
    int32_t Seek(int32_t offset, int32_t origin) override {
        const int64_t base = origin == SEEK_FROM_START     ? 0
                             : origin == SEEK_FROM_CURRENT ? Position
                                                           : static_cast<int64_t>(Bytes.size());
        const int64_t target = base + offset;
        if (target < 0 || target > INT32_MAX) {
            return -1;
        }
        Position = static_cast<int32_t>(target);
        return Position;
    }
    int32_t Get_Size() override { return static_cast<int32_t>(Bytes.size()); }
    int32_t Write(const void* buffer, int32_t count) override {
        if (count <= 0) {
            return 0;
        }
        const size_t end = static_cast<size_t>(Position) + static_cast<size_t>(count);
        if (Bytes.size() < end) {
            Bytes.resize(end);
        }
        std::memcpy(Bytes.data() + Position, buffer, static_cast<size_t>(count));
        Position += count;
        return count;
    }
    void Close() override {}
    void On_Error(int32_t, int32_t, const char*) override {}
    void Set_Sub_Range(int32_t, int32_t) override {}

private:
    std::vector<uint8_t> Bytes;
    int32_t Position = 0;
};

constexpr int OBJECTS = 12;

CenterBoxClass Object_Box(int i) {
    const float f = static_cast<float>(i);
    return CenterBoxClass(Float3Class(f * 17 - 90, f * 5 - 20, 40 - f * 9),
                          Float3Class(1 + f, 2, i % 3 == 0 ? 0.0f : 30.0f));
}

template <typename Culler> void Exercise(Culler& culler, Cullable* objects) {
    culler.Clear_Collected();
    culler.Gather_At_Point(Float3Class(0, 0, 0));
    culler.Gather_In_Box(CenterBoxClass(Float3Class(10, 10, 10), Float3Class(60, 60, 60)));
    OrientedBoxClass obox(
        Mat33Class(Float3Class(1, 0, 0), Float3Class(0, 1, 0), Float3Class(0, 0, 1)),
        Float3Class(-30, 0, 5), Float3Class(20, 40, 10));
    culler.Gather_In_Oriented_Box(obox);
    int count = 0;
    for (Cullable* obj = culler.First_Collected(); obj != nullptr && count < 100000;
         obj = culler.Next_Collected(obj)) {
        ++count;
    }
    for (int i = 0; i < OBJECTS; i += 3) {
        objects[i].Set_Cull_Box(Object_Box(OBJECTS - i));
    }
    std::vector<uint8_t> none;
    MemoryFile out(none.data(), 0);
    ChunkWriterClass writer(&out);
    culler.Save(writer);
}

// Objects live on the stack; the culling systems hold a reference while they are filed.
class FuzzObject : public Cullable {};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzObject objects[OBJECTS];
    for (int i = 0; i < OBJECTS; ++i) {
        objects[i].Set_Cull_Box(Object_Box(i));
    }
    {
        GridCullerClass grid;
        for (int i = 0; i < OBJECTS / 2; ++i) {
            grid.Link_Object(&objects[i]);
        }
        MemoryFile file(data, size);
        ChunkReaderClass reader(&file);
        grid.Load(reader);
        Exercise(grid, objects);
        for (int i = 0; i < OBJECTS / 2; ++i) {
            grid.Unlink_Object(&objects[i]);
        }
    }
    {
        BoxTreeCullerClass tree;
        for (int i = 0; i < OBJECTS / 2; ++i) {
            tree.Link_Object(&objects[i]);
        }
        MemoryFile file(data, size);
        ChunkReaderClass reader(&file);
        tree.Load(reader);
        for (int i = OBJECTS / 2; i < OBJECTS; ++i) {
            tree.Load_Object_Link(reader, &objects[i]);
        }
        tree.Gather_In_Ball(BallClass(Float3Class(5, 5, 5), 50));
        tree.Update_Bounds();
        Exercise(tree, objects);
        tree.Recompute_Bounds();
        tree.Get_Tree_Depth();
        BoxTreeIteratorClass it(tree);
        while (it.To_Front_Child() || it.To_Back_Child()) {
        }
        it.To_Sibling();
        tree.Rebalance_Tree();
        for (int i = 0; i < OBJECTS; ++i) {
            tree.Unlink_Object(&objects[i]);
        }
    }
    return 0;
}
