/*
 * Routes every list node through one file-local pool and arranges for the pool's blocks to be
 * freed at exit, which Free_All_Blocks skips while any node is still out.
 */
#include "foundation/containers/pointer_list.h"

#include <atomic>
#include <cstdlib>

namespace {

// constinit makes the pool ready before any dynamic initializer runs, so lists built by other
// statics can use it.
constinit NodePoolClass<ListNodeStruct> Pool;
std::atomic<bool> Exit_Registered{false};

void Free_At_Exit() {
    ListNodePoolClass::Free_All_Blocks();
}

// Start-up: the exit routine is registered before any list of this program is used.
const bool POOL_REGISTERED = (ListNodePoolClass::Init_Static(), true);

} // namespace

void ListNodePoolClass::Init_Static() {
    if (!Exit_Registered.exchange(true)) {
        std::atexit(Free_At_Exit);
    }
}

void ListNodePoolClass::Free_All_Blocks() {
    Pool.Free_All_Blocks();
}

ListNodeStruct* ListNodePoolClass::Allocate_Node() {
    return Pool.Allocate();
}

void ListNodePoolClass::Release_Node(ListNodeStruct* node) {
    Pool.Release(node);
}

int ListNodePoolClass::Get_Free_Count() {
    return Pool.Get_Free_Count();
}

int ListNodePoolClass::Get_Total_Count() {
    return Pool.Get_Total_Count();
}
