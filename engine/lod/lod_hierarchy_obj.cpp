#include "engine/lod/lod_hierarchy_obj.h"

#include "engine/hierarchy/hmodel_def.h"
#include "engine/hierarchy/htree.h"
#include "engine/lod/lod_hierarchy_def.h"
#include "engine/lod/lod_optimizer.h"
#include "engine/objects/bounds_merge.h"
#include "engine/objects/nested_create.h"
#include "engine/scene/render_context.h"
#include "win32/crt.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr float NO_POLYGON_COST = 1e-6f;
// Kinds that hold their models as sub-objects on bones.
constexpr int CLASSID_BONE_MODELS = 1;
constexpr int CLASSID_HIDES_WITH_OWNER = 15;

RenderObjectClass* Create_By_Name(const char* name) {
    return NestedCreationScope::Create_Sub_Object(name);
}

// "x.BOUNDINGBOX" or "BOUNDINGBOX", letter case ignored.
bool Is_Bounding_Box_Name(const char* name) {
    if (name == nullptr) {
        return false;
    }
    const char* dot = std::strchr(name, '.');
    return crt::Stricmp(dot != nullptr ? dot + 1 : name, "BOUNDINGBOX") == 0;
}

} // namespace

// ---- Construction ----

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
    Recalculate_Lod_Factors();
    for (const LodHierarchyDefClass::ModelStruct& model : definition.Get_Aggregates().Models) {
        RenderObjectClass* object = Create_By_Name(model.Name.c_str());
        if (object != nullptr) {
            Add_Sub_Object_To_Bone(object, model.Bone);
            object->Release_Ref();
        }
    }
    Proxies = definition.Peek_Proxies();
    if (Proxies != nullptr) {
        Proxies->Add_Ref();
    }
    Finish_Construction();
}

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
        node.Model->Set_Container(nullptr);
        node.Model->Release_Ref();
    }
    level.Models.clear();
}

void LodHierarchyObjClass::Take_Objects(RenderObjectClass* const* objects, int count) {
    Levels.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        RenderObjectClass* object = objects[i];
        if (object == nullptr) {
            continue;
        }
        const int id = object->Get_Class_Id();
        if (id != CLASSID_BONE_MODELS && id != CLASSID_HLOD &&
            object->Get_Sub_Object_Count() <= 1) {
            Add_Level_Model(i, object, 0);
            continue;
        }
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
    RenderObjectClass* object = Create_By_Name(name);
    if (object != nullptr) {
        // Bones the tree lacks fall back to the root.
        const HTree* tree = Peek_HTree();
        const bool known = tree != nullptr && bone >= 0 && bone < tree->Get_Pivot_Count();
        Add_Level_Model(level, object, known ? bone : 0);
        object->Release_Ref();
    }
}

void LodHierarchyObjClass::Finish_Construction() {
    Recalculate_Tables();
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
    Update_Sub_Object_Bits();
    Update_Local_Bounds();
}

void LodHierarchyObjClass::Recalculate_Tables() {
    Costs.assign(Levels.size(), 0.0f);
    Values.assign(Levels.size() + 1, -1.0f);
    const int minimum = Compute_Lod_Tables(1.0f, Values.data(), Costs.data());
    if (CurrentLevel < minimum) {
        Set_Lod_Level(minimum);
    }
}

// ---- Bones and models ----

Mat34Class LodHierarchyObjClass::Bone_World(int bone) const {
    const HTree* tree = Peek_HTree();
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
    object->Add_Ref();
    object->Set_Container(this);
    object->Set_Transform(Bone_World(bone));
    if (Is_In_Scene() && level == CurrentLevel) {
        object->On_Added_To_Scene(Scene);
    }
    Levels[size_t(level)].Models.push_back(ModelNode{object, bone});
}

int LodHierarchyObjClass::Add_Sub_Object_To_Bone(RenderObjectClass* object, int bone) {
    const HTree* tree = Peek_HTree();
    if (object == nullptr || tree == nullptr || bone < 0 || bone >= tree->Get_Pivot_Count()) {
        return 0;
    }
    object->Set_Lod_Bias(LodBias);
    object->Add_Ref();
    object->Set_Container(this);
    object->Set_Anim_Hidden(!tree->Get_Visibility(bone));
    Aggregates.Models.push_back(ModelNode{object, bone});
    Update_Sub_Object_Bits();
    Update_Local_Bounds();
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
    if (Is_In_Scene()) {
        object->On_Added_To_Scene(Scene);
    }
    return 1;
}

