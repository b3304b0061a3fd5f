// Construction, copying and release of the hierarchical level-of-detail model.
#include "engine/lod/lod_hierarchy_obj.h"

#include "engine/hierarchy/hierarchy_model_def.h"
#include "engine/hierarchy/htree.h"
#include "engine/lod/lod_hierarchy_def.h"
#include "engine/objects/nested_create.h"

#include <new>

namespace {

// Kinds that hold their models as sub-objects on bones.
constexpr int CLASSID_BONE_MODELS = 1;

} // namespace

// No tree and no levels. Values still gets the single -1 entry that Recalculate_Tables would give
// for zero levels (levels + 1).
LodHierarchyObjClass::LodHierarchyObjClass() : AnimatedRenderObjClass(nullptr) {
    Values.assign(1, -1.0f);
}

LodHierarchyObjClass::LodHierarchyObjClass(const LodHierarchyDefClass& definition)
    : AnimatedRenderObjClass(definition.Get_Tree_Name()) {
    Set_Name(definition.Get_Name());
    Levels.resize(size_t(definition.Get_Level_Count()));
    for (int i = 0; i < definition.Get_Level_Count(); ++i) {
        const LodHierarchyDefClass::LevelStruct& level = definition.Get_Level(i);
        Levels[size_t(i)].MaxScreenSize = level.MaxScreenSize;
        for (const LodHierarchyDefClass::ModelStruct& model : level.Models) {
            Create_Level_Model(i, model.Name.c_str(), model.Bone);
        }
    }
    // Computed once every level is filled and before the aggregates are added.
    Recalculate_Lod_Factors();
    for (const LodHierarchyDefClass::ModelStruct& model : definition.Get_Aggregates().Models) {
        // Unlike level models, aggregate bones are passed on unchecked; a name that cannot be
        // created is skipped.
        RenderObjectClass* object = NestedCreationScope::Create_Sub_Object(model.Name.c_str());
        if (object != nullptr) {
            Add_Sub_Object_To_Bone(object, model.Bone);
            // The object keeps its own reference, released in Release_Level, so the one from
            // creation is dropped.
            object->Release_Ref();
        }
    }
    // The proxy list is shared with the definition; this extra reference is released in the
    // destructor.
    Proxies = definition.Peek_Proxies();
    if (Proxies != nullptr) {
        Proxies->Add_Ref();
    }
    Finish_Construction();
}

// All loaded nodes go into the single level 0, each on its pivot, which Create_Level_Model checks
// against the tree.
LodHierarchyObjClass::LodHierarchyObjClass(const HierarchyModelDefClass& definition)
    : AnimatedRenderObjClass(definition.Get_Tree_Name()) {
    Set_Name(definition.Get_Name());
    Levels.resize(1);
    for (int i = 0; i < definition.Get_Loaded_Node_Count(); ++i) {
        const HierarchyModelDefClass::NodeStruct& node = definition.Get_Node(i);
        Create_Level_Model(0, node.FullName, node.Pivot);
    }
    Recalculate_Lod_Factors();
    Finish_Construction();
}

LodHierarchyObjClass::LodHierarchyObjClass(const char* name, RenderObjectClass* const* objects,
                                           int count)
    : AnimatedRenderObjClass("") {
    Set_Name(name);
    // objects[i] becomes level i, and the tree comes from the last object, the most detailed
    // level. If that entry is null or has no tree, no tree is set.
    const HTree* tree =
        count > 0 && objects[count - 1] != nullptr ? objects[count - 1]->Peek_HTree() : nullptr;
    if (tree != nullptr) {
        Set_HTree(tree);
    }
    Take_Objects(objects, count);
    Recalculate_Lod_Factors();
    Finish_Construction();
}

LodHierarchyObjClass::LodHierarchyObjClass(const LodHierarchyObjClass& other)
    : AnimatedRenderObjClass(other) {
    Levels.resize(other.Levels.size());
    for (size_t i = 0; i < other.Levels.size(); ++i) {
        Levels[i].MaxScreenSize = other.Levels[i].MaxScreenSize;
        for (const ModelNode& node : other.Levels[i].Models) {
            // A clone that fails is left out, so the copy's level can hold fewer models than the
            // source's.
            RenderObjectClass* copy = node.Model->Clone();
            if (copy != nullptr) {
                Add_Level_Model(int(i), copy, node.Bone);
                copy->Release_Ref();
            }
        }
    }
    LodBias = other.LodBias;
    for (const ModelNode& node : other.Aggregates.Models) {
        RenderObjectClass* copy = node.Model->Clone();
        if (copy != nullptr) {
            Add_Sub_Object_To_Bone(copy, node.Bone);
            copy->Release_Ref();
        }
    }
    BoundingBoxIndex = other.BoundingBoxIndex;
    Recalculate_Lod_Factors();
    Finish_Construction();
}

