#pragma once
// Shared helpers of the file calls (not for use outside win32/files).

#include "win32/files/files.h"

#include <string>
#include <sys/stat.h>

namespace win32::files {

// More Win32 codes the file calls report.
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_DIRECTORY = 267;

// An open file behind a HANDLE.
struct OpenFile {
    int fd = -1;
    DWORD access = 0;
};

// The Win32 code for an errno value. For "not found" results the code depends on whether the
// folder of `native` exists (2 when it does, 3 when it does not).
DWORD Error_From_Errno(int error, const std::string& native = std::string());

// Resolves a name through the path layer; on refusal sets ERROR_PATH_NOT_FOUND and returns false.
bool Resolve(LPCSTR name, std::string* native);

// FILETIME <-> seconds and nanoseconds since 1970-01-01 UTC.
FILETIME File_Time_From_Unix(int64_t seconds, int64_t nanoseconds);
void Unix_From_File_Time(const FILETIME& time, int64_t* seconds, int64_t* nanoseconds);

// Attributes, times and size of a stat result.
DWORD Attributes_From_Stat(const struct stat& info);
void Times_From_Stat(const struct stat& info, FILETIME* creation, FILETIME* access,
                     FILETIME* write);

// ASCII case-insensitive wildcard match with * and ?.
bool Pattern_Matches(const char* pattern, const char* name);

} // namespace win32::files
