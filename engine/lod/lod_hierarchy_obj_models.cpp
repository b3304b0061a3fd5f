// The models of the hierarchical level-of-detail model on their bones: sub-objects, levels and
// aggregates, proxies and snap points, scale and hiding.
#include "engine/lod/lod_hierarchy_obj.h"

#include "engine/hierarchy/htree.h"
#include "engine/hierarchy/snap_points.h"
#include "engine/lod/lod_hierarchy_def.h"

namespace {

constexpr int CLASSID_HIDES_WITH_OWNER = 15;

} // namespace

// ---- Bones and models ----

Mat34Class LodHierarchyObjClass::Bone_World(int bone) const {
    const HTree* tree = Peek_HTree();
    // With no tree, or a bone the tree lacks, a model sits on this object's own transform.
    if (tree == nullptr || bone < 0 || bone >= tree->Get_Pivot_Count()) {
        return Get_Transform();
    }
    return Get_Bone_Transform(bone);
}

bool LodHierarchyObjClass::Bone_Visible(int bone) const {
    const HTree* tree = Peek_HTree();
    return tree == nullptr || bone < 0 || bone >= tree->Get_Pivot_Count() ||
           tree->Get_Visibility(bone);
}

void LodHierarchyObjClass::Add_Level_Model(int level, RenderObjectClass* object, int bone) {
    if (!Valid_Level(level) || object == nullptr) {
        return;
    }
    // The level holds its own reference and records this object as the model's container.
    object->Add_Ref();
    object->Set_Container(this);
    // The model is placed on its bone now. It is told of the scene only if its level is the one
    // drawn.
    object->Set_Transform(Bone_World(bone));
    if (Is_In_Scene() && level == CurrentLevel) {
        object->On_Added_To_Scene(Scene);
    }
    Levels[size_t(level)].Models.push_back(ModelNode{object, bone});
}

int LodHierarchyObjClass::Add_Sub_Object_To_Bone(RenderObjectClass* object, int bone) {
    const HTree* tree = Peek_HTree();
    // Aggregates need a tree: without one every bone is refused, bone 0 included, so
    // Add_Sub_Object fails too.
    if (object == nullptr || tree == nullptr || bone < 0 || bone >= tree->Get_Pivot_Count()) {
        return 0;
    }
    // The aggregate takes this model's bias and its bone's current visibility.
    object->Set_Lod_Bias(LodBias);
    object->Add_Ref();
    object->Set_Container(this);
    object->Set_Anim_Hidden(!tree->Get_Visibility(bone));
    Aggregates.Models.push_back(ModelNode{object, bone});
    // Bits and bounds are refreshed at once; the placement on the bone waits for the dirty flag.
    Update_Sub_Object_Bits();
    Update_Local_Bounds();
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
    if (Is_In_Scene()) {
        // Aggregates are always drawn, so one added while this model is in a scene joins it at
        // once.
        object->On_Added_To_Scene(Scene);
    }
    return 1;
}

int LodHierarchyObjClass::Add_Sub_Object(RenderObjectClass* object) {
    return Add_Sub_Object_To_Bone(object, 0);
}

int LodHierarchyObjClass::Get_Sub_Object_Count() const {
    int count = int(Aggregates.Models.size());
    for (const LevelRecord& level : Levels) {
        count += int(level.Models.size());
    }
    return count;
}

RenderObjectClass* LodHierarchyObjClass::Get_Sub_Object(int index) const {
    if (index < 0) {
        return nullptr;
    }
    RenderObjectClass* found = nullptr;
    // The index runs over the levels in order, then the aggregates. With levels of 2 and 3 models,
    // index 4 is the third model of level 1 and index 5 is the first aggregate.
    for (const LevelRecord& level : Levels) {
        if (index < int(level.Models.size())) {
            found = level.Models[size_t(index)].Model;
            break;
        }
        index -= int(level.Models.size());
    }
    if (found == nullptr && index < Get_Aggregate_Count()) {
        found = Aggregates.Models[size_t(index)].Model;
    }
    if (found != nullptr) {
        // A reference is added for the caller to release, as in Get_Level_Model and Get_Aggregate;
        // the Peek_ accessors add none.
        found->Add_Ref();
    }
    return found;
}

