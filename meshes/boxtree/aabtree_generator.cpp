/*
 * Builds a box tree top-down from copied positions and 16-bit triangle indices. Build_Tree splits
 * polygon lists using an explicit work stack. Each split plane is the cheapest of several random
 * trials, scored by Evaluate from Classify's side codes; a list of at most LEAF_POLYGONS polygons,
 * or one that no trial can split, becomes a leaf. Compute_Boxes then fills in the boxes bottom-up,
 * so Build runs the two in that order. Flatten packs the pre-order nodes into runtime records, and
 * Save writes those records in the chunk layout that AABoxTreeClass::Load reads.
 */
#include "meshes/boxtree/aabtree_generator.h"

#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_writer.h"
#include "math/shapes/side_codes.h"
#include "meshes/boxtree/aabtree.h"
#include "meshes/geometry/mesh_shape.h"

#include <cfloat>

namespace {

// The cost of a split that leaves one side empty, and the starting best cost, so any real split
// beats it.
constexpr float NO_COST = FLT_MAX;
// A vertex within this distance of the plane counts as on it.
constexpr float CLASSIFY_EPSILON = 0.001f;
constexpr float EVALUATE_EMPTY = 100000.0f;
// Back boxes are grown by this much on each side before their volume is taken.
constexpr float BACK_WIDEN = 0.0001f;

struct Box {
    // Starts inverted, so the first Add sets both corners.
    Float3Class Min = Float3Class(EVALUATE_EMPTY, EVALUATE_EMPTY, EVALUATE_EMPTY);
    Float3Class Max = Float3Class(-EVALUATE_EMPTY, -EVALUATE_EMPTY, -EVALUATE_EMPTY);

    void Add(const Float3Class& p) {
        for (int a = 0; a < 3; ++a) {
            Min[a] = p[a] < Min[a] ? p[a] : Min[a];
            Max[a] = p[a] > Max[a] ? p[a] : Max[a];
        }
    }
    // Evaluate calls this only on boxes that have received at least one point.
    float Volume() const { return (Max.x - Min.x) * (Max.y - Min.y) * (Max.z - Min.z); }
};

} // namespace

void AABoxTreeGeneratorClass::Build(int32_t polygon_count, const TriIndexStruct* triangles,
                                    int32_t vertex_count, const Float3Class* positions) {
    // Widens the 16-bit triangles to 32-bit words so both overloads share the one builder below.
    std::vector<uint32_t> wide(static_cast<size_t>(polygon_count > 0 ? polygon_count : 0) * 3);
    for (size_t i = 0; i < wide.size(); ++i) {
        wide[i] = triangles[i / 3].I[i % 3];
    }
    Build(polygon_count, wide.data(), vertex_count, positions);
}

void AABoxTreeGeneratorClass::Build(int32_t polygon_count, const uint32_t* triangles,
                                    int32_t vertex_count, const Float3Class* positions) {
    Tree.clear();
    Polygon_Count = polygon_count > 0 ? polygon_count : 0;
    Positions.assign(positions, positions + (vertex_count > 0 ? vertex_count : 0));
    Triangles.resize(static_cast<size_t>(Polygon_Count) * 3);
    for (size_t i = 0; i < Triangles.size(); ++i) {
        // Only the low 16 bits are kept: 0x00010003 becomes 3.
        Triangles[i] = static_cast<uint16_t>(triangles[i] & 0xFFFF);
        // An index past the positions would be read by every box; it becomes vertex 0.
        if (Triangles[i] >= Positions.size()) {
            Triangles[i] = 0;
        }
    }
    // With no positions every polygon is dropped, and the tree becomes a single empty leaf.
    if (Positions.empty()) {
        Polygon_Count = 0;
        Triangles.clear();
    }
    // Boxes are computed from the finished tree, so Build_Tree must run first.
    Build_Tree();
    Compute_Boxes();
}

int32_t AABoxTreeGeneratorClass::Classify(uint32_t polygon, int32_t axis, float position) const {
    bool front = false;
    bool back = false;
    for (int k = 0; k < 3; ++k) {
        // For example, vertex coordinates 1.0, 1.0005 and 2.0 against a plane at 1.0 give d = 0,
        // 0.0005 and 1.0; only the last exceeds 0.001, so the polygon is SIDE_FRONT.
        const float d = Positions[Triangles[polygon * 3 + k]][axis] - position;
        front = front || d > CLASSIFY_EPSILON;
        back = back || d < -CLASSIFY_EPSILON;
    }
    if (front && back) {
        return SIDE_SPAN;
    }
    if (back) {
        return SIDE_BACK;
    }
    return front ? SIDE_FRONT : SIDE_ON;
}

