// Loads arbitrary bytes as a model file through the asset manager, then poses every tree with
// every animation loaded, alone, blended and combined, at ordinary and extreme frames. Every
// read must stay inside the data.
#include "engine/anim_blend_set.h"
#include "engine/asset_manager.h"
#include "engine/hanim.h"
#include "engine/htree.h"
#include "foundation/files/memory_file.h"
#include "fuzz_quiet.h"
#include "math/mathlib/math_lib.h"
#include "math/matrix/mat34.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

const float FRAMES[] = {-3.0f, 0.0f,  0.5f, 1.0f,
                        2.75f, 17.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()};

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
        for (int pivot = 0; pivot < anim->Get_Pivot_Count(); ++pivot) {
            anim->Get_Transform(out, pivot, frame);
            anim->Get_Visibility(pivot, frame);
        }
    }
    set.Normalize();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    static const bool tables = (MathLibClass::Init(), true);
    (void)tables;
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

    HAnimClass* previous = nullptr;
    for (const std::string& name : names) {
        HAnimClass* anim = manager.Get_HAnim(name.c_str());
        if (anim == nullptr) {
            continue;
        }
        const HTree* tree = manager.Get_HTree(anim->Get_Tree_Name());
        if (tree != nullptr) {
            HTree copy(*tree);
            Pose_With(copy, anim, previous != nullptr ? previous : anim);
        }
        if (previous != nullptr) {
            previous->Release_Ref();
        }
        previous = anim;
    }
    if (previous != nullptr) {
        previous->Release_Ref();
    }
    for (int i = 0; i < manager.Peek_Tree_Table().Get_Tree_Count(); ++i) {
        HTree* tree = manager.Peek_Tree_Table().Get_Tree(i);
        tree->Base_Update(Mat34Class::IDENTITY);
        tree->Scale(2.0f);
        tree->Base_Update(Mat34Class::IDENTITY);
    }
    return 0;
}
