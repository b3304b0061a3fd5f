/*
 * Reports the shared counters and resets all COM state for tests.
 */
#include "com/com_test_control.h"

#include "com/com_internal.h"

namespace ComTestControl {

CountsStruct Get_Counts() {
    const ComInternal::CountersStruct& counters = ComInternal::Counters();
    return {counters.Initializes.load(), counters.Uninitializes.load(), counters.Creations.load(),
            counters.LiveStrings.load()};
}

void Reset() {
    // The registry goes first, then modules and the thread count; the counters are zeroed last.
    ComInternal::Reset_Registry();
    ComInternal::Reset_Modules();
    ComInternal::Reset_Thread();
    ComInternal::CountersStruct& counters = ComInternal::Counters();
    counters.Initializes = 0;
    counters.Uninitializes = 0;
    counters.Creations = 0;
    counters.LiveStrings = 0;
}

} // namespace ComTestControl