int LodHierarchyObjClass::Get_Bone_Sub_Object_Count(int bone) const {
    int count = 0;
    For_Each_Model([&](const ModelNode& node) { count += node.Bone == bone ? 1 : 0; });
    return count;
}

RenderObjectClass* LodHierarchyObjClass::Get_Bone_Sub_Object(int n, int bone) const {
    RenderObjectClass* found = nullptr;
    int i = 0;
    For_Each_Model([&](const ModelNode& node) {
        // The && stops before the counter when the bone differs, so n counts only models on that
        // bone: in level order first, then among the aggregates.
        if (node.Bone == bone && i++ == n) {
            found = node.Model;
        }
    });
    if (found != nullptr) {
        found->Add_Ref();
    }
    return found;
}

int LodHierarchyObjClass::Get_Sub_Object_Bone(RenderObjectClass* object) const {
    int bone = -1;
    For_Each_Model([&](const ModelNode& node) {
        if (bone < 0 && node.Model == object) {
            bone = node.Bone;
        }
    });
    // The first match wins. An object that is not found gives 0, the same as one on bone 0.
    return bone < 0 ? 0 : bone;
}

int LodHierarchyObjClass::Remove_Sub_Object(RenderObjectClass* object) {
    auto remove_from = [&](LevelRecord& level, bool drawn) {
        for (auto it = level.Models.begin(); it != level.Models.end(); ++it) {
            if (it->Model == object) {
                // The entry is erased and the function returns before the iterator is used again,
                // so only the first occurrence is removed.
                level.Models.erase(it);
                object->Set_Container(nullptr);
                // Only models of the drawn level, and aggregates, are registered with the scene,
                // so only they need removing from it.
                if (drawn && Is_In_Scene()) {
                    object->On_Removed_From_Scene(Scene);
                }
                object->Release_Ref();
                return true;
            }
        }
        return false;
    };
    bool removed = false;
    // Levels are searched first, stopping at the first one that held the object; the aggregates
    // are searched only if no level did.
    for (size_t i = 0; i < Levels.size() && !removed; ++i) {
        removed = remove_from(Levels[i], int(i) == CurrentLevel);
    }
    if (!removed) {
        removed = remove_from(Aggregates, true);
    }
    if (removed) {
        Update_Sub_Object_Bits();
        Update_Local_Bounds();
    }
    return removed ? 1 : 0;
}

void LodHierarchyObjClass::Update_Sub_Object_Transforms() {
    // Cleared first: the models' own validation must not come back here.
    Flags &= ~SUB_OBJECT_TRANSFORMS_DIRTY;
    // The base update comes first, so the bone transforms read below are current.
    AnimatedRenderObjClass::Update_Sub_Object_Transforms();
    For_Each_Model([this](const ModelNode& node) {
        node.Model->Set_Transform(Bone_World(node.Bone));
        node.Model->Set_Anim_Hidden(!Bone_Visible(node.Bone));
        node.Model->Update_Sub_Object_Transforms();
    });
}

int LodHierarchyObjClass::Get_Level_Model_Count(int level) const {
    return Valid_Level(level) ? int(Levels[size_t(level)].Models.size()) : 0;
}

RenderObjectClass* LodHierarchyObjClass::Peek_Level_Model(int level, int index) const {
    // Get_Level_Model_Count gives 0 for an invalid level, so this check also covers the level.
    if (index < 0 || index >= Get_Level_Model_Count(level)) {
        return nullptr;
    }
    return Levels[size_t(level)].Models[size_t(index)].Model;
}

