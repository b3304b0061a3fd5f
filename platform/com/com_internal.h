#pragma once
// Counters shared by the stand-in's files.

#include "com/com_test_control.h"

#include <atomic>

namespace ComInternal {

struct CountersStruct {
    std::atomic<int> Initializes{0};
    std::atomic<int> Uninitializes{0};
    std::atomic<int> Creations{0};
    std::atomic<int> LiveStrings{0};
};

CountersStruct& Counters();
void Reset_Registry();
void Reset_Modules();
void Reset_Thread();

} // namespace ComInternal
