#pragma once
// Helpers shared by the box-tree sources: a walk stack that lives on the call stack until the tree
// is deep, and box unions through corners.

#include "math/shapes/boxes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace BoxTreeWalk {

template <typename T, int INLINE_ITEMS = 64> class StackClass {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    StackClass() : Items(Inline), Capacity(INLINE_ITEMS), Count(0) {}
    ~StackClass() {
        if (Items != Inline) {
            std::free(Items);
        }
    }
    StackClass(const StackClass&) = delete;
    StackClass& operator=(const StackClass&) = delete;

    // False when the stack could not grow (the item is dropped).
    bool Push(const T& item) {
        if (Count == Capacity && !Grow()) {
            return false;
        }
        Items[Count++] = item;
        return true;
    }
    T Pop() { return Items[--Count]; }
    bool Is_Empty() const { return Count == 0; }

private:
    bool Grow() {
        const int capacity = Capacity * 2;
        T* items = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(capacity)));
        if (items == nullptr) {
            return false;
        }
        std::memcpy(static_cast<void*>(items), Items, sizeof(T) * static_cast<size_t>(Count));
        if (Items != Inline) {
            std::free(Items);
        }
        Items = items;
        Capacity = capacity;
        return true;
    }

    T Inline[INLINE_ITEMS];
    T* Items;
    int Capacity;
    int Count;
};

// Centre and half sizes of the corners min .. max; the half sizes are raised by the last bits
// that rounding took off, so that the box still holds both corners.
inline CenterBoxClass Box_From_Corners(const Float3Class& min, const Float3Class& max) {
    CenterBoxClass box;
    for (int k = 0; k < 3; ++k) {
        box.Center[k] = (min[k] + max[k]) * 0.5f;
        box.Extent[k] = (max[k] - min[k]) * 0.5f;
        for (int i = 0; i < 4 && (box.Center[k] - box.Extent[k] > min[k] ||
                                  box.Center[k] + box.Extent[k] < max[k]);
             ++i) {
            box.Extent[k] = std::nextafter(box.Extent[k], HUGE_VALF);
        }
    }
    return box;
}

inline void Add_Box(CornerBoxClass& bounds, const CenterBoxClass& box) {
    bounds.Add_Point(box.Center - box.Extent);
    bounds.Add_Point(box.Center + box.Extent);
}

inline bool Is_Point_Box(const CenterBoxClass& box) {
    return box.Extent.x == 0.0f && box.Extent.y == 0.0f && box.Extent.z == 0.0f;
}

} // namespace BoxTreeWalk
