/*
 * Keeps a static, reference-holding list of objects that have several detail levels, and in
 * Optimize trades their levels against a polygon budget. Add_Object grows the list in steps of
 * LIST_GROWTH and adds each object's cost to the running total. Optimize builds two max-heaps over
 * the list in shared static storage: one is keyed by the value of each object's next level, the
 * other by the negated value of its current level. It raises the best next level while the total
 * fits, then lowers the least valuable current level while it does not. It repeats this until a
 * heap runs dry, a level just raised is lowered again, or the step guard trips.
 */
#include "engine/lod/lod_budget_optimizer.h"

#include "engine/objects/render_object_base.h"

#include <cfloat>
#include <cmath>
#include <new>

// Static state shared by every call: the list and its capacity, the running cost (including costs
// from Add_Cost), and the heap storage that Reserve sizes for two heaps.
RenderObjectClass** LodBudgetOptimizerClass::Objects = nullptr;
int LodBudgetOptimizerClass::Count = 0;
int LodBudgetOptimizerClass::Capacity = 0;
float LodBudgetOptimizerClass::TotalCost = 0.0f;
LodBudgetOptimizerClass::HeapEntry* LodBudgetOptimizerClass::HeapStorage = nullptr;
int* LodBudgetOptimizerClass::HeapPositions = nullptr;
int LodBudgetOptimizerClass::HeapCapacity = 0;
int LodBudgetOptimizerClass::LastSteps = 0;

// A max-heap over entries 1..n; entry 0 holds FLT_MAX and stops every sift up. Positions[k]
// is where listed object k sits, so an object is found without a search.
class LodBudgetOptimizerClass::Heap {
public:
    // Slot 0 is overwritten with the sentinel, so each heap needs Size + 1 entries of storage.
    Heap(HeapEntry* entries, int* positions, int count)
        : Entries(entries), Positions(positions), Size(count) {
        Entries[0] = HeapEntry{nullptr, FLT_MAX, -1};
    }

    // Every move goes through Set, so Positions stays in step with Entries; Rekey depends on that.
    void Set(int i, const HeapEntry& entry) {
        Entries[i] = entry;
        Positions[entry.Index] = i;
    }
    // Heapifies bottom-up from the last parent; for example, Size 5 sifts slot 2 and then slot 1.
    void Build() {
        for (int i = Size / 2; i >= 1; --i) {
            Sift_Down(i);
        }
    }
    HeapEntry& Top() { return Entries[1]; }
    // Holds the entry aside and moves the larger child up into the hole until the entry is not
    // smaller than it, which costs one write per level instead of a swap.
    void Sift_Down(int i) {
        const HeapEntry moving = Entries[i];
        for (;;) {
            int child = i * 2;
            if (child > Size) {
                break;
            }
            if (child + 1 <= Size && Entries[child].Key < Entries[child + 1].Key) {
                ++child;
            }
            if (moving.Key >= Entries[child].Key) {
                break;
            }
            Set(i, Entries[child]);
            i = child;
        }
        Set(i, moving);
    }
    void Sift_Up(int i) {
        const HeapEntry moving = Entries[i];
        // Equal keys are passed, so a rising entry ends above its equals; for a key of FLT_MAX the
        // i > 1 test stops the climb at the root.
        while (Entries[i / 2].Key <= moving.Key && i > 1) {
            Set(i, Entries[i / 2]);
            i /= 2;
        }
        Set(i, moving);
    }
    // The listed object's new key, sifted up when it did not fall, down when it fell.
    void Rekey(int index, float key) {
        const int i = Positions[index];
        const bool fell = key < Entries[i].Key;
        Entries[i].Key = key;
        if (fell) {
            Sift_Down(i);
        } else {
            Sift_Up(i);
        }
    }

private:
    HeapEntry* Entries;
    int* Positions;
    int Size;
};

bool LodBudgetOptimizerClass::Grow_List() {
    // Grows by LIST_GROWTH, so the first Add_Object gets room for 100. On failure the old list
    // stays, and Add_Object drops the object without a reference or its cost.
    const int capacity = Capacity + LIST_GROWTH;
    RenderObjectClass** list = new (std::nothrow) RenderObjectClass*[size_t(capacity)];
    if (list == nullptr) {
        return false;
    }
    for (int i = 0; i < Count; ++i) {
        list[i] = Objects[i];
    }
    delete[] Objects;
    Objects = list;
    Capacity = capacity;
    return true;
}

void LodBudgetOptimizerClass::Add_Object(RenderObjectClass* object) {
    if (object == nullptr || (Count == Capacity && !Grow_List())) {
        return;
    }
    object->Add_Ref();
    Objects[Count++] = object;
    TotalCost += object->Get_Lod_Cost();
}

