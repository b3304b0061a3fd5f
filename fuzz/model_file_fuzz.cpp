// Loads arbitrary bytes as a model file through the asset manager with the meshes' and the shader
// library's loaders (meshes, lens flares of the types below, shader meshes), then poses every
// tree with every animation loaded, alone, blended and combined, at ordinary and extreme frames,
// and builds, copies, poses, bounds, levels and draws an object of every prototype. Every read
// must stay inside the data.
#include "engine/animation/anim_blend_set.h"
#include "engine/animation/hanim.h"
#include "engine/assets/asset_manager.h"
#include "engine/hierarchy/htree.h"
#include "engine/lod/lod_budget_optimizer.h"
#include "engine/objects/camera.h"
#include "engine/objects/render_object_base.h"
#include "engine/scene/render_context.h"
#include "foundation/files/memory_file.h"
#include "fuzz_dazzle_types.h"
#include "fuzz_quiet.h"
#include "math/mathlib/math_lib.h"
#include "math/matrix/mat34.h"
#include "meshes/mesh_hooks.h"
#include "shaderlib/shader_lib_hooks.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The lens-flare and dazzle types a 0x902 chunk may name.
constexpr char DAZZLE_TYPES[] = "[Lensflares_List]\n0=FLARE\n[Dazzles_List]\n0=SUN\n1=BLINK\n"
                                "[FLARE]\nFlareCount=2\nFlareLocation1=0.5\nFlareSize1=0.1\n"
                                "FlareLocation2=-1\nFlareSize2=0.2\n"
                                "[SUN]\nLensflareName=FLARE\nHaloIntensity=0.9\nRadius=1\n"
                                "FadeoutStart=30\nFadeoutEnd=40\n"
                                "[BLINK]\nBlinkPeriod=1.5\nBlinkOnTime=0.5\n";

// Runs once per process, through the static at the entry point. It installs the math tables, the
// mesh and shader loaders, and the dazzle types before any file is loaded.
void Install_Loaders() {
    MathLibClass::Init();
    Install_Mesh_Hooks();
    Install_Shader_Library_Hooks();
    Fuzz_Dazzle_Types(DAZZLE_TYPES);
}

// The frames cover negative, zero, fractional and whole values, one far past any animation end
// (1e9), and NaN.
const float FRAMES[] = {-3.0f, 0.0f,  0.5f, 1.0f,
                        2.75f, 17.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()};

// Blend slot 1 carries weight 0.5. For frame 2.75, the blend pose reads `other` at 3.75 and the
// combo reads slot 1 at 1.375.
void Pose_With(HTree& tree, HAnimClass* anim, HAnimClass* other) {
    AnimBlendSetClass set(2);
    set.Set_Animation(0, anim);
    set.Set_Animation(1, other);
    set.Set_Weight(1, 0.5f);
    for (float frame : FRAMES) {
        tree.Anim_Update(Mat34Class::IDENTITY, anim, frame);
        tree.Blend_Update(Mat34Class::IDENTITY, anim, frame, other, frame + 1.0f, 0.25f);
        set.Set_Frame(0, frame);
        set.Set_Frame(1, frame * 0.5f);
        tree.Combo_Update(Mat34Class::IDENTITY, &set);
        Mat34Class out;
        for (int pivot = 0; pivot < tree.Get_Pivot_Count(); ++pivot) {
            tree.Simple_Evaluate_Pivot(anim, pivot, frame, Mat34Class::IDENTITY, out);
        }
        // The animation's pivot count is used on its own, since it may differ from the tree's.
        for (int pivot = 0; pivot < anim->Get_Pivot_Count(); ++pivot) {
            anim->Get_Transform(out, pivot, frame);
            anim->Get_Visibility(pivot, frame);
        }
    }
    // Normalize runs once, after every frame has been posed.
    set.Normalize();
}

