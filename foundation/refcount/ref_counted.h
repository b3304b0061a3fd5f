#pragma once
// Base of the shared engine objects: a reference count starting at 1; the release that brings it
// to 0 deletes the object through its delete operation. The count is atomic: the audio release
// thread drops references while the dialog thread adds them.

#include <atomic>
#include <cstdint>

class RefCountedClass {
public:
    RefCountedClass() : NumRefs(1) {}
    // A copy is a new object with a count of its own.
    RefCountedClass(const RefCountedClass&) : NumRefs(1) {}
    RefCountedClass& operator=(const RefCountedClass&) { return *this; }
    virtual ~RefCountedClass() = default;

    // The delete operation: destroys the object through its virtual destructor and frees it.
    virtual void Delete_This() { delete this; }
    // The delete operation on a possibly null object.
    static void Delete_Object(RefCountedClass* object) {
        if (object != nullptr) {
            object->Delete_This();
        }
    }

    int32_t Add_Ref() { return ++NumRefs; }
    // count references at once (for a loader that stores one object in many places).
    int32_t Add_Refs(int32_t count) { return NumRefs += count; }
    // Lowers the count and deletes the object at 0; returns the new count.
    int32_t Release_Ref() {
        const int32_t count = --NumRefs;
        if (count == 0) {
            Delete_This();
        }
        return count;
    }
    int32_t Num_Refs() const { return NumRefs.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> NumRefs;
};