RenderObjectClass* LodHierarchyObjClass::Get_Level_Model(int level, int index) const {
    RenderObjectClass* model = Peek_Level_Model(level, index);
    if (model != nullptr) {
        model->Add_Ref();
    }
    return model;
}

int LodHierarchyObjClass::Get_Level_Model_Bone(int level, int index) const {
    if (index < 0 || index >= Get_Level_Model_Count(level)) {
        return 0;
    }
    return Levels[size_t(level)].Models[size_t(index)].Bone;
}

RenderObjectClass* LodHierarchyObjClass::Peek_Aggregate(int index) const {
    return index >= 0 && index < Get_Aggregate_Count() ? Aggregates.Models[size_t(index)].Model
                                                       : nullptr;
}

RenderObjectClass* LodHierarchyObjClass::Get_Aggregate(int index) const {
    RenderObjectClass* model = Peek_Aggregate(index);
    if (model != nullptr) {
        model->Add_Ref();
    }
    return model;
}

int LodHierarchyObjClass::Get_Aggregate_Bone(int index) const {
    return index >= 0 && index < Get_Aggregate_Count() ? Aggregates.Models[size_t(index)].Bone : 0;
}

// ---- Proxies, snap points, scale and hiding ----

int LodHierarchyObjClass::Get_Proxy_Count() const {
    return Proxies != nullptr ? int(Proxies->Proxies.size()) : 0;
}

bool LodHierarchyObjClass::Get_Proxy(int index, LodProxyClass& out) {
    // An invalid index also clears the output to an empty name and the identity transform.
    if (index < 0 || index >= Get_Proxy_Count()) {
        out.Name = "";
        out.Transform = Mat34Class::IDENTITY;
        return false;
    }
    const LodProxyRecord& proxy = Proxies->Proxies[size_t(index)];
    HTree* tree = Peek_Own_HTree();
    const Mat34Class& root = Get_Transform();
    out.Name = proxy.Name;
    out.Transform = root;
    if (tree != nullptr) {
        // Updating the tree from the root transform puts each pivot in world space, as
        // Update_Local_Bounds does with the identity.
        tree->Base_Update(root);
        Invalidate_Transforms();
        // A proxy on a bone the tree lacks keeps the root transform.
        if (proxy.Bone >= 0 && proxy.Bone < tree->Get_Pivot_Count()) {
            out.Transform = tree->Get_Transform(proxy.Bone);
        }
    }
    return true;
}

int LodHierarchyObjClass::Get_Snap_Point_Count() const {
    return SnapPoints != nullptr ? SnapPoints->Get_Count() : 0;
}

void LodHierarchyObjClass::Get_Snap_Point(int index, Float3Class& out) const {
    // With no snap points, or an index out of range, the result is the origin.
    out = SnapPoints != nullptr && index >= 0 && index < SnapPoints->Get_Count()
              ? (*SnapPoints)[index]
              : Float3Class(0, 0, 0);
}

void LodHierarchyObjClass::Scale(float factor) {
    // A factor of 1 changes nothing, so it is skipped.
    if (factor == 1.0f) {
        return;
    }
    For_Each_Model([factor](const ModelNode& node) { node.Model->Scale(factor); });
    if (Peek_Own_HTree() != nullptr) {
        Peek_Own_HTree()->Scale(factor);
    }
    Invalidate_Transforms();
    // This object's extent has changed, so a container's bounds are recomputed.
    if (Container != nullptr) {
        Container->Update_Local_Bounds();
    }
}

void LodHierarchyObjClass::Set_Hidden(bool hidden) {
    for (const ModelNode& node : Aggregates.Models) {
        // Only aggregates of this class id follow the hiding. Level models and other aggregates
        // keep their own state.
        if (node.Model->Get_Class_Id() == CLASSID_HIDES_WITH_OWNER) {
            node.Model->Set_Hidden(hidden);
        }
    }
    RenderObjectClass::Set_Hidden(hidden);
}
