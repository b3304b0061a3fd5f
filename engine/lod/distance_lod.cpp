/*
 * Builds and runs a level-of-detail switcher that holds several models, each with a distance
 * range, and shows one at a time. The definition reads a header and one level record per model.
 * The prototype builds a switcher from it, then hands the switcher's models, in reverse order, to
 * a LodHierarchyObjClass and returns that instead. The switcher keeps a reference to each model
 * and marks itself their container; on each render it estimates the camera distance and moves the
 * current model by at most one step. Transforms, animations and bone control go to every model,
 * while bone, snap-point and collision queries go to First().
 */
#include "engine/lod/distance_lod.h"

#include "bytes/byte_order.h"
#include "engine/base/definition_loader.h"
#include "engine/base/model_chunk_io.h"
#include "engine/base/model_records.h"
#include "engine/lod/lod_hierarchy_obj.h"
#include "engine/objects/camera.h"
#include "engine/objects/nested_create.h"
#include "engine/scene/render_context.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/finite_numbers.h"

#include <algorithm>
#include <cmath>
#include <new>

// ---- Definition ----

int DistanceLodDefClass::Load(ChunkReaderClass& reader) {
    // Cleared first so a reused definition starts empty; a load that fails midway returns 2 with
    // the levels read so far.
    Name.clear();
    Models.clear();
    uint8_t header[HEADER_SIZE];
    if (!ModelChunkIO::Read_Chunk_Record(reader, HEADER_CHUNK, header, HEADER_SIZE)) {
        return 2;
    }
    char name[16];
    ModelRecords::Copy_Name(name, sizeof name, header + 4, 16);
    Name = name;
    // The name comes from header bytes 4 to 19 and the level count from a 16-bit value at byte 20.
    const int count = ByteOrder::Get_U16(header + 20);
    for (int i = 0; i < count; ++i) {
        uint8_t record[LEVEL_SIZE];
        if (!ModelChunkIO::Read_Chunk_Record(reader, LEVEL_CHUNK, record, LEVEL_SIZE)) {
            return 2;
        }
        float distances[2]; // min, max
        // Each level record holds the model name in bytes 0 to 31 and two floats from byte 32; a
        // non-finite distance fails the load.
        if (!FiniteNumbers::Get_Floats(record + 32, distances, 2)) {
            return 2;
        }
        char model_name[32];
        ModelRecords::Copy_Name(model_name, sizeof model_name, record, 32);
        Models.push_back(ModelStruct{model_name, distances[1], distances[0]});
    }
    return 0;
}

AssetPrototypeClass* Load_Dist_Lod_Prototype(ChunkReaderClass& reader) {
    return Load_Definition_Prototype<DistanceLodDefClass, DistanceLodPrototypeClass>(reader);
}

RenderObjectClass* DistanceLodPrototypeClass::Create() {
    // When the scope refuses creation for this name, nothing is built.
    NestedCreationScope scope(Get_Name());
    if (!scope.Allowed()) {
        return nullptr;
    }
    DistanceLodObjClass* switcher = new (std::nothrow) DistanceLodObjClass(*Definition);
    if (switcher == nullptr) {
        return nullptr;
    }
    // Copied before Release_Ref, which may destroy the switcher.
    const std::string name = switcher->Get_Name();
    std::vector<RenderObjectClass*> models;
    // Collected from last to first, so the hierarchy receives the models in reverse definition
    // order; each Get_Sub_Object call adds a reference.
    for (int i = switcher->Get_Sub_Object_Count() - 1; i >= 0; --i) {
        models.push_back(switcher->Get_Sub_Object(i));
    }
    // The references held in models keep the models alive once the switcher lets them go.
    switcher->Release_Ref();
    RenderObjectClass* result =
        new (std::nothrow) LodHierarchyObjClass(name.c_str(), models.data(), int(models.size()));
    // Drops the Get_Sub_Object references whether or not the hierarchy object was created.
    for (RenderObjectClass* model : models) {
        model->Release_Ref();
    }
    return result;
}

// ---- Object ----

