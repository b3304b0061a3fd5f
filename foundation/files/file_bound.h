#pragma once
// Readers that take a whole file into memory hold it to a bound that suits their kind, and refuse
// a larger file from its size, before a byte of it is read. A Win32 file keeps the size it
// reported as its window, so later reads stop there even should the file grow.

#include "foundation/files/file.h"

#include <cstdint>

// True when the file's size is at most max_bytes. Otherwise a line on the debugger output names
// the reader and the file, and the result is false.
bool Whole_File_Fits(FileClass& file, uint64_t max_bytes, const char* reader);
