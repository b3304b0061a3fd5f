/*
 * Translates Linux results into the Win32 conventions the file calls share: errno values become
 * Win32 error codes, names go through the path layer, and stat results become attributes and
 * FILETIMEs. Times pass through a count of 100-nanosecond ticks since 1601; negative counts clamp
 * to 0 and counts above INT64_MAX clamp to INT64_MAX. For ENOENT the code depends on a stat of the
 * name's folder, so callers pass the native path they used. Pattern_Matches gives the callers a
 * case-insensitive wildcard match built on crt::To_Lower.
 */
#include "win32/files/files_internal.h"

#include "win32/files/path.h"
#include "win32/runtime/crt.h"

#include <cerrno>

namespace win32::files {
namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t EPOCH_DIFFERENCE = 11644473600LL;
// FILETIME counts 100-nanosecond ticks, so one second is 10^7 ticks and a nanosecond value is
// divided by 100.
constexpr int64_t TICKS_PER_SECOND = 10000000LL;

// Splits ENOENT into a missing file and a missing path by checking the folder part: "a/b/c.txt"
// stats "a/b", "/x" stats "/", and a name without '/' counts as being in the current folder.
bool Folder_Exists(const std::string& native) {
    size_t slash = native.find_last_of('/');
    if (slash == std::string::npos) {
        return true; // the current folder
    }
    std::string folder = (slash == 0) ? "/" : native.substr(0, slash);
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

DWORD Error_From_Errno(int error, const std::string& native) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        // With the default empty `native` there is no '/', so a plain ENOENT becomes
        // ERROR_FILE_NOT_FOUND.
        return Folder_Exists(native) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EIO:
        return ERROR_GEN_FAILURE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

bool Resolve(LPCSTR name, std::string* native) {
    // A null name and a name the path layer refuses both report ERROR_PATH_NOT_FOUND; `native` is
    // written only on success.
    if (name == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    std::optional<std::string> resolved = Resolve_Path(name);
    if (!resolved) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    *native = *resolved;
    return true;
}

FILETIME File_Time_From_Unix(int64_t seconds, int64_t nanoseconds) {
    // Example: 1 second and 500 nanoseconds give (1 + 11644473600) * 10^7 + 5 = 116444736010000005
    // ticks; the nanosecond part is truncated toward zero, and times before 1601 clamp to 0.
    int64_t ticks = (seconds + EPOCH_DIFFERENCE) * TICKS_PER_SECOND + nanoseconds / 100;
    if (ticks < 0) {
        ticks = 0;
    }
    uint64_t value = static_cast<uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

void Unix_From_File_Time(const FILETIME& time, int64_t* seconds, int64_t* nanoseconds) {
    uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // FILETIME values above 2^63 are invalid on Windows too; clamp rather than overflow.
    if (ticks > static_cast<uint64_t>(INT64_MAX)) {
        ticks = static_cast<uint64_t>(INT64_MAX);
    }
    // Reverses File_Time_From_Unix: 116444736010000005 ticks split into 11644473601 whole seconds
    // and 5 ticks, giving 1 second and 500 nanoseconds.
    int64_t whole = static_cast<int64_t>(ticks / TICKS_PER_SECOND);
    *seconds = whole - EPOCH_DIFFERENCE;
    *nanoseconds = static_cast<int64_t>(ticks % TICKS_PER_SECOND) * 100;
}

DWORD Attributes_From_Stat(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
        // Folders report only the directory bit, never read-only, whatever their mode bits.
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    // Read-only only when no write bit is set for owner, group or others: mode 0444 is read-only,
    // 0644 is not.
    if ((info.st_mode & 0222) == 0) {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    return attributes;
}

void Times_From_Stat(const struct stat& info, FILETIME* creation, FILETIME* access,
                     FILETIME* write) {
    FILETIME modified = File_Time_From_Unix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    if (creation != nullptr) {
        // Linux keeps no creation time in stat; the last change of the inode is the nearest.
        FILETIME changed = File_Time_From_Unix(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
        // Compared as 64-bit tick counts so the earlier of change time and write time becomes the
        // creation time.
        uint64_t c = (uint64_t(changed.dwHighDateTime) << 32) | changed.dwLowDateTime;
        uint64_t m = (uint64_t(modified.dwHighDateTime) << 32) | modified.dwLowDateTime;
        *creation = (c < m) ? changed : modified;
    }
    if (access != nullptr) {
        *access = File_Time_From_Unix(info.st_atim.tv_sec, info.st_atim.tv_nsec);
    }
    if (write != nullptr) {
        *write = modified;
    }
}

bool Pattern_Matches(const char* pattern, const char* name) {
    // Iterative match with one backtrack point for the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            // Remembers the star and the name position it started at, so a later mismatch can
            // retry with the star taking one more character.
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' ||
                   (*pattern != '\0' && crt::To_Lower(*pattern) == crt::To_Lower(*name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            // Example: "a*c" against "abbc" fails 'c' against 'b' twice, each time letting the
            // star take one more character, until 'c' matches the last character.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "abc*" matches "abc".
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

} // namespace win32::files
