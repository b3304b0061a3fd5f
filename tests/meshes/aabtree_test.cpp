// Polygon box trees: the generator's shapes, the chunk round trip, scaling and box updates, and
// chunks that lie about their structure, which are refused (and rebuilt when collision needs a
// tree).

#include "mesh_test_support.h"

#include <gtest/gtest.h>

using namespace meshtest;

namespace {

// Attribute bit that makes loading keep a tree, or rebuild it when the chunk is refused; without
// it a refused chunk leaves the mesh with no tree.
constexpr uint32_t COLLISION_BIT = 0x10;

// Loads a tree from a chunk after entering its outer chunk, and hands back whatever Load made of
// it. The deleter drops a reference with Release_Ref instead of deleting.
std::unique_ptr<AABoxTreeClass, void (*)(AABoxTreeClass*)> Load_Tree(const Bytes& chunk) {
    auto* tree = new AABoxTreeClass();
    MemoryFileClass file(chunk);
    ChunkReaderClass reader(&file);
    EXPECT_TRUE(reader.Enter_Chunk());
    tree->Load(reader);
    return {tree, [](AABoxTreeClass* t) { t->Release_Ref(); }};
}

TEST(AABoxTreeBuild, SmallAndInseparableGeometryGivesOneLeaf) {
    std::mt19937 rng(3);
    // One, two and four polygons each fit in a single leaf, whose Back_Or_Count holds the polygon
    // count.
    for (int count : {1, 2, 4}) {
        MeshShapeClass shape;
        Fill_Shape(shape, Random_Soup(rng, count, 5, 1));
        shape.Generate_Box_Tree();
        ASSERT_EQ(shape.Peek_Box_Tree()->Get_Node_Count(), 1);
        EXPECT_TRUE(shape.Peek_Box_Tree()->Peek_Nodes()[0].Is_Leaf());
        EXPECT_EQ(shape.Peek_Box_Tree()->Peek_Nodes()[0].Back_Or_Count,
                  static_cast<uint32_t>(count));
    }
    // Thirty copies of one triangle cannot be told apart by any split. They stay in one leaf, well
    // past the four a leaf holds in the random tree, and that leaf's box is the triangle's own, up
    // to y = 1.
    MeshDesc repeated;
    repeated.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 30; ++i) {
        repeated.Triangles.push_back({{0, 1, 2}, 0});
    }
    MeshShapeClass shape;
    Fill_Shape(shape, repeated);
    shape.Generate_Box_Tree();
    ASSERT_EQ(shape.Peek_Box_Tree()->Get_Node_Count(), 1);
    EXPECT_EQ(shape.Peek_Box_Tree()->Peek_Nodes()[0].Back_Or_Count, 30u);
    EXPECT_EQ(shape.Peek_Box_Tree()->Peek_Nodes()[0].Max.y, 1.0f);
}

TEST(AABoxTreeBuild, TreeIsPreOrderWithSmallLeavesAndTightBoxes) {
    std::mt19937 rng(11);
    const MeshDesc desc = Random_Soup(rng, 500, 20, 1);
    MeshShapeClass shape;
    Fill_Shape(shape, desc);
    shape.Generate_Box_Tree();
    const AABoxTreeClass& tree = *shape.Peek_Box_Tree();
    EXPECT_TRUE(tree.Is_Valid(500));
    EXPECT_GT(tree.Get_Node_Count(), 100);
    std::vector<int> seen(500, 0);
    for (int k = 0; k < tree.Get_Node_Count(); ++k) {
        const AABTreeNodeStruct& n = tree.Peek_Nodes()[k];
        if (!n.Is_Leaf()) {
            // Nodes are stored in pre-order, so an interior node's front child is the next node;
            // its Back_Or_Count holds the back child's index.
            EXPECT_EQ(n.Front_Or_First, static_cast<uint32_t>(k + 1)) << "front child follows";
            continue;
        }
        EXPECT_LE(n.Back_Or_Count, 4u);
        for (uint32_t i = 0; i < n.Back_Or_Count; ++i) {
            // A leaf's polygons are a run of the index array that starts at Get_First_Index and is
            // Back_Or_Count long. Every vertex of each polygon must lie in the leaf's box.
            const uint32_t polygon = tree.Peek_Poly_Indices()[n.Get_First_Index() + i];
            ++seen[polygon];
            for (uint32_t v : desc.Triangles[polygon].I) {
                for (int a = 0; a < 3; ++a) {
                    EXPECT_GE(desc.Vertices[v][a], n.Min[a]);
                    EXPECT_LE(desc.Vertices[v][a], n.Max[a]);
                }
            }
        }
    }
    // Exactly 500 counts of one means no polygon is missing from the leaves or listed twice.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 500) << "each polygon in one leaf";
}

