#pragma once
// Index of pointers keyed by a signed 32-bit CRC; appended unsorted and sorted lazily by the first
// lookup after a batch of adds. The item found last answers repeated lookups at once.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

template <typename T> class CrcIndexClass {
public:
    struct ItemType {
        int32_t Key;
        T* Pointer;
    };

    CrcIndexClass() = default;
    CrcIndexClass(const CrcIndexClass&) = delete;
    CrcIndexClass& operator=(const CrcIndexClass&) = delete;
    ~CrcIndexClass() { Clear(); }

    // Returns false when the array could not grow.
    bool Add(int32_t key, T* pointer) {
        if (Count + 1 > Capacity) {
            const int32_t capacity = Capacity == 0 ? 10 : Capacity * 2;
            auto* items = new (std::nothrow) ItemType[capacity];
            if (items == nullptr) {
                return false;
            }
            if (Count > 0) {
                std::memcpy(items, Items, sizeof(ItemType) * static_cast<size_t>(Count));
            }
            delete[] Items;
            Items = items;
            Capacity = capacity;
            Last_Hit = nullptr;
        }
        Items[Count].Key = key;
        Items[Count].Pointer = pointer;
        ++Count;
        Sorted = false;
        return true;
    }

    ItemType* Find(int32_t key) {
        if (Count == 0) {
            return nullptr;
        }
        if (Last_Hit != nullptr && Last_Hit->Key == key) {
            return Last_Hit;
        }
        if (!Sorted) {
            // Stable, so that items of equal keys keep their order of adding.
            std::stable_sort(Items, Items + Count,
                             [](const ItemType& a, const ItemType& b) { return a.Key < b.Key; });
            Last_Hit = nullptr;
            Sorted = true;
        }
        int32_t low = 0;
        int32_t high = Count - 1;
        while (low <= high) {
            const int32_t middle = low + (high - low) / 2;
            if (key < Items[middle].Key) {
                high = middle - 1;
            } else if (key > Items[middle].Key) {
                low = middle + 1;
            } else {
                Last_Hit = &Items[middle];
                return Last_Hit;
            }
        }
        return nullptr;
    }

    // Removes the first item with the key (and, when pointer is given, that pointer).
    void Remove(int32_t key, const T* pointer = nullptr) {
        for (int32_t i = 0; i < Count; ++i) {
            if (Items[i].Key == key && (pointer == nullptr || Items[i].Pointer == pointer)) {
                for (int32_t j = i; j + 1 < Count; ++j) {
                    Items[j] = Items[j + 1];
                }
                --Count;
                Items[Count].Key = 0;
                Items[Count].Pointer = nullptr;
                Last_Hit = nullptr;
                return;
            }
        }
    }

    void Clear() {
        delete[] Items;
        Items = nullptr;
        Count = 0;
        Capacity = 0;
        Sorted = false;
        Last_Hit = nullptr;
    }

    int32_t Get_Count() const { return Count; }

private:
    ItemType* Items = nullptr;
    int32_t Count = 0;
    int32_t Capacity = 0;
    bool Sorted = false;
    ItemType* Last_Hit = nullptr;
};
