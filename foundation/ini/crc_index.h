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
        return true;
    }

    ItemType* Find(int32_t key) {
        if (Count == 0) {
            return nullptr;
        }
        if (Last_Hit != nullptr && Last_Hit->Key == key) {
            return Last_Hit;
        }
        // A short unsorted tail is scanned; a longer one is sorted into the sorted items, so that
        // adds between lookups cost little.
        const int32_t tail = Count - Sorted_Count;
        if (tail > MAX_SCANNED_TAIL && static_cast<int64_t>(tail) * tail > Count) {
            Sort();
        }
        int32_t low = 0;
        int32_t high = Sorted_Count - 1;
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
        for (int32_t i = Sorted_Count; i < Count; ++i) {
            if (Items[i].Key == key) {
                Last_Hit = &Items[i];
                return Last_Hit;
            }
        }
        return nullptr;
    }

    // Points the item of the key that holds old_pointer at new_pointer, in place; false when
    // there is none.
    bool Replace(int32_t key, const T* old_pointer, T* new_pointer) {
        ItemType* item = Find(key);
        if (item == nullptr || item->Pointer != old_pointer) {
            item = nullptr;
            for (int32_t i = 0; i < Count && item == nullptr; ++i) {
                if (Items[i].Key == key && Items[i].Pointer == old_pointer) {
                    item = &Items[i];
                }
            }
        }
        if (item == nullptr) {
            return false;
        }
        item->Pointer = new_pointer;
        return true;
    }

    // Sorts the items and keeps only the first added of each key; returns how many went.
    int32_t Drop_Repeated_Keys() {
        Sort();
        int32_t kept = 0;
        for (int32_t i = 0; i < Count; ++i) {
            if (kept == 0 || Items[i].Key != Items[kept - 1].Key) {
                Items[kept++] = Items[i];
            }
        }
        const int32_t dropped = Count - kept;
        if (dropped > 0) {
            std::memset(static_cast<void*>(Items + kept), 0,
                        sizeof(ItemType) * static_cast<size_t>(dropped));
        }
        Count = kept;
        Sorted_Count = kept;
        Last_Hit = nullptr;
        return dropped;
    }

    // Removes the first item with the key (and, when pointer is given, that pointer).
    void Remove(int32_t key, const T* pointer = nullptr) {
        for (int32_t i = 0; i < Count; ++i) {
            if (Items[i].Key == key && (pointer == nullptr || Items[i].Pointer == pointer)) {
                std::memmove(static_cast<void*>(Items + i), Items + i + 1,
                             sizeof(ItemType) * static_cast<size_t>(Count - i - 1));
                --Count;
                if (i < Sorted_Count) {
                    --Sorted_Count;
                }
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
        Sorted_Count = 0;
        Last_Hit = nullptr;
    }

    int32_t Get_Count() const { return Count; }

private:
    static constexpr int32_t MAX_SCANNED_TAIL = 16;

    // Stable, so that items of equal keys keep their order of adding.
    void Sort() {
        if (Sorted_Count == Count) {
            return;
        }
        const auto by_key = [](const ItemType& a, const ItemType& b) { return a.Key < b.Key; };
        std::stable_sort(Items + Sorted_Count, Items + Count, by_key);
        std::inplace_merge(Items, Items + Sorted_Count, Items + Count, by_key);
        Sorted_Count = Count;
        Last_Hit = nullptr;
    }

    ItemType* Items = nullptr;
    int32_t Count = 0;
    int32_t Capacity = 0;
    // Items [0, Sorted_Count) are in ascending key order; the rest are in order of adding.
    int32_t Sorted_Count = 0;
    ItemType* Last_Hit = nullptr;
};
