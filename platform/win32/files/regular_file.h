#pragma once
// Files opened by name are regular files. A FIFO, a device or a socket in their place is refused
// as a missing file (ENOENT), with a line on the debugger output naming it, and never holds the
// open up: it is not opened when stat sees it, and the open itself is non-blocking until the
// descriptor is known to be a regular file. A folder is refused with EISDIR, without a line.
// (The platform's reads of machine descriptions below /sys and /proc keep their own rules.)

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

namespace win32 {

// What a file mode names, for messages: "a folder", "a FIFO", "a socket", "a device" or
// "something else".
const char* Kind_Of(mode_t mode);

// open(native, flags | O_CLOEXEC | O_NOCTTY, mode) for a regular file; -1 with errno otherwise.
int Open_Regular_File(const std::string& native, int flags, mode_t mode = 0);

// For a stream read a piece at a time, never whole: no bound on the size.
inline constexpr uint64_t NO_SIZE_BOUND = UINT64_MAX;

// The regular file at a Windows-style name (through the path layer) open for reading, or null.
// A file larger than max_bytes is refused (EFBIG) with a line naming it.
FILE* Open_Regular_Stream(const char* name, uint64_t max_bytes = NO_SIZE_BOUND);

// The whole regular file at a Windows-style name (through the path layer) into bytes; false with
// errno when it cannot be opened or read, or is larger than max_bytes (EFBIG, nothing read; a line
// names the file and `reader`, the call the program made).
bool Read_Regular_File(const char* name, std::string& bytes, uint64_t max_bytes,
                       const char* reader);

} // namespace win32
