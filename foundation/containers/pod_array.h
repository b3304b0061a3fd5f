#pragma once
// Arrays of plain elements moved with block copies. The storage is always owned;
// PodGrowArrayClass grows by a quarter of its capacity, at least by 4.

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

template <typename T> class PodArrayClass {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved with block copies");

public:
    explicit PodArrayClass(int capacity = 0) : Items(nullptr), Capacity(0) {
        if (capacity > 0) {
            Items = New_Storage(capacity);
            if (Items != nullptr) {
                Capacity = capacity;
            }
        }
    }
    virtual ~PodArrayClass() {
        std::free(Items);
        Items = nullptr;
        Capacity = 0;
    }
    PodArrayClass(const PodArrayClass&) = delete;
    PodArrayClass& operator=(const PodArrayClass&) = delete;

    // New capacity n keeping the first min(n, capacity) elements; n below 1 frees the storage.
    // False only when no storage could be had (nothing changed).
    virtual bool Resize(int n) {
        if (n == Capacity) {
            return true;
        }
        if (n < 1) {
            std::free(Items);
            Items = nullptr;
            Capacity = 0;
            return true;
        }
        T* storage = New_Storage(n);
        if (storage == nullptr) {
            return false;
        }
        if (Items != nullptr) {
            int keep = n < Capacity ? n : Capacity;
            std::memcpy(static_cast<void*>(storage), Items, sizeof(T) * static_cast<size_t>(keep));
            std::free(Items);
        }
        Items = storage;
        Capacity = n;
        return true;
    }

    // Fresh storage of n elements when n is above the capacity; the contents are dropped.
    virtual bool Ensure_Capacity(int n) {
        if (n > Capacity && n > 0) {
            T* storage = New_Storage(n);
            if (storage == nullptr) {
                return false;
            }
            std::free(Items);
            Items = storage;
            Capacity = n;
        }
        return true;
    }

    T& operator[](int index) { return Items[index]; }
    const T& operator[](int index) const { return Items[index]; }
    T* Peek_Items() { return Items; }
    const T* Peek_Items() const { return Items; }
    int Get_Capacity() const { return Capacity; }

protected:
    static T* New_Storage(int n) {
        if (static_cast<size_t>(n) > SIZE_MAX / sizeof(T)) {
            return nullptr;
        }
        T* storage = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(n)));
        if constexpr (!std::is_trivially_default_constructible_v<T>) {
            if (storage != nullptr) {
                for (int i = 0; i < n; ++i) {
                    new (storage + i) T();
                }
            }
        }
        return storage;
    }

    T* Items;
    int Capacity;
};

template <typename T> class PodGrowArrayClass : public PodArrayClass<T> {
public:
    explicit PodGrowArrayClass(int capacity = 0) : PodArrayClass<T>(capacity), Count(0) {}

    bool Resize(int n) override {
        bool result = PodArrayClass<T>::Resize(n);
        if (Count > this->Capacity) {
            Count = this->Capacity;
        }
        return result;
    }

    // Appends a block copy of value, growing when full; minimum_capacity is the size to grow
    // to at least (0 unless the final size is known). value may be one of the own elements.
    bool Add(const T& value, int minimum_capacity = 0) {
        if (Count >= this->Capacity) {
            alignas(T) unsigned char copy[sizeof(T)];
            std::memcpy(copy, &value, sizeof(T));
            if (!Grow(minimum_capacity)) {
                return false;
            }
            std::memcpy(static_cast<void*>(&this->Items[Count]), copy, sizeof(T));
        } else {
            std::memcpy(static_cast<void*>(&this->Items[Count]), &value, sizeof(T));
        }
        ++Count;
        return true;
    }

    // Grows to the largest of capacity + capacity / 4, capacity + 4 and the minimum.
    bool Grow(int minimum_capacity = 0) {
        int capacity = this->Capacity;
        if (capacity > INT_MAX - 4 - capacity / 4) {
            return false;
        }
        int n = capacity + capacity / 4;
        if (n < capacity + 4) {
            n = capacity + 4;
        }
        if (n < minimum_capacity) {
            n = minimum_capacity;
        }
        return Resize(n);
    }

    // Count 0; with release, frees the storage when the capacity is 4 or more.
    void Remove_All(bool release = false) {
        Count = 0;
        if (release && this->Capacity / 4 > 0) {
            Resize(0);
        }
    }

    int Get_Count() const { return Count; }
    // Unchecked; the owner keeps it within the capacity.
    void Set_Count(int count) { Count = count; }

protected:
    int Count;
};
