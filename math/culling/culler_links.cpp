/*
 * Gives the tree and grid link classes their own new and delete, backed by two static pools of raw
 * slots sized and aligned for each class; the count functions pass on each pool's free and total
 * counts.
 */
#include "math/culling/culler_links.h"

#include "foundation/containers/node_pool.h"

#include <cstdlib>

namespace {

template <typename Entry> struct alignas(Entry) EntryStorage {
    // Plain bytes of the entry's size and alignment; a constructor runs on a slot only through the
    // new expression.
    unsigned char Bytes[sizeof(Entry)];
};

// Blocks are freed at exit only when every entry has come back, so a culling system destroyed
// later by another static never touches freed memory.
template <typename Entry> struct LinkPool {
    constexpr LinkPool() = default;
    ~LinkPool() { Pool.Free_All_Blocks(); }
    NodePoolClass<EntryStorage<Entry>> Pool;
};

constinit LinkPool<TreeNodeEntryClass> Tree_Links;
constinit LinkPool<GridCellEntryClass> Grid_Links;

} // namespace

void* TreeNodeEntryClass::operator new(size_t size) noexcept {
    // A request of another size, as from a larger derived class, gets null, and a noexcept
    // operator new returning null makes the new expression yield null without constructing
    // anything.
    if (size != sizeof(TreeNodeEntryClass)) {
        return nullptr;
    }
    return Tree_Links.Pool.Allocate();
}

void TreeNodeEntryClass::operator delete(void* entry) {
    if (entry != nullptr) {
        Tree_Links.Pool.Release(static_cast<EntryStorage<TreeNodeEntryClass>*>(entry));
    }
}

int32_t TreeNodeEntryClass::Get_Pool_Free_Count() {
    return Tree_Links.Pool.Get_Free_Count();
}

int32_t TreeNodeEntryClass::Get_Pool_Total_Count() {
    return Tree_Links.Pool.Get_Total_Count();
}

void* GridCellEntryClass::operator new(size_t size) noexcept {
    if (size != sizeof(GridCellEntryClass)) {
        return nullptr;
    }
    return Grid_Links.Pool.Allocate();
}

void GridCellEntryClass::operator delete(void* entry) {
    if (entry != nullptr) {
        Grid_Links.Pool.Release(static_cast<EntryStorage<GridCellEntryClass>*>(entry));
    }
}

int32_t GridCellEntryClass::Get_Pool_Free_Count() {
    return Grid_Links.Pool.Get_Free_Count();
}

int32_t GridCellEntryClass::Get_Pool_Total_Count() {
    return Grid_Links.Pool.Get_Total_Count();
}
