#pragma once
// Builds a polygon box tree by random axis-aligned split planes (at most 50 trials per node,
// cheapest volume-times-count wins), numbers it in pre-order and writes it as chunk 0x90.
// Polygons that no trial separates stay together in one leaf.

#include "math/random/twister_random.h"
#include "math/vector/float3.h"

#include <cstdint>
#include <vector>

class ChunkWriterClass;
struct AABTreeNodeStruct;
struct TriIndexStruct;

class AABoxTreeGeneratorClass {
public:
    static constexpr int32_t LEAF_POLYGONS = 4;
    static constexpr int32_t MAX_TRIALS = 50;
    static constexpr uint32_t RANDOM_SEED = 4357;

    AABoxTreeGeneratorClass() = default;

    void Build(int32_t polygon_count, const TriIndexStruct* triangles, int32_t vertex_count,
               const Float3Class* positions);
    // Triangles of three 32-bit indices; the low 16 bits of each are kept.
    void Build(int32_t polygon_count, const uint32_t* triangles, int32_t vertex_count,
               const Float3Class* positions);

    int32_t Get_Node_Count() const { return static_cast<int32_t>(Tree.size()); }
    int32_t Get_Polygon_Count() const { return Polygon_Count; }
    // Pre-order records and the leaves' polygon numbers in leaf order.
    void Flatten(std::vector<AABTreeNodeStruct>& nodes, std::vector<uint32_t>& indices) const;
    bool Save(ChunkWriterClass& writer) const;

private:
    struct BuildNode {
        Float3Class Min;
        Float3Class Max;
        int32_t Front = -1; // positions in Tree, which is in pre-order
        int32_t Back = -1;
        std::vector<uint32_t> Polygons; // leaves only
    };
    struct Split {
        float Cost;
        int32_t Axis;
        float Position;
    };

    void Build_Tree();
    Split Choose_Split(const std::vector<uint32_t>& list, TwisterRandomClass& random) const;
    int32_t Classify(uint32_t polygon, int32_t axis, float position) const;
    float Evaluate(const std::vector<uint32_t>& list, int32_t axis, float position) const;
    void Compute_Boxes();

    int32_t Polygon_Count = 0;
    std::vector<uint16_t> Triangles; // three per polygon
    std::vector<Float3Class> Positions;
    std::vector<BuildNode> Tree;
};