float AABoxTreeGeneratorClass::Evaluate(const std::vector<uint32_t>& list, int32_t axis,
                                        float position) const {
    Box front;
    Box back;
    int32_t front_count = 0;
    int32_t back_count = 0;
    for (uint32_t polygon : list) {
        // Spanning and on-plane polygons go to the front, the same rule Build_Tree uses, so the
        // scored partition is exactly the one that gets built.
        const bool is_back = Classify(polygon, axis, position) == SIDE_BACK;
        Box& box = is_back ? back : front;
        (is_back ? back_count : front_count) += 1;
        for (int k = 0; k < 3; ++k) {
            box.Add(Positions[Triangles[polygon * 3 + k]]);
        }
    }
    if (front_count == 0 || back_count == 0) {
        return NO_COST;
    }
    back.Min -= Float3Class(BACK_WIDEN, BACK_WIDEN, BACK_WIDEN);
    back.Max += Float3Class(BACK_WIDEN, BACK_WIDEN, BACK_WIDEN);
    // For example, a front box 2x1x1 holding 3 polygons gives 6, and a widened back box of about
    // 1x1x1 holding 2 gives about 2.0006, for a total near 8.0006.
    return front.Volume() * static_cast<float>(front_count) +
           back.Volume() * static_cast<float>(back_count);
}

AABoxTreeGeneratorClass::Split
AABoxTreeGeneratorClass::Choose_Split(const std::vector<uint32_t>& list,
                                      TwisterRandomClass& random) const {
    Split best = {NO_COST, 0, 0.0f};
    const uint32_t n = static_cast<uint32_t>(list.size());
    // The number of trials is min(n, 50); lists of LEAF_POLYGONS or fewer never reach this point.
    const uint32_t trials = n < MAX_TRIALS ? n : MAX_TRIALS;
    for (uint32_t t = 0; t < trials; ++t) {
        const uint32_t polygon = list[random.Get_Next() % n];
        const uint32_t corner = random.Get_Next() % 3;
        const int32_t axis = static_cast<int32_t>(random.Get_Next() % 3);
        // The trial plane passes through one coordinate of a random vertex of a random polygon,
        // along a random axis.
        const float position = Positions[Triangles[polygon * 3 + corner]][axis];
        const float cost = Evaluate(list, axis, position);
        // The comparison is strict, so a tie keeps the earlier trial; if every trial returns
        // NO_COST, best keeps NO_COST.
        if (cost < best.Cost) {
            best = {cost, axis, position};
        }
    }
    return best;
}

