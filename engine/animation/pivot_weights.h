#pragma once
// Per-pivot weights that limit an animation of a blend set to part of the hierarchy, and their
// named form, resolved against a tree.

#include "foundation/containers/array.h"
#include "foundation/refcount/ref_counted.h"
#include "foundation/strings/pooled_string.h"

class BoneWeightMapClass;
class HAnimClass;
class HTree;

class PivotWeightsClass : public GrowArrayClass<float>, public RefCountedClass {
public:
    static constexpr int GROWTH_STEP = 10;

    PivotWeightsClass() { Set_Growth_Step(GROWTH_STEP); }
    virtual BoneWeightMapClass* As_Bone_Weight_Map() { return nullptr; }

    // One weight per pivot of the animation: 1 where it moves the pivot, else 0.
    static PivotWeightsClass* Create_Motion_Weights(const HAnimClass* anim);
};

class BoneWeightMapClass : public PivotWeightsClass {
public:
    BoneWeightMapClass* As_Bone_Weight_Map() override { return this; }

    void Add_Bone_Weight(const char* bone_name, float weight);
    int Get_Bone_Weight_Count() const { return Names.Get_Count(); }
    // One weight per pivot of the tree, 1 for pivots not named; a name listed twice takes its
    // first weight; names the tree lacks are ignored.
    void Resolve(const HTree& tree);

private:
    struct NamedWeightStruct {
        PooledStringClass Name;
        float Weight = 1.0f;
        bool operator==(const NamedWeightStruct& other) const { return this == &other; }
    };
    GrowArrayClass<NamedWeightStruct> Names;
};
