#pragma once
// Culling system that files objects in a tree of axis-aligned boxes with at most two children
// per node. An object sits in the deepest node reached by descending into children that wholly
// contain its cull box. Gathers skip subtrees whose node box misses the query and collect whole
// subtrees whose node box lies inside it.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/containers/pod_array.h"
#include "math/culling/box_tree_node.h"
#include "math/culling/cull_stats.h"
#include "math/culling/culler.h"
#include "math/shapes/ball.h"
#include "math/shapes/planes.h"

#include <cstdint>

// Working record of a split search. Cost +FLT_MAX: no usable split.
struct SplitChoiceStruct {
    SplitChoiceStruct();

    float Cost;
    int32_t FrontCount;
    int32_t BackCount;
    CornerBoxClass FrontBounds;
    CornerBoxClass BackBounds;
    AxisPlaneClass Plane;
};

class BoxTreeCullerClass : public CullerClass {
public:
    // Chunk ids of the tree files.
    static constexpr uint32_t CHUNK_VERSION = 0x1;
    static constexpr uint32_t CHUNK_NODE = 0x101;
    static constexpr uint32_t CHUNK_NODE_RECORD_OLD = 0x102;
    static constexpr uint32_t CHUNK_NODE_DATA = 0x103;
    static constexpr uint32_t CHUNK_NODE_RECORD = 0x104;
    static constexpr uint32_t CHUNK_OBJECT_LINK = 0x200;
    static constexpr uint32_t FILE_VERSION = 0x10000;
    // Deepest tree a file may describe; deeper files are refused.
    static constexpr int32_t MAX_LOAD_DEPTH = 1024;

    BoxTreeCullerClass();
    ~BoxTreeCullerClass() override;

    int32_t Gather_In_View_Volume(const ViewVolumeClass& volume) override;
    int32_t Gather_In_Oriented_Box(const OrientedBoxClass& box) override;
    int32_t Gather_In_Box(const CenterBoxClass& box) override;
    int32_t Gather_At_Point(const Float3Class& point) override;
    // Removes obj from its node and inserts it again from the root.
    int32_t Object_Moved(Cullable* obj) override;
    virtual int32_t Gather_In_Ball(const BallClass& ball);

    // Replaces the nodes by the file's; meant for a tree without objects. False (and a lone
    // root) for a missing header or a malformed node chunk.
    virtual bool Load(ChunkReaderClass& reader);
    virtual bool Save(ChunkWriterClass& writer);
    // Per-node hooks, called inside the node's 0x103 chunk.
    virtual void Load_Node_Data(BoxTreeNodeStruct* node, ChunkReaderClass& reader);
    virtual void Save_Node_Data(BoxTreeNodeStruct* node, ChunkWriterClass& writer);

    // Files obj from the root (node_index -1) or at the front of that node's list, box untouched.
    // Returns the object's new reference count; 0 (nothing done) for an index outside
    // -1 .. node count - 1, an object already held by a culling system, or no memory.
    int32_t Link_Object(Cullable* obj, int32_t node_index = -1);
    // Files obj at node with the insertion's box rule.
    int32_t Link_Object_At_Node(BoxTreeNodeStruct* node, Cullable* obj);
    // Removes obj and releases the tree's reference (deleting obj at 0).
    void Unlink_Object(Cullable* obj);

    void Rebalance_Tree();
    // Builds the shape from boxes (emptied by the call) and re-files every object into it.
    void Rebalance_Tree_In_Bounds(const CenterBoxClass& bounds,
                                  PodGrowArrayClass<CenterBoxClass>& boxes);

    int32_t Get_Object_Count() const { return ObjectCount; }
    void Rebuild_Node_Table();
    void Reset_Statistics();
    const CullStatsStruct& Get_Statistics() const { return Stats; }

    // Writes chunk 0x200 with obj's node index; obj must be in this tree.
    bool Save_Object_Link(ChunkWriterClass& writer, Cullable* obj);
    // Reads chunk 0x200 and links obj there (-1, or an index outside the table: from the root).
    int32_t Load_Object_Link(ChunkReaderClass& reader, Cullable* obj);

    // Grows every node box to hold its children and objects.
    void Update_Bounds();
    // Sets every node box to exactly the union of its children and objects.
    void Recompute_Bounds();
    int32_t Get_Node_Count() const;
    int32_t Get_Tree_Depth() const;
    const CenterBoxClass& Get_Root_Box() const { return Root->Box; }
    // An index outside the table gives the root's box.
    void Get_Node_Box(int32_t index, CenterBoxClass& box) const;

    // Entries of the node table (preorder); null outside it.
    BoxTreeNodeStruct* Peek_Node(int32_t index) const;
    int32_t Get_Node_Table_Count() const { return NodeCount; }
    BoxTreeNodeStruct* Peek_Root() const { return Root; }

protected:
    // Object list of a node, and the tree link of an object.
    static Cullable* Next_In_Node(const Cullable* obj);
    void Insert_From_Root(Cullable* obj);
    // Puts obj at the front of node's list and fits the node's box to it.
    void File_At_Node(BoxTreeNodeStruct* node, Cullable* obj);
    void Remove_From_Node(Cullable* obj);
    static void Return_Subtree(BoxTreeNodeStruct* node);
    void Partition(BoxTreeNodeStruct* node);
    void Build_From_Boxes(BoxTreeNodeStruct* node, const CenterBoxClass& box,
                          PodGrowArrayClass<CenterBoxClass>& boxes);
    void Fit_Bounds(bool from_empty);

    BoxTreeNodeStruct* Root;
    int32_t ObjectCount;
    int32_t NodeCount;
    BoxTreeNodeStruct** NodeTable;
    CullStatsStruct Stats;
};

// Split search over an array of boxes: sampled planes from the process generator, then, when
// none separates the centres, every face plane in order.
void Box_Tree_Choose_Split(const PodGrowArrayClass<CenterBoxClass>& boxes, SplitChoiceStruct& best);
// Counts, bounds and cost of one candidate plane.
void Box_Tree_Evaluate_Split(const PodGrowArrayClass<CenterBoxClass>& boxes,
                             const AxisPlaneClass& plane, SplitChoiceStruct& choice);

// Cursor over the nodes of a tree by table index.
class BoxTreeIteratorClass {
public:
    explicit BoxTreeIteratorClass(const BoxTreeCullerClass& tree) : Tree(tree), Index(0) {}

    void To_Root() { Index = 0; }
    int32_t Get_Node_Index() const { return Index; }
    // Resets an index outside the table to the root.
    void Validate();
    void Get_Box(CenterBoxClass& box) const;
    bool To_Parent();
    bool To_Sibling();
    bool Has_Front_Child();
    bool Has_Back_Child();
    bool To_Front_Child();
    bool To_Back_Child();

private:
    BoxTreeNodeStruct* Current();

    const BoxTreeCullerClass& Tree;
    int32_t Index;
};
