// Chunk files of both culling systems: exact bytes, round trips, the forms a loader accepts and
// the files it refuses; object links and the node cursor of the box tree.

#include "culling_test_support.h"

#include "math/culling/box_tree_culler.h"
#include "math/culling/culler_links.h"
#include "math/culling/grid_culler.h"
#include "math/mathlib/float_bits.h"
#include "win32/runtime/crt.h"

#include <gtest/gtest.h>

#include <memory>

using namespace culltest;
using Bytes = std::vector<uint8_t>;

namespace {

// The writer's depth must be back at 0 after saving, meaning every chunk opened was closed.
template <typename Culler> Bytes Save(Culler& culler) {
    MemoryFile file;
    ChunkWriterClass writer(&file);
    EXPECT_TRUE(culler.Save(writer));
    EXPECT_EQ(0u, writer.Get_Depth());
    return file.Get_Bytes();
}

// Returns the loader's own verdict. The bytes are read from an in-memory file.
template <typename Culler> bool Load(Culler& culler, const Bytes& bytes) {
    MemoryFile file(bytes);
    ChunkReaderClass reader(&file);
    return culler.Load(reader);
}

// Every saved file in these tests begins with these bytes. Changing them makes the box tree refuse
// the file.
const Bytes VERSION_CHUNK = {0x01, 0x00, 0x00, 0x00, 0x04, 0x00,
                             0x00, 0x00, 0x00, 0x00, 0x01, 0x00};

// ---- grid ----

TEST(GridFileTest, SavesTheDefaultGridByteForByte) {
    GridCullerClass grid;
    Bytes expected = VERSION_CHUNK;
    const Bytes record = {
        0x00, 0x01, 0x00, 0x00, 0x34, 0x00, 0x00, 0x00,                         // 0x100, 52
        0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x20, 0x41, // min cell 10
        0x00, 0x00, 0xC8, 0xC2, 0x00, 0x00, 0xC8, 0xC2, 0x00, 0x00, 0xC8, 0xC2, // origin -100
        0x00, 0x00, 0x48, 0x41, 0x00, 0x00, 0x48, 0x41, 0x00, 0x00, 0x48, 0x41, // cell 12.5
        0x10, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, // 16 x 16 x 16
        0x00, 0x00, 0x70, 0x41,                                                 // largest 15
    };
    expected.insert(expected.end(), record.begin(), record.end());
    // The comparison pins both the defaults of a new grid and the field order of its record.
    EXPECT_EQ(expected, Save(grid));
}

// A saved layout is loaded into a grid that already holds 50 objects. The layout fields are
// restored, Max_Cell_Count keeps its own value, every object is re-filed and left on the collected
// list, and saving again gives the same bytes.
TEST(GridFileTest, SaveThenLoadRestoresTheLayoutAndRefilesTheObjects) {
    GridCullerClass saved;
    saved.Set_Min_Cell_Size(Float3Class(7, 9, 11));
    saved.Set_Grid_Bounds(Float3Class(-300, -250, -90), Float3Class(310, 260, 95), 33.5f);
    const Bytes bytes = Save(saved);

    GridCullerClass grid;
    // Set before the load to show that loading leaves this value alone.
    grid.Set_Max_Cell_Count(100);
    std::mt19937 rng(8);
    std::vector<std::unique_ptr<TestObject>> objects;
    for (int i = 0; i < 50; ++i) {
        objects.push_back(std::make_unique<TestObject>(i));
        objects.back()->Set_Cull_Box(Random_Box(rng, 280));
        grid.Link_Object(objects.back().get());
    }
    ASSERT_TRUE(Load(grid, bytes));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(saved.Get_Min_Cell_Size()[k], grid.Get_Min_Cell_Size()[k]);
        EXPECT_EQ(saved.Get_Origin()[k], grid.Get_Origin()[k]);
        EXPECT_EQ(saved.Get_Cell_Size()[k], grid.Get_Cell_Size()[k]);
        EXPECT_EQ(saved.Get_Cell_Count(k), grid.Get_Cell_Count(k));
    }
    EXPECT_EQ(33.5f, grid.Get_Largest_Extent());
    EXPECT_EQ(100, grid.Get_Max_Cell_Count()); // not part of the record
    // Re-filing during the load pushes each of the 50 objects onto the collected list.
    EXPECT_EQ(50u, Collected(grid).size());
    EXPECT_EQ(bytes, Save(grid));
    for (auto& obj : objects) {
        const CenterBoxClass& b = obj->Get_Cull_Box();
        // After the load an object sits in the cell of its centre only if every extent is at most
        // the largest extent, 33.5. Otherwise its cell is -1. An object with an x extent of 40,
        // for example, goes to -1.
        const bool fits = b.Extent.x <= 33.5f && b.Extent.y <= 33.5f && b.Extent.z <= 33.5f;
        EXPECT_EQ(fits ? grid.Cell_Index_Of(b.Center) : -1, grid.Get_Object_Cell(obj.get()));
        grid.Clear_Collected();
        EXPECT_GE(grid.Gather_At_Point(b.Center), 1);
    }
    for (auto& obj : objects) {
        grid.Unlink_Object(obj.get());
    }
}

