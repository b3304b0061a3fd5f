#pragma once
// A weighted combination of animations played together. Entries come from a process-wide pool
// because combinations are rebuilt often.

#include "foundation/containers/array.h"

class HAnimClass;
class PivotWeightsClass;

class AnimBlendEntryClass {
public:
    explicit AnimBlendEntryClass(bool caller_owned = false) : CallerOwned(caller_owned) {}
    AnimBlendEntryClass(const AnimBlendEntryClass& other);
    AnimBlendEntryClass& operator=(const AnimBlendEntryClass& other);
    ~AnimBlendEntryClass();

    // Empty: no animation, frames 0, weight 1, no pivot weights.
    void Reset();
    void Set_Animation(HAnimClass* anim);
    void Set_Pivot_Weights(PivotWeightsClass* weights);
    // Replaces the pivot weights by 1 for each pivot the animation moves and 0 for the others.
    void Make_Motion_Weights();

    bool operator==(const AnimBlendEntryClass& other) const { return this == &other; }

    HAnimClass* Animation = nullptr;
    float Frame = 0.0f;
    // The frame at which the entry's sounds were last played.
    float PreviousFrame = 0.0f;
    float Weight = 1.0f;
    PivotWeightsClass* PivotWeights = nullptr;
    // Made by the caller: never given to the pool.
    bool CallerOwned = false;

    // ---- The pool ----
    static constexpr int BLOCK_SIZE = 256;
    // An empty entry of the pool (never null: a failed allocation ends the program).
    static AnimBlendEntryClass* Acquire();
    // Releases the entry's references and gives it back.
    static void Give_Back(AnimBlendEntryClass* entry);
    static int Get_Pool_Free_Count();
    static int Get_Pool_Total_Count();

private:
    // Pointer-wide link of the pool's free list.
    AnimBlendEntryClass* NextFree = nullptr;
    friend class AnimBlendPoolClass;
};

class AnimBlendSetClass : public GrowArrayClass<AnimBlendEntryClass*> {
public:
    static constexpr int GROWTH_STEP = 10;

    // n empty entries from the pool.
    explicit AnimBlendSetClass(int n = 0);
    // Gives every entry that is not caller-owned back to the pool, last first.
    ~AnimBlendSetClass() override;
    AnimBlendSetClass(const AnimBlendSetClass&) = delete;
    AnimBlendSetClass& operator=(const AnimBlendSetClass&) = delete;

    void Set_Animation(int i, HAnimClass* anim) { (*this)[i]->Set_Animation(anim); }
    // With a reference added.
    HAnimClass* Get_Animation(int i) const;
    HAnimClass* Peek_Animation(int i) const { return (*this)[i]->Animation; }
    // The old frame becomes the previous frame.
    void Set_Frame(int i, float frame);
    float Get_Frame(int i) const { return (*this)[i]->Frame; }
    void Set_Previous_Frame(int i, float frame) { (*this)[i]->PreviousFrame = frame; }
    float Get_Previous_Frame(int i) const { return (*this)[i]->PreviousFrame; }
    void Set_Weight(int i, float weight) { (*this)[i]->Weight = weight; }
    float Get_Weight(int i) const { return (*this)[i]->Weight; }
    void Set_Pivot_Weights(int i, PivotWeightsClass* weights) {
        (*this)[i]->Set_Pivot_Weights(weights);
    }
    // With a reference added.
    PivotWeightsClass* Get_Pivot_Weights(int i) const;
    PivotWeightsClass* Peek_Pivot_Weights(int i) const { return (*this)[i]->PivotWeights; }

    // Resets every pool entry, keeping the count.
    void Reset_Entries();
    // Gives every pool entry back; the count becomes 0.
    void Release_Entries();
    // Scales the weights so that they sum to 1 (per pivot with pivot weights); false, nothing
    // changed, for a mix of entries with and without pivot weights.
    bool Normalize();
    // Removes one entry pointer, the later ones moving down.
    bool Delete(AnimBlendEntryClass* entry);
};