TEST(AABoxTreeChunk, SaveLoadRoundTripScaleAndUpdate) {
    std::mt19937 rng(5);
    MeshShapeClass shape;
    Fill_Shape(shape, Random_Soup(rng, 200, 10, 1));
    shape.Generate_Box_Tree();
    const AABoxTreeClass& built = *shape.Peek_Box_Tree();
    auto loaded = Load_Tree(Saved_Tree(shape));
    ASSERT_EQ(loaded->Get_Node_Count(), built.Get_Node_Count());
    ASSERT_EQ(loaded->Get_Poly_Index_Count(), 200);
    // Loading must reproduce the built nodes byte for byte and keep the same polygon index order.
    EXPECT_EQ(0,
              std::memcmp(loaded->Peek_Nodes(), built.Peek_Nodes(),
                          sizeof(AABTreeNodeStruct) * static_cast<size_t>(built.Get_Node_Count())));
    EXPECT_TRUE(std::equal(built.Peek_Poly_Indices(), built.Peek_Poly_Indices() + 200,
                           loaded->Peek_Poly_Indices()));

    loaded->Scale(2.0f);
    for (int k = 0; k < built.Get_Node_Count(); ++k) {
        // Doubling is exact in binary floating point, so scaled boxes can be compared without
        // tolerance.
        EXPECT_EQ(loaded->Peek_Nodes()[k].Min.x, 2 * built.Peek_Nodes()[k].Min.x);
        EXPECT_EQ(loaded->Peek_Nodes()[k].Max.z, 2 * built.Peek_Nodes()[k].Max.z);
    }
    // Update brings the boxes back to the geometry's polygons.
    loaded->Set_Mesh(&shape);
    loaded->Update_Bounding_Boxes();
    for (int k = 0; k < built.Get_Node_Count(); ++k) {
        EXPECT_EQ(loaded->Peek_Nodes()[k].Max.y, built.Peek_Nodes()[k].Max.y);
    }
}

// A saved tree of P polygons, its records patched by hand.
struct TreeBytes {
    Bytes Chunk;
    std::vector<AABTreeNodeStruct> Nodes;
    uint32_t Polygons;

    // The chunk holds an 8-byte outer header, then the header chunk with its id at 8 and the node
    // count at 16. The index chunk follows, with 4 bytes per polygon from 56. The node chunk's
    // header comes next, with 32-byte nodes from 64 + 4P. Within a node, offset 24 holds
    // Front_Or_First and offset 28 holds Back_Or_Count.
    size_t Node_Offset(size_t k) const { return 64 + 4 * size_t{Polygons} + 32 * k; }
    size_t Index_Offset(size_t i) const { return 56 + 4 * i; }
    void Put(size_t offset, uint32_t value) { ByteOrder::Put_U32(Chunk.data() + offset, value); }
    size_t First_Leaf() const {
        for (size_t k = 0; k < Nodes.size(); ++k) {
            if (Nodes[k].Is_Leaf()) {
                return k;
            }
        }
        return 0;
    }
    size_t First_Interior_After_Root() const {
        for (size_t k = 1; k < Nodes.size(); ++k) {
            if (!Nodes[k].Is_Leaf()) {
                return k;
            }
        }
        return 0;
    }
};

