#pragma once
// Reference-counted arrays that copies of a geometry share: plain elements, pointers to
// reference-counted objects, and texture-coordinate pairs with a checksum.

#include "foundation/refcount/joint_allocation.h"
#include "foundation/refcount/ref_counted.h"
#include "foundation/streams/crc32.h"
#include "math/vector/float2.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

// count elements of T, left uninitialised; up to 64 bytes of them live in the owner itself, so
// the arrays of a small mesh cost one allocation each.
template <typename T> class SmallStorage {
public:
    explicit SmallStorage(int32_t count)
        : Items(Fits_Inline(count) ? Inline : new T[static_cast<size_t>(count)]),
          Owned(Items != Inline) {}
    // The elements in outside room (not freed here) when they do not fit in place.
    SmallStorage(int32_t count, T* outside) : Items(Fits_Inline(count) ? Inline : outside) {}
    SmallStorage(const SmallStorage&) = delete;
    SmallStorage& operator=(const SmallStorage&) = delete;
    ~SmallStorage() {
        if (Owned) {
            delete[] Items;
        }
    }

    static constexpr bool Fits_Inline(int32_t count) { return count <= INLINE_COUNT; }
    T* Get() const { return Items; }
    T& operator[](size_t i) const { return Items[i]; }

private:
    static constexpr int32_t INLINE_COUNT = sizeof(T) < 64 ? int32_t(64 / sizeof(T)) : 1;

    T* Items;
    bool Owned = false;
    T Inline[INLINE_COUNT];
};

template <typename T> class SharedArrayClass;

// Shared arrays placed with their elements in one joint allocation: each array keeps a
// reference count of its own, and the allocation is freed when the last of them is deleted.
class SharedArrayBlockClass {
public:
    // Room one array of count elements takes in a joint allocation.
    template <typename T> static size_t Room_For(int32_t count) {
        return Room_For_Array<SharedArrayClass<T>>(count);
    }
    // A new array of count elements, left uninitialised, in joint's room (which must hold it).
    template <typename T>
    static SharedArrayClass<T>* Make(JointAllocationClass& joint, int32_t count) {
        return Make_Array<SharedArrayClass<T>>(joint, count);
    }
    // The same for any array class A of Element values with a constructor from a count and
    // outside room for the elements that do not fit in place.
    template <typename A> static size_t Room_For_Array(int32_t count);
    template <typename A> static A* Make_Array(JointAllocationClass& joint, int32_t count);
};

// count elements, left uninitialised.
template <typename T> class SharedArrayClass : public RefCountedClass {
public:
    using Element = T;

    explicit SharedArrayClass(int32_t count) : Count(count > 0 ? count : 0), Elements(Count) {}
    SharedArrayClass(const SharedArrayClass&) = delete;
    SharedArrayClass& operator=(const SharedArrayClass&) = delete;

    void Delete_This() override {
        if (!Joint) {
            delete this;
            return;
        }
        this->~SharedArrayClass();
        JointAllocationClass::Release(this);
    }

    int32_t Get_Count() const { return Count; }
    T* Get_Array() { return Elements.Get(); }
    const T* Get_Array() const { return Elements.Get(); }
    T& operator[](int32_t i) { return Elements[static_cast<size_t>(i)]; }
    const T& operator[](int32_t i) const { return Elements[static_cast<size_t>(i)]; }

private:
    friend class SharedArrayBlockClass;

    // In a joint allocation, with the elements in outside room of it.
    SharedArrayClass(int32_t count, T* outside)
        : Count(count > 0 ? count : 0), Elements(Count, outside), Joint(true) {}

    int32_t Count;
    SmallStorage<T> Elements;
    bool Joint = false;
};

