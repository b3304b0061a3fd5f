#pragma once
// A tree of axis-aligned boxes over the polygons of one geometry, two children to each interior
// node, numbered in pre-order. A loaded tree is checked before use: node count at least 1, every
// child after its parent and inside the node array, every node reached exactly once, leaf ranges
// inside the index array and every polygon index below the geometry's polygon count. Queries walk
// with an explicit stack, so a deep tree cannot exhaust the call stack.

#include "foundation/containers/pod_array.h"
#include "foundation/refcount/ref_counted.h"
#include "math/queries/query_records.h"
#include "math/vector/float3.h"

#include <cstdint>
#include <vector>

class AABoxTreeGeneratorClass;
class ChunkReaderClass;
class MeshShapeClass;
struct OBBoxIntersectStruct;

// 32 bytes, as in chunk 0x93.
struct AABTreeNodeStruct {
    static constexpr uint32_t LEAF_FLAG = 0x80000000u;
    Float3Class Min;
    Float3Class Max;
    uint32_t Front_Or_First; // interior: front child; leaf: LEAF_FLAG | first index entry
    uint32_t Back_Or_Count;  // interior: back child; leaf: polygon count

    bool Is_Leaf() const { return (Front_Or_First & LEAF_FLAG) != 0; }
    uint32_t Get_First_Index() const { return Front_Or_First & ~LEAF_FLAG; }
};
static_assert(sizeof(AABTreeNodeStruct) == 32);

class AABoxTreeClass : public RefCountedClass {
public:
    enum : uint32_t {
        CHUNK_TREE = 0x90,
        CHUNK_HEADER = 0x91,
        CHUNK_POLY_INDICES = 0x92,
        CHUNK_NODES = 0x93,
    };
    static constexpr uint32_t HEADER_SIZE = 32;
    static constexpr uint32_t NODE_SIZE = 32;

    AABoxTreeClass() = default;
    // Flattens a finished build.
    explicit AABoxTreeClass(const AABoxTreeGeneratorClass& generator);
    AABoxTreeClass(const AABoxTreeClass& other);
    AABoxTreeClass& operator=(const AABoxTreeClass&) = delete;

    void Copy(const AABoxTreeClass& other);
    void Set_Mesh(MeshShapeClass* mesh) { Mesh = mesh; }
    MeshShapeClass* Peek_Mesh() const { return Mesh; }
    void Scale(float s);
    void Update_Bounding_Boxes(uint32_t node = 0);

    // Reads a 0x90 chunk's contents (the reader inside it). True when every record arrived and
    // the structure holds; false leaves an empty tree that answers no query.
    bool Load(ChunkReaderClass& reader);
    // The structure checks; polygon indices against polygon_count as well.
    bool Is_Valid(int32_t polygon_count) const;

    int32_t Get_Node_Count() const { return static_cast<int32_t>(Nodes.size()); }
    int32_t Get_Poly_Index_Count() const { return static_cast<int32_t>(Poly_Indices.size()); }
    const AABTreeNodeStruct* Peek_Nodes() const { return Nodes.data(); }
    const uint32_t* Peek_Poly_Indices() const { return Poly_Indices.data(); }

    bool Cast_Ray(SegmentSweepTestClass& test);
    bool Cast_Axis_Box(CenterBoxSweepTestClass& test);
    bool Cast_Oriented_Box(OrientedBoxSweepTestClass& test);
    bool Intersect_Oriented_Box(const OBBoxIntersectStruct& test);
    int32_t Count_Axis_Crossings(const Float3Class& point, int32_t axis, int32_t b, int32_t c,
                                 float sign, uint8_t& flags);
    void Collect_Polygons_In_Box(const OrientedBoxClass& box, PodGrowArrayClass<uint32_t>& indices);
    void Collect_Front_Facing_Polygons_In_Box(const OrientedBoxClass& box,
                                              const Float3Class& direction,
                                              PodGrowArrayClass<uint32_t>& indices);

private:
    // Visits the nodes whose box enters passes, front child first, and hands each leaf reached
    // to on_leaf.
    template <typename BoxTest, typename LeafVisit> void Walk(BoxTest enters, LeafVisit on_leaf);
    // Sweeps a moving shape through the polygons of one leaf; see the casts.
    template <typename PolygonSweep>
    bool Sweep_Leaf(const AABTreeNodeStruct& leaf, SweepHitStruct& hit, PolygonSweep sweep);
    bool Usable() const;

    std::vector<AABTreeNodeStruct> Nodes;
    std::vector<uint32_t> Poly_Indices;
    MeshShapeClass* Mesh = nullptr;
    std::vector<uint32_t> Stack;
};
