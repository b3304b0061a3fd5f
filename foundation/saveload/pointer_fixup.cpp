/*
 * Repairs pointer fields after a load in one pass. Add_Pair, Add_Slot and Add_Counted_Slot only
 * append. Apply stably sorts the pairs by old id, then sorts each slot array the same way and
 * walks it against the pairs with one forward cursor. The cost is therefore the sorts plus a
 * linear merge. Reset empties the three arrays for the next load.
 */
#include "foundation/saveload/pointer_fixup.h"

#include "foundation/saveload/persist_object.h"

#include <algorithm>
#include <cstring>

namespace {

// Stable, so that pairs recorded under one id keep their order and every build agrees.
template <typename T> void Sort_By_Id(GrowArrayClass<T>& array) {
    T* items = array.Peek_Items();
    if (items == nullptr) {
        return;
    }
    std::stable_sort(items, items + array.Get_Count(),
                     [](const T& a, const T& b) { return a.OldId < b.OldId; });
}

void Store(void** slot, void* object) {
    // memcpy writes the pointer's bytes, so the store does not go through a void* lvalue that
    // really names a T* field.
    std::memcpy(slot, &object, sizeof(object));
}

} // namespace

PointerFixupClass::PointerFixupClass() {
    Pairs.Set_Growth_Step(GROWTH_STEP);
    Slots.Set_Growth_Step(GROWTH_STEP);
    CountedSlots.Set_Growth_Step(GROWTH_STEP);
}

void PointerFixupClass::Add_Pair(uint32_t old_id, void* object) {
    Pairs.Add(PairStruct{old_id, object, nullptr}); // dropped when the array cannot grow
}

void PointerFixupClass::Add_Pair(uint32_t old_id, PersistObjectClass* object) {
    Pairs.Add(PairStruct{old_id, object, object});
}

void PointerFixupClass::Add_Slot(void** slot, uint32_t old_id, CastFunction cast) {
    if (slot != nullptr) {
        Slots.Add(SlotStruct{slot, old_id, cast, nullptr});
    }
}

void PointerFixupClass::Add_Counted_Slot(void** slot, uint32_t old_id, CastFunction cast,
                                         AddRefFunction add_ref) {
    if (slot != nullptr) {
        CountedSlots.Add(SlotStruct{slot, old_id, cast, add_ref});
    }
}

void PointerFixupClass::Apply() {
    Sort_By_Id(Pairs);
    Merge(Slots);
    Merge(CountedSlots);
}

void PointerFixupClass::Merge(GrowArrayClass<SlotStruct>& slots) {
    Sort_By_Id(slots);
    int pair_count = Pairs.Get_Count();
    int cursor = 0;
    for (int i = 0; i < slots.Get_Count(); ++i) {
        SlotStruct& slot = slots[i];
        // Both arrays are sorted, so the cursor only moves forward. With pairs 3, 5, 5, 9 and
        // slots 5, 9, the cursor stops at the first 5 for slot 5, then moves on to 9. Of duplicate
        // pairs, the one recorded first wins.
        while (cursor < pair_count && Pairs[cursor].OldId < slot.OldId) {
            ++cursor;
        }
        // Id 0 is null in every save.
        if (slot.OldId != 0 && cursor < pair_count && Pairs[cursor].OldId == slot.OldId) {
            const PairStruct& pair = Pairs[cursor];
            // A plain slot, or a pair recorded as a plain address, takes the stored address. When
            // a cast returns null the field is left null and Add_Ref is skipped.
            void* object = slot.Cast != nullptr && pair.Persist != nullptr ? slot.Cast(pair.Persist)
                                                                           : pair.Object;
            Store(slot.Slot, object);
            if (slot.Add_Ref != nullptr && object != nullptr) {
                slot.Add_Ref(object);
            }
        } else {
            // An id with no pair also gives null, so no field keeps an address read from the file.
            Store(slot.Slot, nullptr);
        }
    }
}

void PointerFixupClass::Reset() {
    Pairs.Set_Count(0);
    Slots.Set_Count(0);
    CountedSlots.Set_Count(0);
}
