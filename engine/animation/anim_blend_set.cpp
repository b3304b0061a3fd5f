/*
 * Pooled animation blend entries and the sets that combine them. The pool hands out entries from
 * heap blocks of BLOCK_SIZE that are threaded onto a spin-locked free list. Give_Back resets an
 * entry before relinking it, so an entry leaves the pool empty. Each entry holds counted
 * references to its animation and its pivot weights. A set stores entry pointers, fills itself
 * from the pool, returns only entries that are not caller-owned, and rescales weights in
 * Normalize.
 */
#include "engine/animation/anim_blend_set.h"

#include "engine/animation/hanim.h"
#include "engine/animation/pivot_weights.h"
#include "foundation/strings/spin_lock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// The new reference is added before the old one is released, so storing the object already held
// never drops its count to zero in between.
template <typename T> void Replace_Reference(T*& slot, T* object) {
    if (object != nullptr) {
        object->Add_Ref();
    }
    if (slot != nullptr) {
        slot->Release_Ref();
    }
    slot = object;
}

template <typename T> void Drop_Reference(T*& slot) {
    if (slot != nullptr) {
        slot->Release_Ref();
        slot = nullptr;
    }
}

constexpr float NORMAL_TOLERANCE = 0.0001f;

// A zero sum is left alone so the scale never divides by zero. Sums within tolerance of 1 are left
// alone too. Example: weights 0.5 and 0.25 sum to 0.75, the scale is about 1.333, and they become
// about 0.667 and 0.333.
bool Needs_Scaling(float sum) {
    return sum != 0.0f && std::fabs(sum - 1.0f) > NORMAL_TOLERANCE;
}

} // namespace

// The entry pool: blocks of BLOCK_SIZE entries, freed once at process exit.
class AnimBlendPoolClass {
public:
    ~AnimBlendPoolClass() {
        while (Blocks != nullptr) {
            BlockStruct* next = Blocks->Next;
            delete Blocks;
            Blocks = next;
        }
    }

    // On an empty free list a new block is linked in, its entries chained i to i+1 with the last
    // one null, and both counts rise by BLOCK_SIZE. The entry is already off the list when the
    // lock drops, so clearing its link and CallerOwned afterwards touches nothing shared.
    AnimBlendEntryClass* Acquire() {
        Lock.Lock();
        if (FreeList == nullptr) {
            BlockStruct* block = new BlockStruct;
            block->Next = Blocks;
            Blocks = block;
            for (int i = 0; i < AnimBlendEntryClass::BLOCK_SIZE; ++i) {
                block->Entries[i].NextFree =
                    i + 1 < AnimBlendEntryClass::BLOCK_SIZE ? &block->Entries[i + 1] : nullptr;
            }
            FreeList = &block->Entries[0];
            FreeCount += AnimBlendEntryClass::BLOCK_SIZE;
            TotalCount += AnimBlendEntryClass::BLOCK_SIZE;
        }
        AnimBlendEntryClass* entry = FreeList;
        FreeList = entry->NextFree;
        --FreeCount;
        Lock.Unlock();
        entry->NextFree = nullptr;
        entry->CallerOwned = false;
        return entry;
    }

    // Does not check CallerOwned; the set's callers filter that. References are released before
    // the lock is taken.
    void Give_Back(AnimBlendEntryClass* entry) {
        entry->Reset();
        Lock.Lock();
        entry->NextFree = FreeList;
        FreeList = entry;
        ++FreeCount;
        Lock.Unlock();
    }

    int Free_Count() const { return FreeCount; }
    int Total_Count() const { return TotalCount; }

private:
    struct BlockStruct {
        AnimBlendEntryClass Entries[AnimBlendEntryClass::BLOCK_SIZE];
        BlockStruct* Next = nullptr;
    };

    SpinLockClass Lock;
    AnimBlendEntryClass* FreeList = nullptr;
    BlockStruct* Blocks = nullptr;
    int FreeCount = 0;
    int TotalCount = 0;
};

namespace {

// Built on first use. Its destructor frees every block at process exit.
AnimBlendPoolClass& Pool() {
    static AnimBlendPoolClass pool;
    return pool;
}

} // namespace

// ---- Entries ----

AnimBlendEntryClass::AnimBlendEntryClass(const AnimBlendEntryClass& other) {
    *this = other;
}

// Goes through the setters so that reference counts stay balanced. The pool link NextFree is not
// copied.
AnimBlendEntryClass& AnimBlendEntryClass::operator=(const AnimBlendEntryClass& other) {
    if (this != &other) {
        Set_Animation(other.Animation);
        Set_Pivot_Weights(other.PivotWeights);
        Frame = other.Frame;
        PreviousFrame = other.PreviousFrame;
        Weight = other.Weight;
        CallerOwned = other.CallerOwned;
    }
    return *this;
}

AnimBlendEntryClass::~AnimBlendEntryClass() {
    Drop_Reference(Animation);
    Drop_Reference(PivotWeights);
}

void AnimBlendEntryClass::Reset() {
    Drop_Reference(Animation);
    Drop_Reference(PivotWeights);
    Frame = 0.0f;
    PreviousFrame = 0.0f;
    Weight = 1.0f;
}

void AnimBlendEntryClass::Set_Animation(HAnimClass* anim) {
    Replace_Reference(Animation, anim);
}

void AnimBlendEntryClass::Set_Pivot_Weights(PivotWeightsClass* weights) {
    Replace_Reference(PivotWeights, weights);
}

