// The sorted registry of sound objects by ID.
#include "audio/sounds/sound_id_registry.h"

#include "audio/sounds/sound_object_base.h"
#include "foundation/containers/array.h"
#include "foundation/threads/section_lock.h"

// Reads the stored field directly, which the friend declaration allows; the registry is sorted by
// this value.
uint32_t SoundIDRegistryClass::ID_Of(const SoundObjectBaseClass* object) {
    return object->ID;
}

namespace {

// Function-local statics are built on first use, so the lock and the array exist before the first
// sound object registers.
SectionLockClass& Registry_Lock() {
    static SectionLockClass lock;
    return lock;
}

GrowArrayClass<SoundObjectBaseClass*>& Registry() {
    static GrowArrayClass<SoundObjectBaseClass*> array;
    return array;
}

// Binary search by ID: true with the entry's index when found, else false with the index at
// which the ID belongs. Call under the lock.
bool Search(uint32_t id, int& index) {
    GrowArrayClass<SoundObjectBaseClass*>& array = Registry();
    int low = 0;
    int high = array.Get_Count() - 1;
    // On an empty array the loop is skipped and index stays 0, the insertion point.
    index = 0;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const uint32_t found = SoundIDRegistryClass::ID_Of(array[middle]);
        if (found == id) {
            index = middle;
            return true;
        }
        // Example: IDs {10, 20, 30} and id 25. Middle 1 (20) moves low to 2 with index 2. Middle 2
        // (30) moves high to 1 with index still 2. The loop ends, false is returned, and 25
        // belongs at index 2.
        if (id < found) {
            high = middle - 1;
            index = middle;
        } else {
            low = middle + 1;
            index = middle + 1;
        }
    }
    return false;
}

} // namespace

// A duplicate ID is refused, so the object registered first under an ID keeps it.
void SoundIDRegistryClass::Register(SoundObjectBaseClass* object) {
    if (object == nullptr) {
        return;
    }
    SectionLockerClass locker(Registry_Lock());
    int index = 0;
    if (Search(ID_Of(object), index)) {
        return;
    }
    GrowArrayClass<SoundObjectBaseClass*>& array = Registry();
    // Append to grow (or fail), then move the later entries up by one.
    if (!array.Add(object)) {
        return;
    }
    // Shifts from the end down to the insertion index, so no entry is overwritten before it has
    // moved.
    for (int i = array.Get_Count() - 1; i > index; --i) {
        array[i] = array[i - 1];
    }
    array[index] = object;
}

void SoundIDRegistryClass::Unregister(SoundObjectBaseClass* object) {
    if (object == nullptr) {
        return;
    }
    SectionLockerClass locker(Registry_Lock());
    GrowArrayClass<SoundObjectBaseClass*>& array = Registry();
    int index = 0;
    // An ID match alone is not enough: the entry found must be this very object.
    if (!Search(ID_Of(object), index) || array[index] != object) {
        // Another object holds this ID: it stays listed.
        return;
    }
    for (int i = index + 1; i < array.Get_Count(); ++i) {
        array[i - 1] = array[i];
    }
    array.Set_Count(array.Get_Count() - 1);
}

// The lock covers only the lookup; nothing keeps the object listed once the call returns.
SoundObjectBaseClass* SoundIDRegistryClass::Find(uint32_t id) {
    SectionLockerClass locker(Registry_Lock());
    int index = 0;
    return Search(id, index) ? Registry()[index] : nullptr;
}

bool SoundIDRegistryClass::Is_Registered(const SoundObjectBaseClass* object) {
    if (object == nullptr) {
        return false;
    }
    SectionLockerClass locker(Registry_Lock());
    int index = 0;
    return Search(ID_Of(object), index) && Registry()[index] == object;
}

int SoundIDRegistryClass::Get_Count() {
    SectionLockerClass locker(Registry_Lock());
    return Registry().Get_Count();
}

// Out-of-range indexes, negative ones included, answer null instead of reading the array.
SoundObjectBaseClass* SoundIDRegistryClass::Peek(int index) {
    SectionLockerClass locker(Registry_Lock());
    GrowArrayClass<SoundObjectBaseClass*>& array = Registry();
    return index >= 0 && index < array.Get_Count() ? array[index] : nullptr;
}