DistanceLodObjClass::DistanceLodObjClass(const DistanceLodDefClass& definition) {
    Set_Name(definition.Get_Name());
    for (int i = 0; i < definition.Get_Model_Count(); ++i) {
        const DistanceLodDefClass::ModelStruct& entry = definition.Get_Model(i);
        // A model that cannot be created is skipped, so the object may hold fewer levels than the
        // definition.
        RenderObjectClass* model = NestedCreationScope::Create_Sub_Object(entry.Name.c_str());
        if (model != nullptr) {
            Add_Model(model, entry.MinDistance, entry.MaxDistance);
            // Add_Model took its own reference, so the creation reference is dropped.
            model->Release_Ref();
        }
    }
    Update_Sub_Object_Bits();
    Update_Local_Bounds();
}

DistanceLodObjClass::DistanceLodObjClass(const DistanceLodObjClass& other)
    : CompositeRenderObjClass(other), Current(other.Current) {
    for (const ModelEntry& entry : other.Models) {
        RenderObjectClass* copy = entry.Model->Clone();
        if (copy != nullptr) {
            Add_Model(copy, entry.MinDistance, entry.MaxDistance);
            copy->Release_Ref();
        }
    }
    // Clones that fail are skipped, so the copied Current is brought into range: Current 2 with
    // one model cloned becomes 0, as does any Current with none.
    Current = std::clamp(Current, 0, std::max(int(Models.size()) - 1, 0));
    Update_Local_Bounds();
}

DistanceLodObjClass::~DistanceLodObjClass() {
    for (ModelEntry& entry : Models) {
        // Detaching before the release keeps a model that outlives this object from pointing back
        // at it.
        entry.Model->Set_Container(nullptr);
        entry.Model->Release_Ref();
    }
}

RenderObjectClass* DistanceLodObjClass::Clone() const {
    return new (std::nothrow) DistanceLodObjClass(*this);
}

void DistanceLodObjClass::Add_Model(RenderObjectClass* model, float min_distance,
                                    float max_distance) {
    // Takes its own reference; callers release theirs afterwards.
    model->Add_Ref();
    model->Set_Container(this);
    Models.push_back(ModelEntry{model, min_distance, max_distance});
}

RenderObjectClass* DistanceLodObjClass::Get_Sub_Object(int index) const {
    if (index < 0 || index >= int(Models.size())) {
        return nullptr;
    }
    // The caller gets a new reference and must release it; an out-of-range index gives null.
    Models[size_t(index)].Model->Add_Ref();
    return Models[size_t(index)].Model;
}

int DistanceLodObjClass::Get_Polygon_Count() const {
    return Current_Model() != nullptr ? Current_Model()->Get_Polygon_Count() : 0;
}

// ---- Switching ----

void DistanceLodObjClass::Switch_To(int index) {
    // Only the current model is kept in the scene: the old one leaves before Current changes and
    // the new one joins after.
    if (Is_In_Scene()) {
        Current_Model()->On_Removed_From_Scene(Scene);
    }
    Current = index;
    if (Is_In_Scene()) {
        Current_Model()->On_Added_To_Scene(Scene);
    }
}

void DistanceLodObjClass::Use_Previous_Model() {
    if (Current > 0) {
        Switch_To(Current - 1);
    }
}

void DistanceLodObjClass::Use_Next_Model() {
    if (Current + 1 < int(Models.size())) {
        Switch_To(Current + 1);
    }
}

