#pragma once
// The part of std::vector a loader's lists use, for plain elements: the first N live in the list
// itself, so a short list costs no allocation; past N the elements move to the heap, which at
// least doubles at each growth.

#include <cstddef>
#include <cstring>
#include <type_traits>

template <typename T, size_t N> class SmallVectorClass {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved with block copies");
    static_assert(N > 0);

public:
    SmallVectorClass() = default;
    SmallVectorClass(const SmallVectorClass&) = delete;
    SmallVectorClass& operator=(const SmallVectorClass&) = delete;
    ~SmallVectorClass() {
        if (Items != Inline) {
            delete[] Items;
        }
    }

    size_t size() const { return Count; }
    size_t capacity() const { return Capacity; }
    bool empty() const { return Count == 0; }
    T* data() { return Items; }
    const T* data() const { return Items; }
    T* begin() { return Items; }
    T* end() { return Items + Count; }
    const T* begin() const { return Items; }
    const T* end() const { return Items + Count; }
    T& operator[](size_t i) { return Items[i]; }
    const T& operator[](size_t i) const { return Items[i]; }

    void reserve(size_t capacity) {
        if (capacity <= Capacity) {
            return;
        }
        T* items = new T[capacity];
        std::memcpy(static_cast<void*>(items), Items, sizeof(T) * Count);
        if (Items != Inline) {
            delete[] Items;
        }
        Items = items;
        Capacity = capacity;
    }
    void push_back(const T& value) {
        if (Count == Capacity) {
            const T copy = value; // value may be one of the own elements
            reserve(2 * Capacity);
            Items[Count++] = copy;
            return;
        }
        Items[Count++] = value;
    }
    void clear() { Count = 0; }

private:
    T* Items = Inline;
    size_t Count = 0;
    size_t Capacity = N;
    T Inline[N];
};
