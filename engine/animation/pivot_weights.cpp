/*
 * Builds per-pivot weight arrays. One kind marks which pivots an animation moves. The other is
 * resolved from bone names against a tree: every pivot starts at 1, then named entries overwrite
 * their pivots. Names are collected first with Add_Bone_Weight. Resolve rebuilds the array from
 * scratch, so it can run again for another tree.
 */
#include "engine/animation/pivot_weights.h"

#include "engine/animation/hanim.h"
#include "engine/hierarchy/htree.h"
#include "win32/runtime/crt.h"

#include <new>

PivotWeightsClass* PivotWeightsClass::Create_Motion_Weights(const HAnimClass* anim) {
    if (anim == nullptr) {
        return nullptr;
    }
    // A failed allocation answers null, the same as a null animation.
    PivotWeightsClass* weights = new (std::nothrow) PivotWeightsClass;
    if (weights == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < anim->Get_Pivot_Count(); ++i) {
        weights->Add(anim->Has_Pivot_Motion(i) ? 1.0f : 0.0f);
    }
    return weights;
}

void BoneWeightMapClass::Add_Bone_Weight(const char* bone_name, float weight) {
    NamedWeightStruct* entry = Names.Add_New();
    if (entry != nullptr) {
        // A null name is kept as an empty name.
        entry->Name = bone_name != nullptr ? bone_name : "";
        entry->Weight = weight;
    }
}

void BoneWeightMapClass::Resolve(const HTree& tree) {
    // Dropping earlier weights makes the array end with exactly the tree's pivot count.
    Set_Count(0);
    for (int i = 0; i < tree.Get_Pivot_Count(); ++i) {
        Add(1.0f);
    }
    // Last to first, so that the first of a name listed twice wins.
    for (int n = Names.Get_Count() - 1; n >= 0; --n) {
        const char* name = Names[n].Name;
        const int index = tree.Get_Bone_Index(name);
        // Get_Bone_Index answers 0 for a missing name: only the root's own name selects it.
        if (index > 0 ||
            (tree.Get_Pivot_Count() > 0 && crt::Stricmp(tree.Get_Bone_Name(0), name) == 0)) {
            (*this)[index] = Names[n].Weight;
        }
    }
}
