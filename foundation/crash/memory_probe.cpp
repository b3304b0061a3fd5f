/*
 * Looks at the process's own memory without faulting. Read copies through process_vm_readv on the
 * process's own pid, so an unreadable address makes the call fail instead of raising a signal.
 * Refresh_Code_Ranges parses /proc/self/maps into static arrays and keeps the executable ranges,
 * which Is_Code_Address searches; the ranges are loaded on first use if nothing has loaded them
 * yet. An atomic flag records whether a fault is being handled, for callers that must not allocate
 * at that time.
 */
#include "foundation/crash/memory_probe.h"

#include <atomic>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace memory_probe {
namespace {

// Atomic because it is set by the signal handler and read by the symbol lookup.
std::atomic<bool> InFault{false};

// The maps file is read into static storage: no allocation.
char MapsText[256 * 1024];

struct RangeStruct {
    uint64_t Start;
    uint64_t Stop;
};
// At most 1024 executable ranges are kept; parsing stops once the table is full.
constexpr int MAX_CODE_RANGES = 1024;
RangeStruct CodeRanges[MAX_CODE_RANGES];
int CodeRangeCount = 0;
bool CodeRangesLoaded = false;

// Accepts lowercase hex digits only, as /proc/self/maps writes them. It stops at the first other
// character and leaves the cursor there: "7f00-7f10" yields 0x7f00, with the cursor on '-'.
uint64_t Parse_Hex(const char*& cursor, const char* end) {
    uint64_t value = 0;
    while (cursor < end) {
        const char c = *cursor;
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            break;
        }
        value = value << 4 | static_cast<uint64_t>(digit);
        ++cursor;
    }
    return value;
}

} // namespace

// Returns true only when every byte was copied; a partial copy counts as failure, and a size of 0
// succeeds without a system call.
bool Read(uint64_t address, void* out, size_t size) {
    if (size == 0) {
        return true;
    }
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    // Makes the raw system call, with one local and one remote segment and no flags.
    const ssize_t copied = syscall(SYS_process_vm_readv, getpid(), &local, 1UL, &remote, 1UL, 0UL);
    return copied == static_cast<ssize_t>(size);
}

void Refresh_Code_Ranges() {
    CodeRangeCount = 0;
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    size_t length = 0;
    for (;;) {
        // Leaves one byte of the buffer unused, so the read never fills it completely.
        const ssize_t got = read(fd, MapsText + length, sizeof(MapsText) - 1 - length);
        if (got <= 0) {
            break;
        }
        length += static_cast<size_t>(got);
        if (length >= sizeof(MapsText) - 1) {
            break;
        }
    }
    close(fd);
    // Lines: "start-end perms offset dev inode path".
    const char* cursor = MapsText;
    const char* end = MapsText + length;
    while (cursor < end && CodeRangeCount < MAX_CODE_RANGES) {
        const uint64_t start = Parse_Hex(cursor, end);
        if (cursor < end && *cursor == '-') {
            ++cursor;
        }
        const uint64_t stop = Parse_Hex(cursor, end);
        // After the end address the cursor rests on the space before the permissions, so cursor[3]
        // is the execute flag. For " r-xp", cursor[1] is 'r', cursor[2] is '-' and cursor[3] is
        // 'x'.
        if (cursor + 3 < end && cursor[3] == 'x') {
            CodeRanges[CodeRangeCount++] = {start, stop};
        }
        while (cursor < end && *cursor != '\n') {
            ++cursor;
        }
        // Steps past the newline to the start of the next line.
        ++cursor;
    }
    // Not reached when open fails; the table then stays unloaded, and the next Is_Code_Address
    // tries again.
    CodeRangesLoaded = true;
}

bool Is_Code_Address(uint64_t address) {
    if (!CodeRangesLoaded) {
        Refresh_Code_Ranges();
    }
    for (int i = 0; i < CodeRangeCount; ++i) {
        // Ranges are half-open: Stop itself is outside the mapping.
        if (address >= CodeRanges[i].Start && address < CodeRanges[i].Stop) {
            return true;
        }
    }
    return false;
}

void Set_In_Fault(bool in_fault) {
    InFault.store(in_fault);
}
bool Is_In_Fault() {
    return InFault.load();
}

} // namespace memory_probe