void DistanceLodObjClass::Select_Model(const CameraObjClass& camera) {
    RenderObjectClass* model = Current_Model();
    if (model == nullptr) {
        return;
    }
    // Estimates the camera's distance to the current model's bounding-sphere centre without a
    // square root.
    const Float3Class v = camera.Get_Position() - model->Get_World_Bounding_Sphere().Center;
    float a = std::fabs(v.x);
    float b = std::fabs(v.y);
    float e = std::fabs(v.z);
    // Largest, middle, smallest.
    if (a < b) {
        std::swap(a, b);
    }
    if (b < e) {
        std::swap(b, e);
    }
    if (a < b) {
        std::swap(a, b);
    }
    // Computes largest + 0.34375·middle + 0.25·smallest: an offset of (3, 4, 0) gives 4 + 1.03 =
    // 5.03 against the true 5.
    const float d = a + b * 0.34375f + e * 0.25f;
    const ModelEntry& entry = Models[size_t(Current)];
    // Moves at most one level per call, down when nearer than MinDistance and up when farther than
    // MaxDistance, so a big jump in distance takes several calls to settle.
    if (d < entry.MinDistance && Current > 0) {
        Use_Previous_Model();
    } else if (d > entry.MaxDistance && Current + 1 < int(Models.size())) {
        Use_Next_Model();
    }
}

void DistanceLodObjClass::Render(RenderContextClass& context) {
    // Model choice happens inside Render, so a hidden object neither renders nor switches;
    // Render_Visibility below ignores Is_Shown.
    if (!Is_Shown() || Models.empty()) {
        return;
    }
    Select_Model(context.Camera);
    Current_Model()->Render(context);
}

void DistanceLodObjClass::Render_Visibility(RenderContextClass& context) {
    if (Models.empty()) {
        return;
    }
    Select_Model(context.Camera);
    Current_Model()->Render_Visibility(context);
}

// ---- Forwarding ----

void DistanceLodObjClass::Set_Transform(const Mat34Class& transform) {
    // Each model gets the same transform as this object, so whichever model is current is placed
    // the same way.
    RenderObjectClass::Set_Transform(transform);
    For_Each_Model([&transform](RenderObjectClass& model) { model.Set_Transform(transform); });
}

void DistanceLodObjClass::Set_Position(const Float3Class& position) {
    RenderObjectClass::Set_Position(position);
    For_Each_Model([&position](RenderObjectClass& model) { model.Set_Position(position); });
}

int DistanceLodObjClass::Add_Sub_Object_To_Bone(RenderObjectClass* object, int bone) {
    if (object == nullptr || Models.empty()) {
        return 0;
    }
    // Another distance LOD pairs its sub-objects level by level, reusing its last one when it has
    // fewer: 3 levels here and 2 there pair 0–0, 1–1 and 2–1. Any other object goes on First()
    // only, and 0 is returned in every case.
    if (object->Get_Class_Id() == CLASSID_DISTLOD) {
        const int other_count = object->Get_Sub_Object_Count();
        for (int i = 0; i < int(Models.size()) && other_count > 0; ++i) {
            // Get_Sub_Object added a reference, which is released once the object is attached.
            RenderObjectClass* other = object->Get_Sub_Object(std::min(i, other_count - 1));
            if (other != nullptr) {
                Models[size_t(i)].Model->Add_Sub_Object_To_Bone(other, bone);
                other->Release_Ref();
            }
        }
    } else {
        First()->Add_Sub_Object_To_Bone(object, bone);
    }
    return 0;
}

void DistanceLodObjClass::Set_Combo_Animation(AnimBlendSetClass* set) {
    // Animation calls reach every level, so a level that becomes current already carries the same
    // animation.
    For_Each_Model([set](RenderObjectClass& model) { model.Set_Combo_Animation(set); });
}

void DistanceLodObjClass::Set_Animation(HAnimClass* anim, float frame, int play_mode) {
    For_Each_Model([=](RenderObjectClass& model) { model.Set_Animation(anim, frame, play_mode); });
}

void DistanceLodObjClass::Set_Blend_Animation(HAnimClass* anim0, float frame0, HAnimClass* anim1,
                                              float frame1, float percentage) {
    For_Each_Model([=](RenderObjectClass& model) {
        model.Set_Blend_Animation(anim0, frame0, anim1, frame1, percentage);
    });
}

void DistanceLodObjClass::Clear_Animation() {
    For_Each_Model([](RenderObjectClass& model) { model.Clear_Animation(); });
}

void DistanceLodObjClass::Capture_Bone(int bone) {
    For_Each_Model([bone](RenderObjectClass& model) { model.Capture_Bone(bone); });
}