// Entries hold a reference each; a copy adds a reference to every entry.
template <typename T> class SharedObjectArrayClass : public RefCountedClass {
public:
    explicit SharedObjectArrayClass(int32_t count) : Count(count > 0 ? count : 0), Entries(Count) {
        std::fill(Entries.Get(), Entries.Get() + Count, nullptr);
    }
    SharedObjectArrayClass(const SharedObjectArrayClass& other)
        : RefCountedClass(), Count(other.Count), Entries(Count) {
        for (int32_t i = 0; i < Count; ++i) {
            Entries[i] = other.Entries[i];
            if (Entries[i] != nullptr) {
                Entries[i]->Add_Ref();
            }
        }
    }
    // count entries left unset, for an owner that sets each of them (Set_Unset, Clear_Unset)
    // before the array is read, copied or freed.
    struct UnsetTag {};
    SharedObjectArrayClass(int32_t count, UnsetTag)
        : Count(count > 0 ? count : 0), Entries(Count) {}
    SharedObjectArrayClass& operator=(const SharedObjectArrayClass&) = delete;
    ~SharedObjectArrayClass() override {
        for (int32_t i = 0; i < Count; ++i) {
            if (Entries[i] != nullptr) {
                Entries[i]->Release_Ref();
                Entries[i] = nullptr;
            }
        }
    }

    int32_t Get_Count() const { return Count; }
    // The new object gains a reference before the old one is released.
    void Set(int32_t index, T* object) {
        if (object != nullptr) {
            object->Add_Ref();
        }
        if (Entries[index] != nullptr) {
            Entries[index]->Release_Ref();
        }
        Entries[index] = object;
    }
    // With a reference added for the caller.
    T* Get(int32_t index) {
        if (Entries[index] != nullptr) {
            Entries[index]->Add_Ref();
        }
        return Entries[index];
    }
    T* Peek(int32_t index) const { return Entries[index]; }
    // Set for an object whose reference the caller adds (Add_Refs, once for many entries).
    void Set_Adopted(int32_t index, T* object) {
        if (Entries[index] != nullptr) {
            Entries[index]->Release_Ref();
        }
        Entries[index] = object;
    }
    // Sets an unset entry to object, whose reference the caller adds.
    void Set_Unset(int32_t index, T* object) { Entries[index] = object; }
    // Sets the unset entries [from, to) to null.
    void Clear_Unset(int32_t from, int32_t to) {
        std::fill(Entries.Get() + from, Entries.Get() + to, nullptr);
    }

private:
    int32_t Count;
    SmallStorage<T*> Entries;
};

// Two arrays compare equal when their checksums do. An array made alone has a joint allocation
// of its own.
class SharedUVArrayClass : public RefCountedClass, public JointAllocatedClass {
public:
    using Element = Float2Class;

    explicit SharedUVArrayClass(int32_t count) : Count(count > 0 ? count : 0), Pairs(Count) {}
    SharedUVArrayClass(const SharedUVArrayClass& other)
        : RefCountedClass(), Count(other.Count), Pairs(Count), CRC(other.CRC) {
        if (Count > 0) {
            std::memcpy(static_cast<void*>(Pairs.Get()), other.Pairs.Get(),
                        sizeof(Float2Class) * static_cast<size_t>(Count));
        }
    }
    SharedUVArrayClass& operator=(const SharedUVArrayClass&) = delete;

    int32_t Get_Count() const { return Count; }
    Float2Class* Get_Array() { return Pairs.Get(); }
    const Float2Class* Get_Array() const { return Pairs.Get(); }
    uint32_t Get_CRC() const { return CRC; }
    // CRC-32 of the count x 8 bytes of the pairs.
    void Update_CRC() { CRC = Compute_CRC32(Pairs.Get(), Count * 8, 0); }
    bool operator==(const SharedUVArrayClass& other) const { return CRC == other.CRC; }

private:
    friend class SharedArrayBlockClass;

    // In a joint allocation, with the pairs in outside room of it.
    SharedUVArrayClass(int32_t count, Float2Class* outside)
        : Count(count > 0 ? count : 0), Pairs(Count, outside) {}

    int32_t Count;
    SmallStorage<Float2Class> Pairs;
    uint32_t CRC = 0;
};

template <typename A> size_t SharedArrayBlockClass::Room_For_Array(int32_t count) {
    using T = typename A::Element;
    const size_t elements =
        SmallStorage<T>::Fits_Inline(count) ? 0 : sizeof(T) * static_cast<size_t>(count);
    return JointAllocationClass::Room_For(sizeof(A)) +
           JointAllocationClass::Room_For_Bytes(elements);
}

template <typename A>
A* SharedArrayBlockClass::Make_Array(JointAllocationClass& joint, int32_t count) {
    using T = typename A::Element;
    void* at = joint.Place(sizeof(A));
    T* outside = SmallStorage<T>::Fits_Inline(count)
                     ? nullptr
                     : static_cast<T*>(joint.Take(sizeof(T) * static_cast<size_t>(count)));
    return ::new (at) A(count, outside);
}

// Stores object in slot with a reference of its own, releasing the slot's old object.
template <typename T> void Share_Ref(T*& slot, T* object) {
    if (object != nullptr) {
        object->Add_Ref();
    }
    if (slot != nullptr) {
        slot->Release_Ref();
    }
    slot = object;
}

// Releases and clears slot.
template <typename T> void Release_Ref_Slot(T*& slot) {
    if (slot != nullptr) {
        slot->Release_Ref();
        slot = nullptr;
    }
}