// The created weights are stored without an added reference.
void AnimBlendEntryClass::Make_Motion_Weights() {
    Drop_Reference(PivotWeights);
    PivotWeights = PivotWeightsClass::Create_Motion_Weights(Animation);
}

AnimBlendEntryClass* AnimBlendEntryClass::Acquire() {
    return Pool().Acquire();
}

void AnimBlendEntryClass::Give_Back(AnimBlendEntryClass* entry) {
    if (entry != nullptr) {
        Pool().Give_Back(entry);
    }
}

int AnimBlendEntryClass::Get_Pool_Free_Count() {
    return Pool().Free_Count();
}

int AnimBlendEntryClass::Get_Pool_Total_Count() {
    return Pool().Total_Count();
}

// ---- Sets ----

AnimBlendSetClass::AnimBlendSetClass(int n) {
    Set_Growth_Step(GROWTH_STEP);
    for (int i = 0; i < n; ++i) {
        Add(AnimBlendEntryClass::Acquire());
    }
}

AnimBlendSetClass::~AnimBlendSetClass() {
    Release_Entries();
}

// The caller must release the returned reference.
HAnimClass* AnimBlendSetClass::Get_Animation(int i) const {
    HAnimClass* anim = Peek_Animation(i);
    if (anim != nullptr) {
        anim->Add_Ref();
    }
    return anim;
}

// Example: Frame 10, then Set_Frame(i, 12), gives PreviousFrame 10 and Frame 12.
void AnimBlendSetClass::Set_Frame(int i, float frame) {
    AnimBlendEntryClass* entry = (*this)[i];
    entry->PreviousFrame = entry->Frame;
    entry->Frame = frame;
}

PivotWeightsClass* AnimBlendSetClass::Get_Pivot_Weights(int i) const {
    PivotWeightsClass* weights = Peek_Pivot_Weights(i);
    if (weights != nullptr) {
        weights->Add_Ref();
    }
    return weights;
}

void AnimBlendSetClass::Reset_Entries() {
    for (int i = Get_Count() - 1; i >= 0; --i) {
        if (!(*this)[i]->CallerOwned) {
            (*this)[i]->Reset();
        }
    }
}

// Caller-owned entries keep their references and are dropped from the set only by the count reset.
void AnimBlendSetClass::Release_Entries() {
    for (int i = Get_Count() - 1; i >= 0; --i) {
        if (!(*this)[i]->CallerOwned) {
            AnimBlendEntryClass::Give_Back((*this)[i]);
        }
    }
    Set_Count(0);
}

// The entry is neither reset nor returned to the pool; whoever removes it keeps it.
bool AnimBlendSetClass::Delete(AnimBlendEntryClass* entry) {
    const int index = Find(entry);
    if (index < 0) {
        return false;
    }
    for (int i = index + 1; i < Get_Count(); ++i) {
        (*this)[i - 1] = (*this)[i];
    }
    Set_Count(Get_Count() - 1);
    return true;
}

// There are three cases. Without any pivot weights, the entry weights of animated entries are
// scaled. A mix of entries with and without them changes nothing. When every entry has them, each
// pivot's table values are scaled and the entry weights stay. Example: weights 1 and 1 with values
// 1 and 1 at a pivot sum to 2, so both values become 0.5.
bool AnimBlendSetClass::Normalize() {
    const int count = Get_Count();
    if (count == 0) {
        return true;
    }
    int weighted = 0;
    for (int e = 0; e < count; ++e) {
        weighted += (*this)[e]->PivotWeights != nullptr ? 1 : 0;
    }
    if (weighted == 0) {
        float sum = 0.0f;
        for (int e = 0; e < count; ++e) {
            if ((*this)[e]->Animation != nullptr) {
                sum += (*this)[e]->Weight;
            }
        }
        if (Needs_Scaling(sum)) {
            const float scale = 1.0f / sum;
            for (int e = 0; e < count; ++e) {
                if ((*this)[e]->Animation != nullptr) {
                    (*this)[e]->Weight *= scale;
                }
            }
        }
        return true;
    }
    if (weighted != count) {
        return false;
    }
    int pivots = 0;
    bool any = false;
    for (int e = 0; e < count; ++e) {
        const HAnimClass* anim = (*this)[e]->Animation;
        if (anim != nullptr) {
            // The loop uses the smallest pivot count among animated entries, seeded by the first
            // one. With no animations it stays 0 and nothing is scaled.
            pivots = any ? std::min(pivots, anim->Get_Pivot_Count()) : anim->Get_Pivot_Count();
            any = true;
        }
    }
    // A weight table shorter than the animations counts as 0 past its end and is not written
    // there. A table shared by several entries is scaled once per entry that holds it.
    for (int p = 1; p < pivots; ++p) {
        float sum = 0.0f;
        for (int e = 0; e < count; ++e) {
            const AnimBlendEntryClass* entry = (*this)[e];
            // PivotWeights is non-null here because weighted equals count.
            if (entry->Animation != nullptr && p < entry->PivotWeights->Get_Count()) {
                sum += entry->Weight * (*entry->PivotWeights)[p];
            }
        }
        if (!Needs_Scaling(sum)) {
            continue;
        }
        const float scale = 1.0f / sum;
        for (int e = 0; e < count; ++e) {
            AnimBlendEntryClass* entry = (*this)[e];
            if (entry->Animation != nullptr && p < entry->PivotWeights->Get_Count()) {
                (*entry->PivotWeights)[p] *= scale;
            }
        }
    }
    return true;
}
