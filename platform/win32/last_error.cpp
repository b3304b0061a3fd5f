/*
 * Each thread keeps its own last error code, starting at zero.
 */
#include "win32/types.h"

namespace {
thread_local DWORD last_error = 0;
}

DWORD GetLastError() {
    return last_error;
}
void SetLastError(DWORD code) {
    last_error = code;
}