int LodHierarchyObjClass::Add_Sub_Object(RenderObjectClass* object) {
    return Add_Sub_Object_To_Bone(object, 0);
}

template <typename Visit> void LodHierarchyObjClass::For_Each_Model(Visit&& visit) const {
    for (const LevelRecord& level : Levels) {
        for (const ModelNode& node : level.Models) {
            visit(node);
        }
    }
    for (const ModelNode& node : Aggregates.Models) {
        visit(node);
    }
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
    return bone < 0 ? 0 : bone;
}

int LodHierarchyObjClass::Remove_Sub_Object(RenderObjectClass* object) {
    auto remove_from = [&](LevelRecord& level, bool drawn) {
        for (auto it = level.Models.begin(); it != level.Models.end(); ++it) {
            if (it->Model == object) {
                level.Models.erase(it);
                object->Set_Container(nullptr);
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

// ---- Drawing ----

int LodHierarchyObjClass::Get_Polygon_Count() const {
    int count = 0;
    if (Valid_Level(CurrentLevel)) {
        for (const ModelNode& node : Levels[size_t(CurrentLevel)].Models) {
            count += node.Model->Is_Shown() ? node.Model->Get_Polygon_Count() : 0;
        }
    }
    for (const ModelNode& node : Aggregates.Models) {
        count += node.Model->Is_Shown() ? node.Model->Get_Polygon_Count() : 0;
    }
    return count;
}

void LodHierarchyObjClass::Render(RenderContextClass& context) {
    if (!Is_Shown()) {
        return;
    }
    AnimatedRenderObjClass::Render(context);
    if (Valid_Level(CurrentLevel)) {
        for (const ModelNode& node : Levels[size_t(CurrentLevel)].Models) {
            node.Model->Render(context);
        }
    }
    for (const ModelNode& node : Aggregates.Models) {
        if ((Flags & AGGREGATES_FOLLOW_LOD) != 0) {
            node.Model->Set_Lod_Level(CurrentLevel);
        }
        node.Model->Render(context);
    }
}

void LodHierarchyObjClass::Render_Visibility(RenderContextClass& context) {
    if (!Is_Shown()) {
        return;
    }
    AnimatedRenderObjClass::Render_Visibility(context);
    const int level = context.Visibility_Mode == RenderContextClass::VISIBILITY_MASK_RASTERIZER
                          ? int(Levels.size()) - 1
                          : CurrentLevel;
    if (Valid_Level(level)) {
        for (const ModelNode& node : Levels[size_t(level)].Models) {
            node.Model->Render_Visibility(context);
        }
    }
    for (const ModelNode& node : Aggregates.Models) {
        if ((Flags & AGGREGATES_FOLLOW_LOD) != 0) {
            node.Model->Set_Lod_Level(CurrentLevel);
        }
        node.Model->Render_Visibility(context);
    }
}

void LodHierarchyObjClass::Set_Transform(const Mat34Class& transform) {
    AnimatedRenderObjClass::Set_Transform(transform);
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void LodHierarchyObjClass::Set_Position(const Float3Class& position) {
    AnimatedRenderObjClass::Set_Position(position);
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void LodHierarchyObjClass::Set_Combo_Animation(AnimBlendSetClass* set) {
    AnimatedRenderObjClass::Set_Combo_Animation(set);
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void LodHierarchyObjClass::Set_Blend_Animation(HAnimClass* anim0, float frame0, HAnimClass* anim1,
                                               float frame1, float percentage) {
    AnimatedRenderObjClass::Set_Blend_Animation(anim0, frame0, anim1, frame1, percentage);
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void LodHierarchyObjClass::Set_Animation(HAnimClass* anim, float frame, int play_mode) {
    AnimatedRenderObjClass::Set_Animation(anim, frame, play_mode);
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void LodHierarchyObjClass::Clear_Animation() {
    AnimatedRenderObjClass::Clear_Animation();
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void LodHierarchyObjClass::On_Added_To_Scene(SceneClass* scene) {
    RenderObjectClass::On_Added_To_Scene(scene);
    if (Valid_Level(CurrentLevel)) {
        for (const ModelNode& node : Levels[size_t(CurrentLevel)].Models) {
            node.Model->On_Added_To_Scene(scene);
        }
    }
    for (const ModelNode& node : Aggregates.Models) {
        node.Model->On_Added_To_Scene(scene);
    }
}

void LodHierarchyObjClass::On_Removed_From_Scene(SceneClass* scene) {
    if (Valid_Level(CurrentLevel)) {
        for (const ModelNode& node : Levels[size_t(CurrentLevel)].Models) {
            node.Model->On_Removed_From_Scene(scene);
        }
    }
    for (const ModelNode& node : Aggregates.Models) {
        node.Model->On_Removed_From_Scene(scene);
    }
    RenderObjectClass::On_Removed_From_Scene(scene);
}

// ---- Collision ----

template <typename Test> bool LodHierarchyObjClass::Any_Detailed_Model(Test&& test) {
    if ((Flags & SUB_OBJECT_TRANSFORMS_DIRTY) != 0) {
        Update_Sub_Object_Transforms();
    }
    bool hit = false;
    if (!Levels.empty()) {
        for (const ModelNode& node : Levels.back().Models) {
            hit = test(*node.Model) || hit;
        }
    }
    for (const ModelNode& node : Aggregates.Models) {
        hit = test(*node.Model) || hit;
    }
    return hit;
}

bool LodHierarchyObjClass::Cast_Ray(SegmentSweepTestClass& test) {
    return Any_Detailed_Model([&test](RenderObjectClass& model) { return model.Cast_Ray(test); });
}

bool LodHierarchyObjClass::Cast_Axis_Box(CenterBoxSweepTestClass& test) {
    return Any_Detailed_Model(
        [&test](RenderObjectClass& model) { return model.Cast_Axis_Box(test); });
}

bool LodHierarchyObjClass::Cast_Oriented_Box(OrientedBoxSweepTestClass& test) {
    return Any_Detailed_Model(
        [&test](RenderObjectClass& model) { return model.Cast_Oriented_Box(test); });
}

bool LodHierarchyObjClass::Intersect_Axis_Box(CenterBoxIntersectTestClass& test) {
    return Any_Detailed_Model(
        [&test](RenderObjectClass& model) { return model.Intersect_Axis_Box(test); });
}

bool LodHierarchyObjClass::Intersect_Oriented_Box(OrientedBoxIntersectTestClass& test) {
    return Any_Detailed_Model(
        [&test](RenderObjectClass& model) { return model.Intersect_Oriented_Box(test); });
}

// ---- Bounds ----

void LodHierarchyObjClass::Find_Bounding_Box_Model() {
    if (Levels.empty()) {
        BoundingBoxIndex = -1;
        return;
    }
    const std::vector<ModelNode>& models = Levels.back().Models;
    if (BoundingBoxIndex >= 0 && BoundingBoxIndex < int(models.size()) &&
        models[size_t(BoundingBoxIndex)].Model->Get_Class_Id() == CLASSID_OBBOX) {
        return;
    }
    BoundingBoxIndex = -1;
    for (int i = int(models.size()) - 1; i >= 0; --i) {
        const RenderObjectClass* model = models[size_t(i)].Model;
        if (model->Get_Class_Id() == CLASSID_OBBOX && Is_Bounding_Box_Name(model->Get_Name())) {
            BoundingBoxIndex = i;
            return;
        }
    }
}

void LodHierarchyObjClass::Update_Local_Bounds() {
    Find_Bounding_Box_Model();
    if (Get_Sub_Object_Count() == 0) {
        LocalSphere = BallClass(Float3Class(0, 0, 0), 0.0f);
        LocalBox = CenterBoxClass(Float3Class(0, 0, 0), Float3Class(0, 0, 0));
        return;
    }
    HTree* tree = Peek_Own_HTree();
    if (tree != nullptr) {
        tree->Base_Update(Mat34Class::IDENTITY);
        Invalidate_Transforms();
    }
    bool first = true;
    BoundsMerge::BoxExtremes extremes;
    For_Each_Model([&](const ModelNode& node) {
        const bool posed = tree != nullptr && node.Bone >= 0 && node.Bone < tree->Get_Pivot_Count();
        const Mat34Class& bone = posed ? tree->Get_Transform(node.Bone) : Mat34Class::IDENTITY;
        BallClass sphere;
        CenterBoxClass box;
        node.Model->Get_Local_Bounding_Sphere(sphere);
        node.Model->Get_Local_Bounding_Box(box);
        sphere.Center = bone.Transform_Point(sphere.Center);
        CenterBoxClass moved;
        bone.Transform_Center_Box(box.Center, box.Extent, moved.Center, moved.Extent);
        if (first) {
            LocalSphere = sphere;
            extremes.Start(moved);
            first = false;
        } else {
            BoundsMerge::Add_Sphere(LocalSphere, sphere);
            extremes.Add(moved);
        }
    });
    LocalBox = extremes.Get();
    Local_Bounds_Changed();
}

void LodHierarchyObjClass::Get_Local_Bounding_Box(CenterBoxClass& out) const {
    if (BoundingBoxIndex < 0 || Levels.empty() ||
        BoundingBoxIndex >= int(Levels.back().Models.size())) {
        out = LocalBox;
        return;
    }
    // The bounding-box model's box moved into this object's space.
    const ModelNode& node = Levels.back().Models[size_t(BoundingBoxIndex)];
    Mat34Class inverse;
    Get_Transform().Compute_Rigid_Inverse(inverse);
    const Mat34Class to_local = Mat34Class::Product(inverse, Bone_World(node.Bone));
    CenterBoxClass box;
    node.Model->Get_Local_Bounding_Box(box);
    to_local.Transform_Center_Box(box.Center, box.Extent, out.Center, out.Extent);
}

void LodHierarchyObjClass::Get_Local_Bounding_Sphere(BallClass& out) const {
    CenterBoxClass box;
    Get_Local_Bounding_Box(box);
    out = BallClass(box.Center, std::sqrt(Float3Class::Dot_Product(box.Extent, box.Extent)));
}

// ---- Level of detail ----

void LodHierarchyObjClass::Recalculate_Lod_Factors() {
    for (LevelRecord& level : Levels) {
        int polygons = 0;
        for (const ModelNode& node : level.Models) {
            polygons += node.Model->Is_Shown() ? node.Model->Get_Polygon_Count() : 0;
        }
        const float p = float(polygons);
        level.Cost = polygons == 0 ? NO_POLYGON_COST : p;
        level.SizeFactor = 0.0f;
        level.ValueFactor = polygons > 0 ? 1.0f - 0.5f / (p * p) : 0.0f;
    }
}

int LodHierarchyObjClass::Compute_Lod_Tables(float screen_size, float* values, float* costs) {
    const int count = int(Levels.size());
    if (count == 0) {
        values[0] = -1.0f;
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        costs[i] = screen_size * Levels[size_t(i)].SizeFactor + Levels[size_t(i)].Cost;
    }
    int minimum = count - 1;
    for (int i = 0; i < count; ++i) {
        if (Levels[size_t(i)].MaxScreenSize >= screen_size) {
            minimum = i;
            break;
        }
    }
    for (int i = 0; i <= minimum; ++i) {
        values[i] = FLT_MAX;
    }
    for (int j = minimum + 1; j < count; ++j) {
        values[j] = screen_size * (LodBias * Levels[size_t(j)].ValueFactor) / costs[j];
    }
    values[count] = -1.0f;
    return minimum;
}

void LodHierarchyObjClass::Prepare_Lod(CameraObjClass& camera) {
    if (!Is_Shown()) {
        return;
    }
    const float screen_size = Get_Screen_Size(camera);
    if (Levels.size() < 2) {
        LodBudgetOptimizerClass::Add_Cost(Get_Lod_Cost());
    } else {
        const int minimum = Compute_Lod_Tables(screen_size, Values.data(), Costs.data());
        if (CurrentLevel < minimum) {
            Set_Lod_Level(minimum);
        }
        LodBudgetOptimizerClass::Add_Object(this);
    }
    for (const ModelNode& node : Aggregates.Models) {
        if (node.Model->Is_Shown()) {
            node.Model->Prepare_Lod(camera);
        }
    }
}

float LodHierarchyObjClass::Get_Lod_Cost() const {
    return Valid_Level(CurrentLevel) ? Costs[size_t(CurrentLevel)] : NO_POLYGON_COST;
}

float LodHierarchyObjClass::Get_Lod_Value() const {
    return Valid_Level(CurrentLevel) ? Values[size_t(CurrentLevel)] : -1.0f;
}

float LodHierarchyObjClass::Get_Next_Lod_Value() const {
    return Valid_Level(CurrentLevel) ? Values[size_t(CurrentLevel) + 1] : -1.0f;
}

void LodHierarchyObjClass::Change_Level(int level) {
    if (level == CurrentLevel) {
        return;
    }
    if (Is_In_Scene() && Valid_Level(CurrentLevel)) {
        for (const ModelNode& node : Levels[size_t(CurrentLevel)].Models) {
            node.Model->On_Removed_From_Scene(Scene);
        }
    }
    CurrentLevel = level;
    if (Is_In_Scene() && Valid_Level(CurrentLevel)) {
        for (const ModelNode& node : Levels[size_t(CurrentLevel)].Models) {
            node.Model->On_Added_To_Scene(Scene);
        }
    }
}

void LodHierarchyObjClass::Increment_Lod() {
    if (CurrentLevel < int(Levels.size()) - 1) {
        Change_Level(CurrentLevel + 1);
    }
}

void LodHierarchyObjClass::Decrement_Lod() {
    if (CurrentLevel >= 1) {
        Change_Level(CurrentLevel - 1);
    }
}

void LodHierarchyObjClass::Set_Lod_Level(int level) {
    if (Levels.empty()) {
        return;
    }
    Change_Level(std::clamp(level, 0, int(Levels.size()) - 1));
}

RenderObjectClass* LodHierarchyObjClass::Get_Current_Lod_Object() {
    RenderObjectClass* model = Peek_Level_Model(CurrentLevel, 0);
    if (model != nullptr) {
        model->Add_Ref();
    }
    return model;
}

void LodHierarchyObjClass::Set_Lod_Bias(float bias) {
    LodBias = std::max(bias, 0.0f);
    for (const ModelNode& node : Aggregates.Models) {
        node.Model->Set_Lod_Bias(LodBias);
    }
}

void LodHierarchyObjClass::Set_Max_Screen_Size(int level, float size) {
    if (!Valid_Level(level)) {
        return;
    }
    Levels[size_t(level)].MaxScreenSize = size;
    Recalculate_Lod_Factors();
    Recalculate_Tables();
}

float LodHierarchyObjClass::Get_Max_Screen_Size(int level) const {
    return Valid_Level(level) ? Levels[size_t(level)].MaxScreenSize : FLT_MAX;
}

bool LodHierarchyObjClass::Has_Null_Lowest_Level() const {
    const RenderObjectClass* first = Peek_Level_Model(0, 0);
    return first != nullptr && first->Get_Class_Id() == CLASSID_NULL;
}

void LodHierarchyObjClass::Set_Null_Lowest_Level(bool on) {
    if (on && !Has_Null_Lowest_Level()) {
        RenderObjectClass* null_object = Create_By_Name("NULL");
        if (null_object == nullptr) {
            return;
        }
        // The current level keeps its number; the models now drawn are re-registered.
        const int level = CurrentLevel;
        CurrentLevel = -1;
        Levels.insert(Levels.begin(), LevelRecord());
        Add_Level_Model(0, null_object, 0);
        null_object->Release_Ref();
        Change_Level(level);
    } else if (!on && Has_Null_Lowest_Level()) {
        const int level = std::min(CurrentLevel, int(Levels.size()) - 2);
        Change_Level(-1);
        Release_Level(Levels.front());
        Levels.erase(Levels.begin());
        Change_Level(level);
    }
    Recalculate_Lod_Factors();
    Recalculate_Tables();
}

// ---- Proxies, snap points, scale and hiding ----

int LodHierarchyObjClass::Get_Proxy_Count() const {
    return Proxies != nullptr ? int(Proxies->Proxies.size()) : 0;
}

bool LodHierarchyObjClass::Get_Proxy(int index, LodProxyClass& out) {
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
        tree->Base_Update(root);
        Invalidate_Transforms();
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
    out = SnapPoints != nullptr && index >= 0 && index < SnapPoints->Get_Count()
              ? (*SnapPoints)[index]
              : Float3Class(0, 0, 0);
}

void LodHierarchyObjClass::Scale(float factor) {
    if (factor == 1.0f) {
        return;
    }
    For_Each_Model([factor](const ModelNode& node) { node.Model->Scale(factor); });
    if (Peek_Own_HTree() != nullptr) {
        Peek_Own_HTree()->Scale(factor);
    }
    Invalidate_Transforms();
    if (Container != nullptr) {
        Container->Update_Local_Bounds();
    }
}

void LodHierarchyObjClass::Set_Hidden(bool hidden) {
    for (const ModelNode& node : Aggregates.Models) {
        if (node.Model->Get_Class_Id() == CLASSID_HIDES_WITH_OWNER) {
            node.Model->Set_Hidden(hidden);
        }
    }
    RenderObjectClass::Set_Hidden(hidden);
}
