// Collision tests and bounds of the hierarchical level-of-detail model, from its most detailed
// level and its aggregates.
#include "engine/lod/lod_hierarchy_obj.h"

#include "engine/hierarchy/htree.h"
#include "engine/objects/bounds_merge.h"
#include "win32/runtime/crt.h"

#include <cmath>
#include <cstring>

namespace {

// "x.BOUNDINGBOX" or "BOUNDINGBOX", letter case ignored.
bool Is_Bounding_Box_Name(const char* name) {
    // A null name never matches. Only the text after the first dot is compared, so
    // "Box01.boundingbox" matches but "a.b.BOUNDINGBOX" compares "b.BOUNDINGBOX" and fails; a name
    // without a dot is compared whole.
    if (name == nullptr) {
        return false;
    }
    const char* dot = std::strchr(name, '.');
    return crt::Stricmp(dot != nullptr ? dot + 1 : name, "BOUNDINGBOX") == 0;
}

} // namespace

// ---- Collision ----

template <typename Test> bool LodHierarchyObjClass::Any_Detailed_Model(Test&& test) {
    // Stale bone placements are applied first, so each model is tested where the current pose puts
    // it.
    if ((Flags & SUB_OBJECT_TRANSFORMS_DIRTY) != 0) {
        Update_Sub_Object_Transforms();
    }
    bool hit = false;
    if (!Levels.empty()) {
        for (const ModelNode& node : Levels.back().Models) {
            // The test runs before the ||, so every model is asked even after a hit; each test
            // object can then keep the best result over all of them.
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
    // A cached index that still points at an oriented-box model is kept without checking its name
    // again.
    if (BoundingBoxIndex >= 0 && BoundingBoxIndex < int(models.size()) &&
        models[size_t(BoundingBoxIndex)].Model->Get_Class_Id() == CLASSID_OBBOX) {
        return;
    }
    BoundingBoxIndex = -1;
    // Scanning from the end makes the last matching model of the most detailed level win; if none
    // matches, the index stays -1.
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
        // Updating the tree with an identity root puts the pivots relative to this object, the
        // space local bounds live in. The transforms are invalidated afterwards because the tree
        // no longer holds the world pose.
        tree->Base_Update(Mat34Class::IDENTITY);
        Invalidate_Transforms();
    }
    bool first = true;
    BoundsMerge::BoxExtremes extremes;
    For_Each_Model([&](const ModelNode& node) {
        // A model on no bone, or on a bone the tree lacks, is taken as sitting at this object's
        // origin.
        const bool posed = tree != nullptr && node.Bone >= 0 && node.Bone < tree->Get_Pivot_Count();
        const Mat34Class& bone = posed ? tree->Get_Transform(node.Bone) : Mat34Class::IDENTITY;
        BallClass sphere;
        CenterBoxClass box;
        node.Model->Get_Local_Bounding_Sphere(sphere);
        node.Model->Get_Local_Bounding_Box(box);
        sphere.Center = bone.Transform_Point(sphere.Center);
        CenterBoxClass moved;
        bone.Transform_Center_Box(box.Center, box.Extent, moved.Center, moved.Extent);
        // The first model seeds the sphere and the box extremes; later models only grow them.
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
    // Without a valid bounding-box model, the merged box from Update_Local_Bounds is returned.
    if (BoundingBoxIndex < 0 || Levels.empty() ||
        BoundingBoxIndex >= int(Levels.back().Models.size())) {
        out = LocalBox;
        return;
    }
    // The bounding-box model's box moved into this object's space.
    const ModelNode& node = Levels.back().Models[size_t(BoundingBoxIndex)];
    Mat34Class inverse;
    Get_Transform().Compute_Rigid_Inverse(inverse);
    // The inverse of this object's world transform times the bone's world transform gives the
    // bone's placement in this object's space.
    const Mat34Class to_local = Mat34Class::Product(inverse, Bone_World(node.Bone));
    CenterBoxClass box;
    node.Model->Get_Local_Bounding_Box(box);
    to_local.Transform_Center_Box(box.Center, box.Extent, out.Center, out.Extent);
}

void LodHierarchyObjClass::Get_Local_Bounding_Sphere(BallClass& out) const {
    CenterBoxClass box;
    Get_Local_Bounding_Box(box);
    // The sphere is the one enclosing the box: its radius is the extent's length, so an extent of
    // (1, 2, 2) gives radius 3. LocalSphere is not used here.
    out = BallClass(box.Center, std::sqrt(Float3Class::Dot_Product(box.Extent, box.Extent)));
}
