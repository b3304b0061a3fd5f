// Loads arbitrary bytes as a grid file and as a box-tree file (with object links after the tree),
// with objects already filed, then gathers, moves, saves and unlinks: every step must stay inside
// its buffers whatever the file says.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "math/culling/box_tree_culler.h"
#include "math/culling/grid_culler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Half the objects are linked before loading; for the tree, the other half take their links from
// the data.
constexpr int OBJECTS = 12;

// Boxes with i divisible by 3 are flat in z: i = 3 gives centre (-39, -5, 13) and extents (4, 2,
// 0).
CenterBoxClass Object_Box(int i) {
    const float f = static_cast<float>(i);
    return CenterBoxClass(Float3Class(f * 17 - 90, f * 5 - 20, 40 - f * 9),
                          Float3Class(1 + f, 2, i % 3 == 0 ? 0.0f : 30.0f));
}

// Gathers by point, axis box and oriented box, walks the collected list, moves some filed objects
// and saves.
template <typename Culler> void Exercise(Culler& culler, Cullable* objects) {
    culler.Clear_Collected();
    culler.Gather_At_Point(Float3Class(0, 0, 0));
    culler.Gather_In_Box(CenterBoxClass(Float3Class(10, 10, 10), Float3Class(60, 60, 60)));
    OrientedBoxClass obox(
        Mat33Class(Float3Class(1, 0, 0), Float3Class(0, 1, 0), Float3Class(0, 0, 1)),
        Float3Class(-30, 0, 5), Float3Class(20, 40, 10));
    culler.Gather_In_Oriented_Box(obox);
    int count = 0;
    // The walk stops after 100000 steps so that a cyclic collected list cannot hang the run.
    for (Cullable* obj = culler.First_Collected(); obj != nullptr && count < 100000;
         obj = culler.Next_Collected(obj)) {
        ++count;
    }
    for (int i = 0; i < OBJECTS; i += 3) {
        // Objects 0, 3, 6 and 9 move to the boxes of 12, 9, 6 and 3 while filed; for example,
        // object 0 gets centre (114, 40, -68).
        objects[i].Set_Cull_Box(Object_Box(OBJECTS - i));
    }
    std::vector<uint8_t> none;
    // Saving into a memory file of size zero means no write has any room.
    MemoryFileClass out(none.data(), 0);
    ChunkWriterClass writer(&out);
    culler.Save(writer);
}

// Objects live on the stack; the culling systems hold a reference while they are filed.
class FuzzObject : public Cullable {};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The objects are declared before both cullers, so they outlive them; each culler unlinks its
    // objects before leaving scope.
    FuzzObject objects[OBJECTS];
    for (int i = 0; i < OBJECTS; ++i) {
        objects[i].Set_Cull_Box(Object_Box(i));
    }
    {
        GridCullerClass grid;
        for (int i = 0; i < OBJECTS / 2; ++i) {
            grid.Link_Object(&objects[i]);
        }
        MemoryFileClass file(data, size);
        ChunkReaderClass reader(&file);
        // Load meets objects already filed by the links above.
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
        MemoryFileClass file(data, size);
        ChunkReaderClass reader(&file);
        tree.Load(reader);
        for (int i = OBJECTS / 2; i < OBJECTS; ++i) {
            // Objects 6 to 11 read their links from whatever bytes follow the tree.
            tree.Load_Object_Link(reader, &objects[i]);
        }
        tree.Gather_In_Ball(BallClass(Float3Class(5, 5, 5), 50));
        tree.Update_Bounds();
        Exercise(tree, objects);
        tree.Recompute_Bounds();
        tree.Get_Tree_Depth();
        BoxTreeIteratorClass it(tree);
        // Descends, front child first, until neither child exists.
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
