#pragma once
// The delayed-release service: reference-counted objects handed over are released (count - 1)
// on a thread of its own no sooner than their delay after the hand-over, so that an object the
// sound system may still be reading is not destroyed at once. Once stopped, the service releases
// at once for the rest of the process.

#include <cstdint>

class RefCountedClass;

// Queues the object for release after delay_ms (every caller passes 2000); null is allowed.
void Release_Later(RefCountedClass* object, uint32_t delay_ms);
void Start_Release_Thread();
// Wakes the thread and waits up to wait_ms for it to release what is left and end.
void Stop_Release_Thread(uint32_t wait_ms);
// Stops the service and releases every queued object now.
void Release_All_Now();

namespace delayed_release {

// Runs one pass of the service on the calling thread: releases every object that is due at the
// millisecond clock (skipped while the sound system's own thread is running). Returns the number
// released.
int Run_One_Pass();
// Objects waiting.
int Queued_Count();
bool Is_Stopped();
bool Is_Thread_Running();
// For tests: back to the idle state (stops a running thread, releases what is queued).
void Reset_For_Test();

} // namespace delayed_release
