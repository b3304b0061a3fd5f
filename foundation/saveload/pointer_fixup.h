#pragma once
// The fix-up table behind SaveLoadMgrClass: {old id, new object} pairs and the pointer fields
// waiting for them. Repair is sort and merge; the arrays keep their capacity between loads.
//
// A pair recorded as a saveable object is handed to a typed slot through the slot's cast, so a
// field receives its own base of the object (or null when the object is not of its type).

#include "foundation/containers/array.h"

#include <cstdint>

class PersistObjectClass;

class PointerFixupClass {
public:
    static constexpr int GROWTH_STEP = 4096;
    using AddRefFunction = void (*)(void* object);
    // The slot's type of the object, or null when it is not of that type.
    using CastFunction = void* (*)(PersistObjectClass* object);

    struct PairStruct {
        uint32_t OldId;
        void* Object;
        PersistObjectClass* Persist; // null when recorded as a plain address
        bool operator==(const PairStruct&) const = default;
    };
    struct SlotStruct {
        void** Slot;
        uint32_t OldId;
        CastFunction Cast;      // null for slots of plain addresses
        AddRefFunction Add_Ref; // null for plain slots
        bool operator==(const SlotStruct&) const = default;
    };

    PointerFixupClass();

    void Add_Pair(uint32_t old_id, void* object);
    void Add_Pair(uint32_t old_id, PersistObjectClass* object);
    void Add_Slot(void** slot, uint32_t old_id, CastFunction cast);
    void Add_Counted_Slot(void** slot, uint32_t old_id, CastFunction cast, AddRefFunction add_ref);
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