TEST(AABoxTreeChunk, LyingChunksAreRefusedAndTheTreeRebuilt) {
    std::mt19937 rng(9);
    const MeshDesc desc = Random_Soup(rng, 40, 10, 1);
    MeshShapeClass source;
    Fill_Shape(source, desc);
    source.Generate_Box_Tree();
    // The copied nodes let the patches find a leaf or an interior node; 40 is the soup's polygon
    // count.
    TreeBytes good{Saved_Tree(source),
                   std::vector<AABTreeNodeStruct>(source.Peek_Box_Tree()->Peek_Nodes(),
                                                  source.Peek_Box_Tree()->Peek_Nodes() +
                                                      source.Peek_Box_Tree()->Get_Node_Count()),
                   40};
    ASSERT_GT(good.Nodes.size(), 4u);
    // The child-before-parent patch needs an interior node past the root, and
    // First_Interior_After_Root reports 0 when there is none.
    ASSERT_NE(good.First_Interior_After_Root(), 0u);
    const struct {
        const char* What;
        std::function<void(TreeBytes&)> Patch;
    } cases[] = {
        {"front child past the nodes",
         [](TreeBytes& t) { t.Put(t.Node_Offset(0) + 24, static_cast<uint32_t>(t.Nodes.size())); }},
        {"child pointing at its parent (cycle)",
         [](TreeBytes& t) { t.Put(t.Node_Offset(0) + 28, 0); }},
        {"a node reached twice",
         [](TreeBytes& t) { t.Put(t.Node_Offset(0) + 28, t.Nodes[0].Front_Or_First); }},
        {"child before its parent",
         [](TreeBytes& t) {
             const size_t k = t.First_Interior_After_Root();
             // Pointing this node's back child at node 1, at or before itself, breaks the
             // pre-order rule.
             t.Put(t.Node_Offset(k) + 28, 1);
         }},
        {"leaf range past the indices",
         [](TreeBytes& t) { t.Put(t.Node_Offset(t.First_Leaf()) + 28, t.Polygons + 1); }},
        {"leaf start past the indices",
         [](TreeBytes& t) {
             // The high bit keeps the node a leaf while its first index lands far past the 40
             // indices.
             t.Put(t.Node_Offset(t.First_Leaf()) + 24, 0x80000000u | 0x7FFFFFF0u);
         }},
        {"polygon index past the polygons",
         [](TreeBytes& t) { t.Put(t.Index_Offset(3), t.Polygons); }},
        {"no nodes", [](TreeBytes& t) { t.Put(16, 0); }},
        {"more nodes than the chunk holds", [](TreeBytes& t) { t.Put(16, 100000); }},
        {"node chunk missing", [](TreeBytes& t) { t.Put(t.Node_Offset(0) - 8, 0x94); }},
        {"header chunk not first", [](TreeBytes& t) { t.Put(8, 0x95); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case patches a fresh copy, so only one record is wrong at a time.
        TreeBytes bad = good;
        c.Patch(bad);
        // A single bad record makes Load drop the whole tree, leaving zero nodes.
        EXPECT_EQ(Load_Tree(bad.Chunk)->Get_Node_Count(), 0);

        MeshDesc plain = desc;
        MeshShapeClass without_collision;
        ASSERT_EQ(Load_Mesh(without_collision, Mesh_File(plain, bad.Chunk)),
                  MeshShapeClass::LOAD_OK);
        // Without the collision bit, a refused tree chunk neither fails the load nor is replaced.
        EXPECT_EQ(without_collision.Peek_Box_Tree(), nullptr);

        MeshDesc colliding = desc;
        colliding.Attributes = COLLISION_BIT;
        MeshShapeClass with_collision;
        ASSERT_EQ(Load_Mesh(with_collision, Mesh_File(colliding, bad.Chunk)),
                  MeshShapeClass::LOAD_OK);
        ASSERT_NE(with_collision.Peek_Box_Tree(), nullptr);
        // With the bit set the tree is rebuilt from the mesh, so it passes the validity check and
        // a ray through vertex 0 can be cast on it.
        EXPECT_TRUE(with_collision.Peek_Box_Tree()->Is_Valid(40));
        SweepHitStruct hit;
        SegmentSweepTestClass ray{};
        ray.Result = &hit;
        ray.Segment.Set(desc.Vertices[0] - Float3Class(0, 0, 5),
                        desc.Vertices[0] + Float3Class(0, 0, 5));
        with_collision.Cast_Ray(ray);
    }
    // The untouched chunk is kept as stored.
    MeshDesc colliding = desc;
    colliding.Attributes = COLLISION_BIT;
    MeshShapeClass kept;
    ASSERT_EQ(Load_Mesh(kept, Mesh_File(colliding, good.Chunk)), MeshShapeClass::LOAD_OK);
    ASSERT_NE(kept.Peek_Box_Tree(), nullptr);
    EXPECT_EQ(kept.Peek_Box_Tree()->Get_Node_Count(), static_cast<int32_t>(good.Nodes.size()));
    // The stored tree is kept as it is and points back at the mesh that loaded it.
    EXPECT_EQ(kept.Peek_Box_Tree()->Peek_Mesh(), &kept);
}

TEST(AABoxTreeChunk, DeepValidTreeIsWalkedWithoutRecursion) {
    // A chain 20000 interior nodes deep, as a hostile but well-formed file may hold.
    constexpr uint32_t DEPTH = 20000;
    MeshDesc desc;
    desc.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    desc.Triangles = {{{0, 1, 2}, 6}};
    Bytes header(32, 0);
    // There are twenty thousand interior nodes at even indices, each followed by an empty leaf,
    // plus the last leaf: 40001 nodes. The header gives that count and one polygon.
    const uint32_t node_count = 2 * DEPTH + 1;
    ByteOrder::Put_U32(header.data(), node_count);
    ByteOrder::Put_U32(header.data() + 4, 1);
    Bytes indices;
    Put32(indices, 0);
    Bytes nodes;
    // Interior node 2j: front = leaf 2j + 1, back = interior 2j + 2; the last node holds the
    // polygon.
    for (uint32_t k = 0; k < node_count; ++k) {
        for (int a = 0; a < 3; ++a) {
            Put_Float(nodes, -1);
        }
        for (int a = 0; a < 3; ++a) {
            Put_Float(nodes, 2);
        }
        // Odd indices are empty leaves; the last node, at an even index, is the leaf that holds
        // the only polygon.
        const bool leaf = k % 2 == 1 || k == node_count - 1;
        // A leaf's first word is the high bit with start 0, and its second is the count, which is
        // 1 only for the last node. An interior node's words are its children k + 1 and k + 2.
        Put32(nodes, leaf ? 0x80000000u : k + 1);
        Put32(nodes, leaf ? (k == node_count - 1 ? 1u : 0u) : k + 2);
    }
    const Bytes tree =
        Chunk(0x90, Cat({Chunk(0x91, header), Chunk(0x92, indices), Chunk(0x93, nodes)}), true);
    MeshShapeClass shape;
    ASSERT_EQ(Load_Mesh(shape, Mesh_File(desc, tree)), MeshShapeClass::LOAD_OK);
    ASSERT_NE(shape.Peek_Box_Tree(), nullptr);
    SweepHitStruct hit;
    SegmentSweepTestClass ray{};
    ray.Result = &hit;
    // Every box spans -1 to 2 on each axis. The ray crosses the triangle's plane z = 0 halfway, at
    // fraction 0.5, and reports the triangle's surface type 6.
    ray.Segment.Set(Float3Class(0.2f, 0.2f, -1), Float3Class(0.2f, 0.2f, 1));
    EXPECT_TRUE(shape.Cast_Ray(ray));
    EXPECT_EQ(hit.Surface_Type, 6);
    EXPECT_FLOAT_EQ(hit.Fraction, 0.5f);
    EXPECT_FALSE(shape.Contains_Point(Float3Class(0.2f, 0.2f, 0.5f)));
}

} // namespace
