#pragma once
// The hierarchical model definition (model chunk 0x300): a tree name and render objects hung on
// its pivots, with optional snap points.

#include "engine/base/asset_prototype.h"
#include "engine/hierarchy/snap_points.h"
#include "foundation/containers/array.h"
#include "math/vector/float3.h"

class ChunkReaderClass;

class HierarchyModelDefClass {
public:
    static constexpr uint32_t MODEL_CHUNK = 0x300;
    static constexpr uint32_t HEADER_CHUNK = 0x301;
    static constexpr uint32_t SNAP_POINTS_CHUNK = 0x440;
    static constexpr uint32_t HEADER_SIZE = 40;
    static constexpr uint32_t NODE_SIZE = 18;
    static constexpr uint32_t ROOT_COUNTED_VERSION = 0x30000;
    static constexpr int FULL_NAME_SIZE = 32;
    static constexpr int CLASSID_HLOD = 25;

    struct NodeStruct {
        char FullName[FULL_NAME_SIZE] = {};
        int Pivot = 0;
    };

    HierarchyModelDefClass() = default;
    HierarchyModelDefClass(const HierarchyModelDefClass&) = delete;
    HierarchyModelDefClass& operator=(const HierarchyModelDefClass&) = delete;
    ~HierarchyModelDefClass() { Free(); }

    // Reads chunk 0x300 (the reader inside it); 0 on success, 1 on a format error. Node chunks
    // beyond the header's count are skipped.
    int Load(ChunkReaderClass& reader);

    const char* Get_Name() const { return ModelName; }
    const char* Get_Tree_Name() const { return TreeName; }
    int Get_Node_Count() const { return NodeCount; }
    // Nodes read so far (at most the node count).
    int Get_Loaded_Node_Count() const { return LoadedNodes; }
    const NodeStruct& Get_Node(int index) const { return Nodes[index]; }
    SnapPointsClass* Peek_Snap_Points() const { return SnapPoints; }

private:
    void Free();

    char ModelName[32] = {};
    char HeaderName[16] = {};
    char TreeName[16] = {};
    int NodeCount = 0;
    int LoadedNodes = 0;
    NodeStruct* Nodes = nullptr;
    SnapPointsClass* SnapPoints = nullptr;
};

// The prototype of a hierarchical model: it owns its definition and builds one-level
// hierarchical level-of-detail objects from it.
class HModelPrototypeClass : public AssetPrototypeClass {
public:
    explicit HModelPrototypeClass(HierarchyModelDefClass* definition) : Definition(definition) {}
    ~HModelPrototypeClass() override { delete Definition; }

    const char* Get_Name() const override { return Definition->Get_Name(); }
    int Get_Class_Id() const override { return HierarchyModelDefClass::CLASSID_HLOD; }
    RenderObjectClass* Create() override;
    const HierarchyModelDefClass* Peek_Definition() const { return Definition; }

private:
    HierarchyModelDefClass* Definition;
};

// The prototype loader of hierarchical models (0x300): the prototype owns the definition.
AssetPrototypeClass* Load_HModel_Prototype(ChunkReaderClass& reader);