// The record here holds only the min cell size and the origin, 24 bytes. The load still succeeds,
// with the cell size, counts and largest extent zero. The object is then in the overflow list, and
// both gathers still find it there.
TEST(GridFileTest, AShortRecordLeavesTheRestZeroAndEveryObjectInTheOverflowList) {
    Bytes content;
    for (int k = 0; k < 3; ++k) {
        Put_Float(content, 5.0f);
    }
    for (int k = 0; k < 3; ++k) {
        Put_Float(content, -50.0f);
    }
    GridCullerClass grid;
    TestObject obj;
    obj.Set_Cull_Box(Box(1, 2, 3, 1, 1, 1));
    grid.Link_Object(&obj);
    ASSERT_TRUE(Load(grid, Cat({VERSION_CHUNK, Chunk(0x100, content)})));
    EXPECT_EQ(5.0f, grid.Get_Min_Cell_Size().x);
    EXPECT_EQ(-50.0f, grid.Get_Origin().z);
    EXPECT_EQ(0.0f, grid.Get_Cell_Size().x);
    EXPECT_EQ(0, grid.Get_Cell_Count(0));
    EXPECT_EQ(0.0f, grid.Get_Largest_Extent());
    EXPECT_EQ(-1, grid.Get_Object_Cell(&obj));
    grid.Clear_Collected();
    EXPECT_EQ(1, grid.Gather_At_Point(Float3Class(1, 2, 3)));
    EXPECT_EQ(1, grid.Gather_In_Box(Box(0, 0, 0, 5, 5, 5)));
    grid.Unlink_Object(&obj);
}

// One refused record. The per-axis counts and the cell size (shared by all three axes) vary, while
// the other fields keep the default grid's values.
struct LyingRecord {
    const char* Name;
    int32_t Counts[3];
    float CellSize;
};

class GridLyingRecordTest : public ::testing::TestWithParam<LyingRecord> {};

// A refused load must leave the saved bytes unchanged, and the object must still be found at its
// centre.
TEST_P(GridLyingRecordTest, IsRefusedAndChangesNothing) {
    const LyingRecord& c = GetParam();
    Bytes record;
    for (int k = 0; k < 3; ++k) {
        Put_Float(record, 10.0f);
    }
    for (int k = 0; k < 3; ++k) {
        Put_Float(record, -100.0f);
    }
    for (int k = 0; k < 3; ++k) {
        Put_Float(record, c.CellSize);
    }
    for (int k = 0; k < 3; ++k) {
        Put32(record, static_cast<uint32_t>(c.Counts[k]));
    }
    Put_Float(record, 15.0f);
    GridCullerClass grid;
    TestObject obj;
    obj.Set_Cull_Box(Box(1, 2, 3, 1, 1, 1));
    grid.Link_Object(&obj);
    // The snapshot taken before the load is the reference for "changes nothing".
    const Bytes before = Save(grid);
    EXPECT_FALSE(Load(grid, Cat({VERSION_CHUNK, Chunk(0x100, record)})));
    EXPECT_EQ(before, Save(grid));
    grid.Clear_Collected();
    EXPECT_EQ(1, grid.Gather_At_Point(Float3Class(1, 2, 3)));
    grid.Unlink_Object(&obj);
}

