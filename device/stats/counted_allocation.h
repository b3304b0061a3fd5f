#pragma once
// Allocation through the small-block allocator with a count of calls; the engine reads and
// resets both counts once a frame.

#include <cstddef>

void* Counted_Allocate(size_t bytes);
// Null is passed on (and counted).
void Counted_Free(void* address);
void Reset_Counted_Allocations();
int Get_Counted_Allocations();
int Get_Counted_Frees();