void Exercise_Object(RenderObjectClass& object, HAnimClass* anim, CameraObjClass& camera) {
    object.Set_Position(Float3Class(1.0f, 2.0f, 3.0f));
    object.Set_Animation(anim, 1.0f, 1);
    object.Update_Sub_Object_Transforms();
    for (int i = 0; i < object.Get_Sub_Object_Count(); ++i) {
        // Each sub-object comes back with a reference, which is released after use.
        RenderObjectClass* sub = object.Get_Sub_Object(i);
        if (sub != nullptr) {
            object.Get_Sub_Object_Bone(sub);
            sub->Get_Transform();
            sub->Release_Ref();
        }
    }
    // The bone range runs from -1 to the bone count inclusive, taking one index below and one past
    // the valid range.
    for (int bone = -1; bone <= object.Get_Bone_Count(); ++bone) {
        object.Get_Bone_Transform(bone);
        object.Get_Bone_Sub_Object_Count(bone);
    }
    object.Update_Local_Bounds();
    object.Get_World_Bounding_Sphere();
    // An out-of-range LOD level of 1000 is set and then stepped down.
    object.Set_Lod_Level(1000);
    object.Decrement_Lod();
    object.Prepare_Lod(camera);
    // The optimizer sees a budget of 100 with objects still registered. It is cleared only after
    // all prototypes are done.
    LodBudgetOptimizerClass::Optimize(100.0f);
    RenderContextClass context(camera);
    object.Render(context);
    Float3Class point;
    object.Get_Snap_Point(0, point);
    object.Scale(2.0f);
    object.Clear_Animation();
}

void Exercise_Prototypes(OV3DAssetManager& manager, HAnimClass* anim) {
    std::vector<std::string> names;
    // Names are gathered first, and the iterator is released before any object is created.
    RenderObjIteratorClass* iterator = manager.Create_Render_Obj_Iterator();
    for (iterator->First(); !iterator->Is_Done(); iterator->Next()) {
        names.emplace_back(iterator->Current_Item_Name());
    }
    manager.Release_Iterator(iterator);
    CameraObjClass camera;
    for (const std::string& name : names) {
        RenderObjectClass* object = manager.Create_Render_Obj(name.c_str());
        if (object == nullptr) {
            continue;
        }
        Exercise_Object(*object, anim, camera);
        // The clone is exercised without an animation.
        RenderObjectClass* copy = object->Clone();
        if (copy != nullptr) {
            Exercise_Object(*copy, nullptr, camera);
            copy->Release_Ref();
        }
        object->Release_Ref();
    }
    LodBudgetOptimizerClass::Clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    static const bool installed = (Install_Loaders(), true);
    (void)installed;
    // Inputs over 4,194,304 bytes (1 << 22) are skipped.
    if (size > (1u << 22)) {
        return 0;
    }
    OV3DAssetManager manager;
    MemoryFileClass file(data, size);
    manager.Load_3D_Assets(file);

    std::vector<std::string> names;
    AssetIteratorClass* iterator = manager.Create_HAnim_Iterator();
    for (iterator->First(); !iterator->Is_Done(); iterator->Next()) {
        names.emplace_back(iterator->Current_Item_Name());
    }
    manager.Release_Iterator(iterator);

    // Each animation is blended with the one loaded before it; the first one is blended with
    // itself. The last animation keeps its reference for the prototypes and is released after
    // them.
    HAnimClass* previous = nullptr;
    for (const std::string& name : names) {
        HAnimClass* anim = manager.Get_HAnim(name.c_str());
        if (anim == nullptr) {
            continue;
        }
        const HTree* tree = manager.Get_HTree(anim->Get_Tree_Name());
        if (tree != nullptr) {
            // A copy of the tree is posed, so the manager's stored tree is left unchanged.
            HTree copy(*tree);
            Pose_With(copy, anim, previous != nullptr ? previous : anim);
        }
        if (previous != nullptr) {
            previous->Release_Ref();
        }
        previous = anim;
    }
    Exercise_Prototypes(manager, previous);
    if (previous != nullptr) {
        previous->Release_Ref();
    }
    // Every stored tree is posed at identity, scaled by 2, and then posed again.
    for (int i = 0; i < manager.Peek_Tree_Table().Get_Tree_Count(); ++i) {
        HTree* tree = manager.Peek_Tree_Table().Get_Tree(i);
        tree->Base_Update(Mat34Class::IDENTITY);
        tree->Scale(2.0f);
        tree->Base_Update(Mat34Class::IDENTITY);
    }
    return 0;
}