void LodBudgetOptimizerClass::Reserve(int n) {
    if (n <= HeapCapacity) {
        return;
    }
    // Two heaps of n + 1 entries each (slot 0 is the sentinel) and two position arrays of n. On
    // failure the old storage and HeapCapacity stay, which Optimize detects.
    HeapEntry* storage = new (std::nothrow) HeapEntry[size_t(n) * 2 + 2];
    int* positions = new (std::nothrow) int[size_t(n) * 2];
    if (storage == nullptr || positions == nullptr) {
        delete[] storage;
        delete[] positions;
        return;
    }
    delete[] HeapStorage;
    delete[] HeapPositions;
    HeapStorage = storage;
    HeapPositions = positions;
    HeapCapacity = n;
}

void LodBudgetOptimizerClass::Clear() {
    for (int i = 0; i < Count; ++i) {
        Objects[i]->Release_Ref();
    }
    Count = 0;
    TotalCost = 0.0f;
}

void LodBudgetOptimizerClass::Shutdown() {
    Clear();
    delete[] Objects;
    Objects = nullptr;
    Capacity = 0;
    delete[] HeapStorage;
    HeapStorage = nullptr;
    delete[] HeapPositions;
    HeapPositions = nullptr;
    HeapCapacity = 0;
}

void LodBudgetOptimizerClass::Optimize(float budget) {
    LastSteps = 0;
    // With nothing listed, costs added through Add_Cost are simply discarded.
    if (Count == 0) {
        TotalCost = 0.0f;
        return;
    }
    Reserve(Count);
    // Reserve failed, so the levels stay as they are while the list is still released.
    if (HeapCapacity < Count) {
        Clear();
        return;
    }
    // A hang guard for costs that fall as levels rise; ordinary inputs end well within it.
    long long level_sum = 0;
    for (int i = 0; i < Count; ++i) {
        level_sum += Objects[i]->Get_Lod_Count();
    }
    // For example, three objects with four levels each give 64 * (12 + 3) + 64 = 1024 steps.
    const long long step_limit = 64 * (level_sum + Count) + 64;

    Heap decrement(HeapStorage, HeapPositions, Count);
    // The increment heap sits after the decrement heap's HeapCapacity + 1 entries and HeapCapacity
    // positions, so both heaps find the same object through its list Index.
    Heap increment(HeapStorage + HeapCapacity + 1, HeapPositions + HeapCapacity, Count);
    for (int i = 0; i < Count; ++i) {
        // Negating the current value puts the object whose present level is worth least at the
        // decrement top, first to lower. The increment top is the object whose next level is worth
        // most.
        decrement.Set(i + 1, HeapEntry{Objects[i], -Objects[i]->Get_Lod_Value(), i});
        increment.Set(i + 1, HeapEntry{Objects[i], Objects[i]->Get_Next_Lod_Value(), i});
    }
    decrement.Build();
    increment.Build();

    // Starts from every cost added this frame, including objects that only called Add_Cost. Each
    // level change subtracts the object's old cost and adds its new one.
    float total = TotalCost;
    bool done = false;
    // Every round counts a step, so the guard trips even when no level moves. A total, budget or
    // value that is not a number (or not finite) ends the pass with the levels as they are.
    while (!done && LastSteps < step_limit) {
        ++LastSteps;
        if (!std::isfinite(total) || std::isnan(budget)) {
            break;
        }
        RenderObjectClass* last_raised = nullptr;
        while (total <= budget && LastSteps < step_limit) {
            HeapEntry& top = increment.Top();
            // A top key of -1, or one that is not finite, ends the whole pass rather than just
            // this raising loop.
            if (top.Key == -1.0f || !std::isfinite(top.Key)) {
                done = true;
                break;
            }
            RenderObjectClass* object = top.Object;
            const int index = top.Index;
            total -= object->Get_Lod_Cost();
            object->Increment_Lod();
            total += object->Get_Lod_Cost();
            ++LastSteps;
            top.Key = object->Get_Next_Lod_Value();
            increment.Sift_Down(1);
            // Raising also changed the object's current value, so its place in the other heap is
            // corrected through Positions.
            decrement.Rekey(index, -object->Get_Lod_Value());
            last_raised = object;
        }
        while (!done && total > budget && LastSteps < step_limit) {
            HeapEntry& top = decrement.Top();
            // A top of -FLT_MAX (a current value of FLT_MAX) or a non-finite key ends the whole
            // pass.
            if (top.Key == -FLT_MAX || !std::isfinite(top.Key)) {
                done = true;
                break;
            }
            RenderObjectClass* object = top.Object;
            const int index = top.Index;
            total -= object->Get_Lod_Cost();
            object->Decrement_Lod();
            total += object->Get_Lod_Cost();
            ++LastSteps;
            top.Key = -object->Get_Lod_Value();
            decrement.Sift_Down(1);
            increment.Rekey(index, object->Get_Next_Lod_Value());
            // Lowering the object this round just raised would trade the same level back and
            // forth, so the pass ends here.
            if (object == last_raised) {
                done = true;
            }
        }
    }
    Clear();
}
