#pragma once
// Test seam of the COM stand-in: counts of what was asked and one call to forget every
// registration, module and count.

namespace ComTestControl {

struct CountsStruct {
    int Initializes = 0;
    int Uninitializes = 0;
    int Creations = 0; // CoCreateInstance calls, whatever their result
    int LiveStrings = 0;
};

CountsStruct Get_Counts();
// Revokes every class object, removes every module, zeroes the counts and the calling thread's
// initialisation.
void Reset();

} // namespace ComTestControl
