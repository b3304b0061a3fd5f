#pragma once
// The process-wide registry of sound objects, sorted by ID, guarded by its own lock.

#include <cstdint>

class SoundObjectBaseClass;

class SoundIDRegistryClass {
public:
    // Inserts in ID order; nothing when the ID is listed already or the array cannot grow.
    static void Register(SoundObjectBaseClass* object);
    // Removes the object's entry; an entry of another object with the same ID stays.
    static void Unregister(SoundObjectBaseClass* object);
    // The object with the ID, or null (no reference added).
    static SoundObjectBaseClass* Find(uint32_t id);
    static bool Is_Registered(const SoundObjectBaseClass* object);
    static int Get_Count();
    // The entry at the index in ID order (for checks), or null.
    static SoundObjectBaseClass* Peek(int index);
    // The stored ID (not the virtual Get_ID, which a class may answer differently).
    static uint32_t ID_Of(const SoundObjectBaseClass* object);
};
