#pragma once
// Reading a whole file into memory, held to a bound that suits the reader: a larger file is
// refused from its size before a byte is read, and a line on the debugger output says so. A
// writer of such a file keeps the same bound (size_bound.h) and says so when it refuses.

#include "win32/files/size_bound.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace win32 {

// The whole file open at fd, from where it stands, into bytes. Returns 0 or an errno value;
// EFBIG, with bytes empty, for a file larger than max_bytes, seen from its size before a byte is
// read (or from the bytes should it grow meanwhile).
int Read_Bounded(int fd, uint64_t max_bytes, std::string& bytes);

// Sizes for messages: "64 MiB", "16 KiB" or "100 bytes".
std::string Describe_Size(uint64_t bytes);

// An errno value for messages: "No space left on device".
std::string Describe_Errno(int error);

// Tells the debugger output that a reader refused a file larger than its bound:
// "<reader> - "<name>" is larger than <bound>; not read".
void Report_Too_Large(const char* reader, std::string_view name, uint64_t max_bytes);

// Tells the debugger output that a writer refused to make a file larger than its bound:
// "<writer> - "<name>" would be larger than <bound>; <outcome>".
void Report_Too_Large_To_Write(const char* writer, std::string_view name, uint64_t max_bytes,
                               std::string_view outcome);

// True when a file of size bytes keeps the bound. Otherwise the writer's refusal goes to the
// debugger output ("... would be larger than <bound>; not written; the file is left as it was")
// and the result is false.
bool Write_Fits(const SizeBound& bound, uint64_t size, const char* writer, std::string_view name);

// Tells the debugger output that a writer could not write a file:
// "<writer> - "<name>" could not be written (<reason>); <outcome>".
void Report_Not_Written(const char* writer, std::string_view name, std::string_view reason,
                        std::string_view outcome);

// Tells the debugger output that a reader could not read a file:
// "<reader> - "<name>" could not be read (<reason>); <outcome>".
void Report_Not_Read(const char* reader, std::string_view name, std::string_view reason,
                     std::string_view outcome);

} // namespace win32