void DistanceLodObjClass::Release_Bone(int bone) {
    For_Each_Model([bone](RenderObjectClass& model) { model.Release_Bone(bone); });
}

void DistanceLodObjClass::Control_Bone(int bone, const Mat34Class& transform, bool world_space) {
    For_Each_Model(
        [&](RenderObjectClass& model) { model.Control_Bone(bone, transform, world_space); });
}

void DistanceLodObjClass::Scale_Xyz(float x, float y, float z) {
    For_Each_Model([=](RenderObjectClass& model) { model.Scale_Xyz(x, y, z); });
}

void DistanceLodObjClass::Scale(float factor) {
    For_Each_Model([factor](RenderObjectClass& model) { model.Scale(factor); });
}

HAnimClass* DistanceLodObjClass::Peek_Animation() const {
    // Animation, bone and snap-point queries are answered by First() alone, with fallbacks when it
    // is null.
    return First() != nullptr ? First()->Peek_Animation() : nullptr;
}

int DistanceLodObjClass::Get_Bone_Count() const {
    return First() != nullptr ? First()->Get_Bone_Count() : 0;
}

const char* DistanceLodObjClass::Get_Bone_Name(int bone) const {
    return First() != nullptr ? First()->Get_Bone_Name(bone) : nullptr;
}

int DistanceLodObjClass::Get_Bone_Index(const char* bone_name) const {
    return First() != nullptr ? First()->Get_Bone_Index(bone_name) : 0;
}

Mat34Class DistanceLodObjClass::Get_Bone_Transform(int bone) const {
    // With no First(), this object's own transform stands in for any bone.
    return First() != nullptr ? First()->Get_Bone_Transform(bone) : Get_Transform();
}

Mat34Class DistanceLodObjClass::Get_Named_Bone_Transform(const char* bone_name) const {
    return First() != nullptr ? First()->Get_Named_Bone_Transform(bone_name) : Get_Transform();
}

bool DistanceLodObjClass::Is_Bone_Captured(int bone) const {
    return First() != nullptr && First()->Is_Bone_Captured(bone);
}

int DistanceLodObjClass::Get_Snap_Point_Count() const {
    return First() != nullptr ? First()->Get_Snap_Point_Count() : 0;
}

void DistanceLodObjClass::Get_Snap_Point(int index, Float3Class& out) const {
    if (First() != nullptr) {
        First()->Get_Snap_Point(index, out);
    }
}

bool DistanceLodObjClass::Cast_Ray(SegmentSweepTestClass& test) {
    // The collision-type mask is tested first, and only First() is tested for hits.
    return (Get_Collision_Type() & test.Mask) != 0 && First() != nullptr && First()->Cast_Ray(test);
}

bool DistanceLodObjClass::Cast_Axis_Box(CenterBoxSweepTestClass& test) {
    return (Get_Collision_Type() & test.Mask) != 0 && First() != nullptr &&
           First()->Cast_Axis_Box(test);
}

bool DistanceLodObjClass::Cast_Oriented_Box(OrientedBoxSweepTestClass& test) {
    return (Get_Collision_Type() & test.Mask) != 0 && First() != nullptr &&
           First()->Cast_Oriented_Box(test);
}

float DistanceLodObjClass::Get_Lod_Min_Distance(int index) const {
    // Out-of-range indices read as 0 and are ignored by the setters below.
    return index >= 0 && index < int(Models.size()) ? Models[size_t(index)].MinDistance : 0.0f;
}

float DistanceLodObjClass::Get_Lod_Max_Distance(int index) const {
    return index >= 0 && index < int(Models.size()) ? Models[size_t(index)].MaxDistance : 0.0f;
}

void DistanceLodObjClass::Set_Lod_Min_Distance(int index, float distance) {
    if (index >= 0 && index < int(Models.size())) {
        Models[size_t(index)].MinDistance = distance;
    }
}

void DistanceLodObjClass::Set_Lod_Max_Distance(int index, float distance) {
    if (index >= 0 && index < int(Models.size())) {
        Models[size_t(index)].MaxDistance = distance;
    }
}