// huge_product multiplies to 65536^3 = 2^48, and product_past_int32 to 2 * 2^30 * 4 = 2^33. Both
// exceed int32 even though each count fits. The four other cases put a zero, negative, NaN or
// infinite cell size on all three axes.
INSTANTIATE_TEST_SUITE_P(
    Records, GridLyingRecordTest,
    ::testing::Values(LyingRecord{"negative_count", {16, -16, 16}, 12.5f},
                      LyingRecord{"huge_product", {65536, 65536, 65536}, 12.5f},
                      LyingRecord{"product_past_int32", {2, 0x40000000, 4}, 12.5f},
                      LyingRecord{"zero_cell_size", {4, 4, 4}, 0.0f},
                      LyingRecord{"negative_cell_size", {4, 4, 4}, -3.0f},
                      LyingRecord{"nan_cell_size", {4, 4, 4}, std::nanf("")},
                      LyingRecord{"infinite_cell_size", {4, 4, 4}, HUGE_VALF}),
    [](const ::testing::TestParamInfo<LyingRecord>& info) { return info.param.Name; });

// An empty file and a file with only the version chunk are both refused, and the grid keeps its
// default 16 cells on x.
TEST(GridFileTest, AFileWithoutTheRecordIsRefused) {
    GridCullerClass grid;
    EXPECT_FALSE(Load(grid, Bytes{}));
    EXPECT_FALSE(Load(grid, VERSION_CHUNK));
    EXPECT_EQ(16, grid.Get_Cell_Count(0));
}

// ---- box tree ----

Bytes Node_Chunk(const CenterBoxClass& box, uint32_t flags, uint32_t user, bool old_form = false) {
    // Builds one node: a 0x101 chunk marked as holding sub-chunks, containing a first chunk and
    // then an empty 0x103. The record is centre, extent and a flags word. The new form puts it in
    // micro-chunk 0 with the user word in micro-chunk 1, all under 0x104. The old form puts the
    // bare record under 0x102 and writes no user word.
    Bytes record;
    for (int k = 0; k < 3; ++k) {
        Put_Float(record, box.Center[k]);
    }
    for (int k = 0; k < 3; ++k) {
        Put_Float(record, box.Extent[k]);
    }
    Put32(record, flags);
    Bytes user_bytes;
    Put32(user_bytes, user);
    const Bytes first = old_form ? Chunk(0x102, record)
                                 : Chunk(0x104, Cat({Micro(0, record), Micro(1, user_bytes)}));
    return Chunk(0x101, Cat({first, Chunk(0x103, {})}), true);
}