void AABoxTreeGeneratorClass::Build_Tree() {
    struct Work {
        std::vector<uint32_t> List;
        int32_t Parent;
        bool Front;
    };
    // A fresh generator with the same seed is used for each build.
    TwisterRandomClass random(RANDOM_SEED);
    std::vector<Work> work;
    // The root holds polygons 0 to count-1; with zero polygons it becomes one empty leaf.
    Work root{std::vector<uint32_t>(static_cast<size_t>(Polygon_Count)), -1, true};
    for (int32_t i = 0; i < Polygon_Count; ++i) {
        root.List[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
    }
    work.push_back(std::move(root));
    // Nodes are appended as they are taken, front work last pushed, so Tree is in pre-order.
    while (!work.empty()) {
        Work item = std::move(work.back());
        work.pop_back();
        const int32_t self = static_cast<int32_t>(Tree.size());
        Tree.emplace_back();
        // The parent link is set only when a node is actually taken off the stack; a front child
        // always ends up at its parent's index plus one.
        if (item.Parent >= 0) {
            (item.Front ? Tree[item.Parent].Front : Tree[item.Parent].Back) = self;
        }
        if (static_cast<int32_t>(item.List.size()) <= LEAF_POLYGONS) {
            Tree[self].Polygons = std::move(item.List);
            continue;
        }
        const Split split = Choose_Split(item.List, random);
        // No trial separated the list, so all of its polygons stay together in this leaf.
        if (split.Cost == NO_COST) {
            Tree[self].Polygons = std::move(item.List);
            continue;
        }
        Work front{{}, self, true};
        Work back{{}, self, false};
        for (uint32_t polygon : item.List) {
            const bool is_back = Classify(polygon, split.Axis, split.Position) == SIDE_BACK;
            (is_back ? back : front).List.push_back(polygon);
        }
        work.push_back(std::move(back));
        work.push_back(std::move(front));
    }
}

void AABoxTreeGeneratorClass::Compute_Boxes() {
    // Children are stored after their parents, so a reverse walk finishes both children before
    // their parent reads their boxes.
    for (auto it = Tree.rbegin(); it != Tree.rend(); ++it) {
        CornerBoxClass box;
        box.Init_Empty();
        for (uint32_t polygon : it->Polygons) {
            for (int k = 0; k < 3; ++k) {
                box.Add_Point(Positions[Triangles[polygon * 3 + k]]);
            }
        }
        for (int32_t child : {it->Front, it->Back}) {
            // A leaf has -1 for both children, so only its polygons add points to the box.
            if (child >= 0) {
                box.Add_Point(Tree[child].Min);
                box.Add_Point(Tree[child].Max);
            }
        }
        it->Min = box.Min;
        it->Max = box.Max;
    }
}

void AABoxTreeGeneratorClass::Flatten(std::vector<AABTreeNodeStruct>& nodes,
                                      std::vector<uint32_t>& indices) const {
    nodes.assign(Tree.size(), AABTreeNodeStruct{});
    indices.clear();
    indices.reserve(static_cast<size_t>(Polygon_Count));
    for (size_t k = 0; k < Tree.size(); ++k) {
        const BuildNode& b = Tree[k];
        AABTreeNodeStruct& n = nodes[k];
        n.Min = b.Min;
        n.Max = b.Max;
        if (b.Front < 0 && b.Back < 0) {
            // The first index is the running length of the index array: leaves holding 3 and then
            // 4 polygons get first indices 0 and 3.
            n.Front_Or_First = AABTreeNodeStruct::LEAF_FLAG | static_cast<uint32_t>(indices.size());
            n.Back_Or_Count = static_cast<uint32_t>(b.Polygons.size());
            indices.insert(indices.end(), b.Polygons.begin(), b.Polygons.end());
        } else {
            n.Front_Or_First = static_cast<uint32_t>(b.Front);
            n.Back_Or_Count = static_cast<uint32_t>(b.Back);
        }
    }
}

bool AABoxTreeGeneratorClass::Save(ChunkWriterClass& writer) const {
    std::vector<AABTreeNodeStruct> nodes;
    std::vector<uint32_t> indices;
    Flatten(nodes, indices);
    bool ok = writer.Start_Chunk(AABoxTreeClass::CHUNK_TREE);
    ok = ok && writer.Start_Chunk(AABoxTreeClass::CHUNK_HEADER);
    // Zero-filled; only the two counts in the first 8 bytes are set.
    uint8_t header[AABoxTreeClass::HEADER_SIZE] = {};
    ByteOrder::Put_U32(header, static_cast<uint32_t>(nodes.size()));
    ByteOrder::Put_U32(header + 4, static_cast<uint32_t>(indices.size()));
    // Each step runs only while every earlier step has succeeded, so the first failure stops all
    // later writes.
    ok = ok && writer.Write(header, sizeof(header)) == sizeof(header);
    ok = ok && writer.Finish_Chunk();
    ok = ok && writer.Start_Chunk(AABoxTreeClass::CHUNK_POLY_INDICES);
    for (uint32_t index : indices) {
        uint8_t word[4];
        ByteOrder::Put_U32(word, index);
        ok = ok && writer.Write(word, 4) == 4;
    }
    ok = ok && writer.Finish_Chunk();
    ok = ok && writer.Start_Chunk(AABoxTreeClass::CHUNK_NODES);
    for (const AABTreeNodeStruct& n : nodes) {
        uint8_t record[AABoxTreeClass::NODE_SIZE];
        for (int a = 0; a < 3; ++a) {
            // The record layout matches Load: min corner at 0, max corner at 12, then the two
            // words at 24 and 28.
            ByteOrder::Put_Float(record + 4 * a, n.Min[a]);
            ByteOrder::Put_Float(record + 12 + 4 * a, n.Max[a]);
        }
        ByteOrder::Put_U32(record + 24, n.Front_Or_First);
        ByteOrder::Put_U32(record + 28, n.Back_Or_Count);
        ok = ok && writer.Write(record, sizeof(record)) == sizeof(record);
    }
    ok = ok && writer.Finish_Chunk();
    // This closes the outer tree chunk opened first.
    return ok && writer.Finish_Chunk();
}