// Releases every reference the object holds: level models, aggregates, the shared proxy list and
// the snap points.
LodHierarchyObjClass::~LodHierarchyObjClass() {
    for (LevelRecord& level : Levels) {
        Release_Level(level);
    }
    Release_Level(Aggregates);
    if (Proxies != nullptr) {
        Proxies->Release_Ref();
    }
    if (SnapPoints != nullptr) {
        SnapPoints->Release_Ref();
    }
}

RenderObjectClass* LodHierarchyObjClass::Clone() const {
    return new (std::nothrow) LodHierarchyObjClass(*this);
}

void LodHierarchyObjClass::Release_Level(LevelRecord& level) {
    for (ModelNode& node : level.Models) {
        // Clearing the container first means no model still points back at this object if
        // something else keeps it alive.
        node.Model->Set_Container(nullptr);
        node.Model->Release_Ref();
    }
    level.Models.clear();
}

void LodHierarchyObjClass::Take_Objects(RenderObjectClass* const* objects, int count) {
    // Levels follow the array one to one; a null entry leaves its level empty.
    Levels.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        RenderObjectClass* object = objects[i];
        if (object == nullptr) {
            continue;
        }
        const int id = object->Get_Class_Id();
        // A plain model (not kind 1 or hierarchical, with at most one sub-object) becomes the
        // level's model on bone 0. Anything else is emptied into the level.
        if (id != CLASSID_BONE_MODELS && id != CLASSID_HLOD &&
            object->Get_Sub_Object_Count() <= 1) {
            Add_Level_Model(i, object, 0);
            continue;
        }
        // Sub-objects are collected before any is removed, so removal cannot shift the indices
        // being walked; each keeps its bone.
        std::vector<ModelNode> taken;
        for (int s = 0; s < object->Get_Sub_Object_Count(); ++s) {
            RenderObjectClass* sub = object->Get_Sub_Object(s);
            if (sub != nullptr) {
                taken.push_back(ModelNode{sub, object->Get_Sub_Object_Bone(sub)});
            }
        }
        for (const ModelNode& node : taken) {
            object->Remove_Sub_Object(node.Model);
            Add_Level_Model(i, node.Model, node.Bone);
            node.Model->Release_Ref();
        }
    }
}

void LodHierarchyObjClass::Create_Level_Model(int level, const char* name, int bone) {
    RenderObjectClass* object = NestedCreationScope::Create_Sub_Object(name);
    if (object != nullptr) {
        // Bones the tree lacks fall back to the root.
        const HTree* tree = Peek_HTree();
        // For example, bone 40 on a tree of 30 pivots goes to 0, as does any bone when there is no
        // tree.
        const bool known = tree != nullptr && bone >= 0 && bone < tree->Get_Pivot_Count();
        Add_Level_Model(level, object, known ? bone : 0);
        object->Release_Ref();
    }
}

void LodHierarchyObjClass::Finish_Construction() {
    // Tables come first so the current level is valid. Then transforms are marked dirty, and the
    // sub-object bits and local bounds are refreshed.
    Recalculate_Tables();
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
    Update_Sub_Object_Bits();
    Update_Local_Bounds();
}

void LodHierarchyObjClass::Recalculate_Tables() {
    // Costs has one entry per level and Values one more. Compute_Lod_Tables fills both and returns
    // the lowest allowed level, and a current level below it is raised: current 0 with minimum 1
    // calls Set_Lod_Level(1).
    Costs.assign(Levels.size(), 0.0f);
    Values.assign(Levels.size() + 1, -1.0f);
    const int minimum = Compute_Lod_Tables(1.0f, Values.data(), Costs.data());
    if (CurrentLevel < minimum) {
        Set_Lod_Level(minimum);
    }
}