// An empty tree saves a single root in the new form, with a zero box, no child flags and user word
// 0.
TEST(BoxTreeFileTest, SavesALoneRootByteForByte) {
    BoxTreeCullerClass tree;
    Bytes expected = VERSION_CHUNK;
    Bytes node = {
        0x01, 0x01, 0x00, 0x00, 0x34, 0x00, 0x00, 0x80, // 0x101, 52, sub-chunks
        0x04, 0x01, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00, // 0x104, 36
        0x00, 0x1C,                                     // micro 0, 28
    };
    // 28 bytes: six 4-byte floats and the 4-byte flags word, all zero.
    node.insert(node.end(), 28, 0x00); // centre 0, extent 0, no children
    const Bytes tail = {
        0x01, 0x04, 0x00, 0x00, 0x00, 0x00,             // micro 1, user word 0
        0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 0x103, empty
    };
    expected.insert(expected.end(), node.begin(), node.end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(expected, Save(tree));
}

// Root with a front child (itself with a back child) and a back child, in preorder.
Bytes Four_Node_File() {
    // By this file, flag 1 marks a front child and flag 2 a back child. The root (3) has both,
    // node 1 (2) has only a back child, and nodes 2 and 3 are leaves. In preorder they get indexes
    // 0, 1, 2 and 3.
    return Cat({VERSION_CHUNK, Node_Chunk(Box(0, 0, 0, 10, 10, 10), 3, 0xAABBCCDD),
                Node_Chunk(Box(5, 0, 0, 5, 10, 10), 2, 1), Node_Chunk(Box(6, 1, 0, 1, 2, 3), 0, 2),
                Node_Chunk(Box(-5, 0, 0, 5, 10, 10), 0, 3)});
}

// Children link to the next nodes in preorder, parents are set, and the depth counts root, node 1
// and node 2, which is 3.
TEST(BoxTreeFileTest, LoadsNodesInPreorderAndSavesThemBackUnchanged) {
    BoxTreeCullerClass tree;
    const Bytes bytes = Four_Node_File();
    ASSERT_TRUE(Load(tree, bytes));
    ASSERT_EQ(4, tree.Get_Node_Count());
    EXPECT_EQ(4, tree.Get_Statistics().NodeCount);
    EXPECT_EQ(3, tree.Get_Tree_Depth());
    BoxTreeNodeStruct* root = tree.Peek_Node(0);
    EXPECT_EQ(0xAABBCCDDu, root->UserData);
    EXPECT_EQ(tree.Peek_Node(1), root->Front);
    EXPECT_EQ(tree.Peek_Node(3), root->Back);
    EXPECT_EQ(tree.Peek_Node(2), tree.Peek_Node(1)->Back);
    EXPECT_EQ(nullptr, tree.Peek_Node(1)->Front);
    EXPECT_EQ(root, tree.Peek_Node(3)->Parent);
    EXPECT_EQ(2u, tree.Peek_Node(2)->UserData);
    CenterBoxClass box;
    tree.Get_Node_Box(2, box);
    EXPECT_EQ(3.0f, box.Extent.z);
    // User words and boxes survive, so saving reproduces the file exactly.
    EXPECT_EQ(bytes, Save(tree));
}

// The old form has no user word, so UserData loads as 0. The flags still build the front link.
TEST(BoxTreeFileTest, TheOldNodeRecordLoadsWithoutAUserWord) {
    BoxTreeCullerClass tree;
    const Bytes bytes = Cat({VERSION_CHUNK, Node_Chunk(Box(1, 2, 3, 4, 5, 6), 1, 77, true),
                             Node_Chunk(Box(1, 2, 3, 1, 1, 1), 0, 88, true)});
    ASSERT_TRUE(Load(tree, bytes));
    EXPECT_EQ(2, tree.Get_Node_Count());
    EXPECT_EQ(0u, tree.Peek_Node(0)->UserData);
    EXPECT_EQ(6.0f, tree.Get_Root_Box().Extent.z);
    EXPECT_EQ(tree.Peek_Node(1), tree.Peek_Root()->Front);
    EXPECT_EQ(2, tree.Get_Tree_Depth());
}

// When the first chunk is not the expected version chunk, the load fails and resets the tree to a
// lone root in a one-entry table. The node chunk after it is left unread.
TEST(BoxTreeFileTest, AnotherFirstChunkLeavesALoneRootAndReadsNothingElse) {
    const Bytes node = Node_Chunk(Box(1, 1, 1, 1, 1, 1), 0, 0);
    Bytes wrong_version = {0x01, 0, 0, 0, 4, 0, 0, 0, 0x00, 0x00, 0x02, 0x00};
    Bytes wrong_id = {0x02, 0, 0, 0, 4, 0, 0, 0, 0x00, 0x00, 0x01, 0x00};
    // wrong_version and wrong_id each change one byte of VERSION_CHUNK. The empty header makes the
    // node chunk come first.
    for (const Bytes& header : {wrong_version, wrong_id, Bytes{}}) {
        BoxTreeCullerClass tree;
        // A four-node tree is loaded first so that the reset to one node is visible.
        ASSERT_TRUE(Load(tree, Four_Node_File()));
        MemoryFile file(Cat({header, node}));
        ChunkReaderClass reader(&file);
        EXPECT_FALSE(tree.Load(reader));
        EXPECT_EQ(1, tree.Get_Node_Count());
        EXPECT_EQ(1, tree.Get_Node_Table_Count());
        // With no header, the loader's first read is the node chunk itself, so that case is not
        // checked for it.
        if (!header.empty()) {
            ASSERT_TRUE(reader.Enter_Chunk()); // the node chunk is still there
            EXPECT_EQ(0x101u, reader.Get_Chunk_Id());
        }
    }
}

// The root promises a front child with nothing after it; the root promises two children and only
// one follows; and node 1 promises a front child that never comes. Each load fails, leaves a lone
// root and returns every pool node it took.
TEST(BoxTreeFileTest, FlagsThatPromiseMissingNodesAreRefused) {
    const Bytes files[] = {
        Cat({VERSION_CHUNK, Node_Chunk(Box(0, 0, 0, 1, 1, 1), 1, 0)}),
        Cat({VERSION_CHUNK, Node_Chunk(Box(0, 0, 0, 1, 1, 1), 3, 0),
             Node_Chunk(Box(0, 0, 0, 1, 1, 1), 0, 0)}),
        Cat({VERSION_CHUNK, Node_Chunk(Box(0, 0, 0, 1, 1, 1), 2, 0),
             Node_Chunk(Box(0, 0, 0, 1, 1, 1), 1, 0)}),
    };
    for (const Bytes& bytes : files) {
        BoxTreeCullerClass tree;
        const int32_t free_before = BoxTreeNodeStruct::Get_Pool_Free_Count();
        EXPECT_FALSE(Load(tree, bytes));
        EXPECT_EQ(1, tree.Get_Node_Count());
        EXPECT_EQ(free_before, BoxTreeNodeStruct::Get_Pool_Free_Count());
    }
}

TEST(BoxTreeFileTest, ATreeDeeperThanTheLimitIsRefused) {
    auto chain = [](int depth) {
        Bytes bytes = VERSION_CHUNK;
        for (int i = 0; i < depth; ++i) {
            // Every node except the last has the front-child flag, so depth nodes form one chain.
            const Bytes node = Node_Chunk(Box(0, 0, 0, 1, 1, 1), i + 1 < depth ? 1 : 0, 0);
            bytes.insert(bytes.end(), node.begin(), node.end());
        }
        return bytes;
    };
    BoxTreeCullerClass tree;
    // Exactly MAX_LOAD_DEPTH is accepted, while one more is refused and leaves a depth of 1.
    EXPECT_TRUE(Load(tree, chain(BoxTreeCullerClass::MAX_LOAD_DEPTH)));
    EXPECT_EQ(BoxTreeCullerClass::MAX_LOAD_DEPTH, tree.Get_Tree_Depth());
    EXPECT_FALSE(Load(tree, chain(BoxTreeCullerClass::MAX_LOAD_DEPTH + 1)));
    EXPECT_EQ(1, tree.Get_Tree_Depth());
}

// The tree is saved followed by one link chunk per object. Loading the tree and then each link in
// the same order puts every object back into the node index it had, and each Load_Object_Link
// returns the new reference count, 2.
TEST(BoxTreeFileTest, ObjectLinksRestoreEachObjectsNode) {
    std::mt19937 rng(13);
    std::vector<std::unique_ptr<TestObject>> objects;
    BoxTreeCullerClass saved;
    for (int i = 0; i < 40; ++i) {
        objects.push_back(std::make_unique<TestObject>(i));
        objects.back()->Set_Cull_Box(Random_Box(rng, 100));
        saved.Link_Object(objects.back().get());
    }
    crt::Srand(13);
    saved.Rebalance_Tree();
    MemoryFile file;
    {
        ChunkWriterClass writer(&file);
        ASSERT_TRUE(saved.Save(writer));
        for (auto& obj : objects) {
            ASSERT_TRUE(saved.Save_Object_Link(writer, obj.get()));
        }
    }
    std::vector<int32_t> indexes;
    for (auto& obj : objects) {
        // The node indexes are recorded before unlinking, since unlinking gives the link back.
        indexes.push_back(static_cast<TreeNodeEntryClass*>(obj->Get_Cull_Link())->Node->Index);
        saved.Unlink_Object(obj.get());
    }

    BoxTreeCullerClass tree;
    MemoryFile in(file.Get_Bytes());
    ChunkReaderClass reader(&in);
    ASSERT_TRUE(tree.Load(reader));
    for (size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(2, tree.Load_Object_Link(reader, objects[i].get()));
        EXPECT_EQ(indexes[i],
                  static_cast<TreeNodeEntryClass*>(objects[i]->Get_Cull_Link())->Node->Index);
    }
    EXPECT_EQ(40, tree.Get_Object_Count());
    TestObject outsider;
    // An object that is not linked to this tree has no link to save, so the call returns false.
    EXPECT_FALSE(tree.Save_Object_Link(*std::make_unique<ChunkWriterClass>(&file), &outsider));
    for (auto& obj : objects) {
        tree.Unlink_Object(obj.get());
    }
}

// Link indexes 4, -7 and 2^30 fall outside the four-entry table, so the object is inserted from
// the root instead.
TEST(BoxTreeFileTest, AnObjectLinkOutsideTheTableInsertsFromTheRoot) {
    BoxTreeCullerClass tree;
    ASSERT_TRUE(Load(tree, Four_Node_File()));
    for (int32_t index : {4, -7, 1 << 30}) {
        Bytes content;
        Put32(content, static_cast<uint32_t>(index));
        MemoryFile file(Chunk(0x200, content));
        ChunkReaderClass reader(&file);
        TestObject obj;
        // This box spans x 5.5..6.5, y 0.5..1.5 and z -0.5..0.5. That fits node 2 (x 5..7, y
        // -1..3, z -3..3) as well as node 1 and the root, so insertion ends at node 2.
        obj.Set_Cull_Box(Box(6, 1, 0, 0.5f, 0.5f, 0.5f));
        EXPECT_EQ(2, tree.Load_Object_Link(reader, &obj));
        // Inserted from the root it lands in the deepest node holding it.
        EXPECT_EQ(2, static_cast<TreeNodeEntryClass*>(obj.Get_Cull_Link())->Node->Index);
        tree.Unlink_Object(&obj);
    }
}

// An object linked before the load is kept and re-inserted into the new tree. Its box spans x
// -6..-4, which fits node 3's x range of -10..0, so it lands there.
TEST(BoxTreeFileTest, LoadingKeepsObjectsTheTreeStillHeld) {
    BoxTreeCullerClass tree;
    TestObject obj;
    obj.Set_Cull_Box(Box(-5, 1, 1, 1, 1, 1));
    tree.Link_Object(&obj);
    ASSERT_TRUE(Load(tree, Four_Node_File()));
    EXPECT_EQ(1, tree.Get_Object_Count());
    EXPECT_EQ(3, static_cast<TreeNodeEntryClass*>(obj.Get_Cull_Link())->Node->Index);
    tree.Clear_Collected();
    EXPECT_EQ(1, tree.Gather_At_Point(Float3Class(-5, 1, 1)));
    tree.Unlink_Object(&obj);
}

// ---- inspection ----

TEST(BoxTreeInspectTest, TheCursorWalksParentsSiblingsAndChildren) {
    BoxTreeCullerClass tree;
    ASSERT_TRUE(Load(tree, Four_Node_File()));
    // The cursor starts at the root, which has neither a parent nor a sibling. To_Sibling toggles
    // between the front and back children of the same parent.
    BoxTreeIteratorClass it(tree);
    EXPECT_EQ(0, it.Get_Node_Index());
    EXPECT_FALSE(it.To_Parent());
    EXPECT_FALSE(it.To_Sibling());
    EXPECT_TRUE(it.Has_Front_Child());
    EXPECT_TRUE(it.Has_Back_Child());
    EXPECT_TRUE(it.To_Front_Child());
    EXPECT_EQ(1, it.Get_Node_Index());
    EXPECT_TRUE(it.To_Sibling());
    EXPECT_EQ(3, it.Get_Node_Index());
    EXPECT_TRUE(it.To_Sibling());
    EXPECT_EQ(1, it.Get_Node_Index());
    EXPECT_FALSE(it.To_Front_Child());
    EXPECT_TRUE(it.To_Back_Child());
    EXPECT_EQ(2, it.Get_Node_Index());
    EXPECT_FALSE(it.To_Sibling()); // its parent has no front child
    CenterBoxClass box;
    it.Get_Box(box);
    EXPECT_EQ(6.0f, box.Center.x);
    EXPECT_TRUE(it.To_Parent());
    EXPECT_TRUE(it.To_Parent());
    EXPECT_EQ(0, it.Get_Node_Index());
    // To_Root returns to index 0 from any node.
    it.To_Back_Child();
    it.To_Root();
    EXPECT_EQ(0, it.Get_Node_Index());
}

TEST(BoxTreeInspectTest, AnIndexOutsideTheTableMeansTheRoot) {
    BoxTreeCullerClass tree;
    ASSERT_TRUE(Load(tree, Four_Node_File()));
    CenterBoxClass box;
    for (int32_t index : {-1, 4, 1000}) {
        // Any index outside 0..3 reads the root's box, extent 10.
        tree.Get_Node_Box(index, box);
        EXPECT_EQ(10.0f, box.Extent.x) << index;
    }
    ASSERT_TRUE(Load(tree, Cat({VERSION_CHUNK, Node_Chunk(Box(0, 0, 0, 9, 9, 9), 1, 0),
                                Node_Chunk(Box(1, 1, 1, 1, 1, 1), 0, 0)})));
    EXPECT_EQ(2, tree.Get_Tree_Depth());
    // The cursor is left at index 1 while the tree is replaced by a one-node tree.
    BoxTreeIteratorClass it(tree);
    it.To_Front_Child();
    ASSERT_TRUE(Load(tree, Cat({VERSION_CHUNK, Node_Chunk(Box(0, 0, 0, 3, 3, 3), 0, 0)})));
    EXPECT_EQ(1, it.Get_Node_Index()); // stored as it is
    it.Get_Box(box);                   // reads the root's box
    EXPECT_EQ(3.0f, box.Extent.x);
    EXPECT_FALSE(it.To_Parent()); // the move resets the index first
    EXPECT_EQ(0, it.Get_Node_Index());
}

// Link_Object with a node index files the object straight into that node, even outside its box.
// Update_Bounds only grows boxes: node 2's x range goes from 5..7 to 5..31, and the root's reaches
// from -20 to 31. Recompute_Bounds instead fits each node to what it holds: node 2 shrinks to
// centre 30 with extent 1, while the root keeps -20..31.
TEST(BoxTreeInspectTest, UpdateGrowsNodeBoxesAndRecomputeFitsThemExactly) {
    BoxTreeCullerClass tree;
    ASSERT_TRUE(Load(tree, Four_Node_File()));
    TestObject inner;
    TestObject point;
    inner.Set_Cull_Box(Box(30, 0, 0, 1, 1, 1));
    point.Set_Cull_Box(Box(-20, 4, 4, 0, 0, 0));
    tree.Link_Object(&inner, 2);
    tree.Link_Object(&point, 3);
    tree.Update_Bounds();
    CenterBoxClass box;
    tree.Get_Node_Box(2, box);
    EXPECT_FLOAT_EQ(31.0f, box.Center.x + box.Extent.x);
    EXPECT_FLOAT_EQ(5.0f, box.Center.x - box.Extent.x); // kept its old reach
    tree.Get_Node_Box(0, box);
    EXPECT_FLOAT_EQ(31.0f, box.Center.x + box.Extent.x);
    EXPECT_FLOAT_EQ(-20.0f, box.Center.x - box.Extent.x);

    tree.Recompute_Bounds();
    tree.Get_Node_Box(2, box);
    EXPECT_FLOAT_EQ(30.0f, box.Center.x);
    EXPECT_FLOAT_EQ(1.0f, box.Extent.x);
    tree.Get_Node_Box(3, box); // only a point-sized object
    // SIDE_BACK means the point-sized box lies inside node 3's recomputed box.
    EXPECT_EQ(SIDE_BACK, Classify_Box_In_Box(box, point.Get_Cull_Box()));
    tree.Get_Node_Box(0, box);
    EXPECT_FLOAT_EQ(-20.0f, box.Center.x - box.Extent.x);
    EXPECT_FLOAT_EQ(31.0f, box.Center.x + box.Extent.x);
    tree.Clear_Collected();
    // The point object, filed into node 3, is still found after the recompute.
    EXPECT_EQ(1, tree.Gather_At_Point(Float3Class(-20, 4, 4)));
    tree.Unlink_Object(&inner);
    tree.Unlink_Object(&point);
}

} // namespace
