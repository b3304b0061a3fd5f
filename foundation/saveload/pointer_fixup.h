#pragma once
// The fix-up table behind SaveLoadMgrClass: {old id, new object} pairs and the pointer fields
// waiting for them. Repair is sort and merge; the arrays keep their capacity between loads.

#include "foundation/containers/array.h"

#include <cstdint>

class PointerFixupClass {
public:
    static constexpr int GROWTH_STEP = 4096;
    using AddRefFunction = void (*)(void* object);

    struct PairStruct {
        uint32_t OldId;
        void* Object;
        bool operator==(const PairStruct&) const = default;
    };
    struct SlotStruct {
        void** Slot;
        uint32_t OldId;
        AddRefFunction Add_Ref; // null for plain slots
        bool operator==(const SlotStruct&) const = default;
    };

    PointerFixupClass();

    void Add_Pair(uint32_t old_id, void* object);
    void Add_Slot(void** slot, uint32_t old_id);
    void Add_Counted_Slot(void** slot, uint32_t old_id, AddRefFunction add_ref);
    // Sorts and merges: every slot receives its object or null.
    void Apply();
    // Empties the arrays, keeping their capacity.
    void Reset();

    int Get_Pair_Count() const { return Pairs.Get_Count(); }
    int Get_Slot_Count() const { return Slots.Get_Count() + CountedSlots.Get_Count(); }

private:
    void Merge(GrowArrayClass<SlotStruct>& slots);

    GrowArrayClass<PairStruct> Pairs;
    GrowArrayClass<SlotStruct> Slots;
    GrowArrayClass<SlotStruct> CountedSlots;
};
