/*
 * Checks the Windows file calls of the file layer against the results and last-error codes a
 * Windows program expects, using real files in a fresh TempDir for each test. Most tests are
 * tables of rows, and each row runs under SCOPED_TRACE so a failure names its row. Names are given
 * Windows style, with backslashes and mixed case, and the calls must find a file whatever case it
 * is stored in. Handles from CreateFileA and CreateEventA are closed with CloseHandle, and find
 * handles with FindClose. File calls on a closed handle must fail with ERROR_INVALID_HANDLE.
 */
#include "support/temp_dir.h"
#include "win32/files/files.h"
#include "win32/threads/threads.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <vector>

namespace {

using vn::test::TempDir;

// Reads from the current position to the end in 64-byte blocks. The loop stops when ReadFile fails
// or reports zero bytes, which is how the end of the file shows. A failing read therefore returns
// whatever was read before it.
std::string Read_All(HANDLE file) {
    std::string text;
    char block[64];
    DWORD got = 0;
    while (ReadFile(file, block, sizeof(block), &got, nullptr) && got > 0) {
        text.append(block, got);
    }
    return text;
}

// One expected outcome of CreateFileA for a disposition, with or without an existing file that
// holds "old". last_error is checked after a success as well, because some dispositions report
// ERROR_ALREADY_EXISTS while still opening the file.
struct DispositionRow {
    DWORD disposition;
    bool exists_before;
    bool opens;
    DWORD last_error;
    const char* content_after; // nullptr: no file afterwards
};

// CREATE_ALWAYS on an existing file opens it, truncates "old" to empty and sets
// ERROR_ALREADY_EXISTS. OPEN_ALWAYS sets the same code but keeps the content. A disposition of 0
// is refused and leaves the file as it was.
TEST(CreateFileA_Semantics, DispositionsAsWindows) {
    const DispositionRow rows[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
        {0, true, false, ERROR_INVALID_PARAMETER, "old"},
    };
    for (const DispositionRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "disposition " << row.disposition << " exists " << row.exists_before);
        // A fresh folder for each row, so a row starts with the file present only when
        // exists_before says so.
        TempDir dir;
        std::string name = dir.File("File.Bin");
        if (row.exists_before) {
            dir.Write("File.Bin", "old");
        }
        // A value that no row expects, so a call that succeeds without setting the last error to
        // ERROR_SUCCESS is caught.
        SetLastError(12345);
        HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  row.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(row.opens, file != INVALID_HANDLE_VALUE);
        EXPECT_EQ(static_cast<DWORD>(row.last_error), GetLastError());
        if (file != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(file));
        }
        // A null content_after means the failed open must not have made the file.
        // GetFileAttributesA shows a missing name as INVALID_FILE_ATTRIBUTES.
        if (row.content_after == nullptr) {
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(name.c_str()));
        } else {
            EXPECT_EQ(row.content_after, TempDir::Read(name));
        }
    }
}

// Each failure maps to a distinct Windows code. A missing file is ERROR_FILE_NOT_FOUND, but a
// missing folder on the way is ERROR_PATH_NOT_FOUND, even when creating. A file used as a folder
// (FILE.TXT\x) is also path-not-found, and a folder opened as a file is ERROR_ACCESS_DENIED. Drive
// letters, server shares and the empty name are refused as path-not-found.
TEST(CreateFileA_Semantics, FailuresGiveWindowsErrorCodes) {
    TempDir dir;
    dir.Write("Folder/file.txt", "x");
    struct Row {
        std::string name;
        DWORD access;
        DWORD disposition;
        DWORD error;
    };
    const Row rows[] = {
        {dir.File("missing.txt"), GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {dir.File("NoFolder\\file.txt"), GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {dir.File("NoFolder\\file.txt"), GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {dir.File("folder\\FILE.TXT\\x"), GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {dir.File("Folder"), GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {dir.File("Folder"), GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        {"C:\\autoexec.bat", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"\\\\server\\share\\a", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HANDLE file = CreateFileA(row.name.c_str(), row.access, 0, nullptr, row.disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(INVALID_HANDLE_VALUE, file);
        EXPECT_EQ(row.error, GetLastError());
    }
}

TEST(CreateFileA_Semantics, ReadOnlyFileRefusesWriteAccess) {
    // Root passes permission checks whatever the mode, so the 0444 file would open for writing and
    // the test would prove nothing.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root ignores file modes";
    }
    TempDir dir;
    std::string name = dir.Write("locked.txt", "x");
    chmod(name.c_str(), 0444);
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(INVALID_HANDLE_VALUE, file);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
}

TEST(CreateFileA_Semantics, NamesMatchWithoutCaseAndHandlesCloseOnExec) {
    TempDir dir;
    dir.Write("Data/Sound.INI", "ini");
    // The file is stored as Data/Sound.INI and opened as DATA\sound.ini, so both components must
    // match without case.
    std::string name = dir.Path() + "\\DATA\\sound.ini";
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_EQ("ini", Read_All(file));
    // Get_File_Descriptor exposes the descriptor behind the handle. FD_CLOEXEC on it keeps the
    // file from being inherited by programs started later through exec.
    int fd = Get_File_Descriptor(file);
    ASSERT_GE(fd, 0);
    EXPECT_NE(0, fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_TRUE(CloseHandle(file));
    // After CloseHandle the handle no longer maps to any descriptor, and closing it again reports
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(-1, Get_File_Descriptor(file));
    EXPECT_FALSE(CloseHandle(file)); // closed twice
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

// Access is what was requested at open, not what the file's mode allows. The file is writable, yet
// a GENERIC_READ handle refuses WriteFile. On failure the byte count is still set to 0, and it
// starts at 99 to show that.
TEST(CreateFileA_Semantics, AccessIsCheckedPerHandle) {
    TempDir dir;
    std::string name = dir.Write("a.txt", "abc");
    HANDLE reader = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD count = 99;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ(0u, count);
    CloseHandle(reader);
    HANDLE writer = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char byte;
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &count, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    CloseHandle(writer);
}

// Reaching the end is not an error. The first read returns all 5 bytes and the next succeeds with
// 0, which is the condition Read_All stops on. Reads do not change GetFileSize, and after
// CloseHandle it returns INVALID_FILE_SIZE.
TEST(FileHandleCalls, ReadReturnsTrueWithZeroBytesAtTheEnd) {
    TempDir dir;
    std::string name = dir.Write("five.bin", "12345");
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char buffer[16];
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, buffer, 16, &got, nullptr));
    EXPECT_EQ(5u, got);
    EXPECT_TRUE(ReadFile(file, buffer, 16, &got, nullptr));
    EXPECT_EQ(0u, got);
    EXPECT_EQ(5u, GetFileSize(file, nullptr));
    CloseHandle(file);
    EXPECT_FALSE(ReadFile(file, buffer, 1, &got, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_EQ(INVALID_FILE_SIZE, GetFileSize(file, nullptr));
}

TEST(FileHandleCalls, SetFilePointerPositionsAndFailures) {
    TempDir dir;
    std::string name = dir.Write("ten.bin", "0123456789");
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    struct Row {
        LONG distance;
        DWORD method;
        DWORD result;
        DWORD error; // checked when the result is INVALID_SET_FILE_POINTER
    };
    // The rows run in order on one handle, so each position depends on the one before: 4, then
    // 4+3=7, 7-2=5, 10-3=7 and 10+5=15. The failing -1 from the start leaves the position at 15,
    // which the next row confirms. -16 from 15 and -11 from the end of 10 would both be negative,
    // and method 7 is none of the three methods. The last row leaves the position at 2.
    const Row rows[] = {
        {4, FILE_BEGIN, 4, 0},
        {3, FILE_CURRENT, 7, 0},
        {-2, FILE_CURRENT, 5, 0},
        {-3, FILE_END, 7, 0},
        {5, FILE_END, 15, 0},                                            // past the end is allowed
        {-1, FILE_BEGIN, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK}, // position unchanged
        {0, FILE_CURRENT, 15, 0},
        {-16, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
        {-11, FILE_END, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
        {0, 7, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
        {2, FILE_BEGIN, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.distance << " from " << row.method);
        EXPECT_EQ(row.result, SetFilePointer(file, row.distance, nullptr, row.method));
        // error is 0 in the rows that succeed, so it is compared only on the failing rows.
        if (row.result == INVALID_SET_FILE_POINTER) {
            EXPECT_EQ(row.error, GetLastError());
        }
    }
    char byte = 0;
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, &byte, 1, &got, nullptr));
    EXPECT_EQ('2', byte);
    // A write past the end fills the gap with zeros.
    SetFilePointer(file, 12, nullptr, FILE_BEGIN);
    DWORD put = 0;
    EXPECT_TRUE(WriteFile(file, "Z", 1, &put, nullptr));
    EXPECT_EQ(13u, GetFileSize(file, nullptr));
    CloseHandle(file);
    EXPECT_EQ(std::string("0123456789\0\0Z", 13), TempDir::Read(name));
    EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(file, 0, nullptr, FILE_BEGIN));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

// Move and delete match names without case: To.txt is reached as TO.TXT and as to.TXT. MoveFileA
// refuses an existing target with ERROR_ALREADY_EXISTS and leaves both files as they were.
TEST(FileNameCalls, MoveFailsWhenTheTargetExists) {
    TempDir dir;
    std::string from = dir.Write("from.txt", "from");
    std::string to = dir.Write("To.txt", "to");
    EXPECT_FALSE(MoveFileA(from.c_str(), dir.File("TO.TXT").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_EQ("from", TempDir::Read(from));
    EXPECT_EQ("to", TempDir::Read(to));
    EXPECT_TRUE(DeleteFileA(dir.File("to.TXT").c_str()));
    EXPECT_TRUE(MoveFileA(dir.File("FROM.txt").c_str(), to.c_str()));
    EXPECT_EQ("from", TempDir::Read(to));
    // After the successful move the old name is gone, so moving or deleting it gives
    // ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(MoveFileA(from.c_str(), dir.File("x").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_FALSE(DeleteFileA(from.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST(FileNameCalls, MoveWithReplaceSwapsTheTargetAtomically) {
    TempDir dir;
    std::string from = dir.Write("new.dat", "new");
    std::string to = dir.Write("Archive.mix", "old");
    // With MOVEFILE_REPLACE_EXISTING, the target is replaced even when named in different case,
    // and the source name disappears.
    EXPECT_TRUE(
        MoveFileExA(from.c_str(), dir.File("ARCHIVE.MIX").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ("new", TempDir::Read(to));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(from.c_str()));
    // Without the flag it is MoveFileA; a folder is never replaced.
    dir.Write("other.dat", "other");
    EXPECT_FALSE(MoveFileExA(dir.File("other.dat").c_str(), to.c_str(), 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_TRUE(CreateDirectoryA(dir.File("folder").c_str(), nullptr));
    EXPECT_FALSE(MoveFileExA(dir.File("other.dat").c_str(), dir.File("folder").c_str(),
                             MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ("other", TempDir::Read(dir.File("other.dat")));
}

// Attributes are compared as exact values. A folder must report FILE_ATTRIBUTE_DIRECTORY alone and
// a file FILE_ATTRIBUTE_ARCHIVE alone, so any extra bit fails the check.
TEST(FileNameCalls, FoldersAttributesAndCopies) {
    TempDir dir;
    std::string folder = dir.File("Sub");
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(dir.File("SUB").c_str(), nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesA(dir.File("sub").c_str()));
    dir.Write("Sub/a.txt", "copy me");
    // A folder that holds a file cannot be removed. DeleteFileA on a folder gives
    // ERROR_ACCESS_DENIED rather than not-found.
    EXPECT_FALSE(RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), GetLastError());
    EXPECT_EQ(FILE_ATTRIBUTE_ARCHIVE, GetFileAttributesA(dir.File("sub\\A.TXT").c_str()));
    EXPECT_FALSE(DeleteFileA(folder.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());

    // With TRUE as the last argument CopyFileA refuses an existing target, so the second copy
    // fails with ERROR_FILE_EXISTS.
    EXPECT_TRUE(CopyFileA(dir.File("SUB\\a.txt").c_str(), dir.File("b.txt").c_str(), TRUE));
    EXPECT_EQ("copy me", TempDir::Read(dir.File("b.txt")));
    EXPECT_FALSE(CopyFileA(dir.File("SUB\\a.txt").c_str(), dir.File("b.txt").c_str(), TRUE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), GetLastError());
    EXPECT_TRUE(DeleteFileA(dir.File("sub\\a.txt").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(dir.File("SUB").c_str()));
    // Once the folder is removed, its attributes read as missing and the last error is
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST(FileNameCalls, TempFileNamesAndModuleName) {
    TempDir dir;
    char name[MAX_PATH];
    // The prefix ovmix is cut to its first three characters and the number is written in
    // upper-case hex, so number 0x1A2 would give /ovm1A2.tmp in the folder. With unique 0 the call
    // creates the file, empty, and a second call picks another number.
    UINT number = GetTempFileNameA(dir.Path().c_str(), "ovmix", 0, name);
    ASSERT_NE(0u, number);
    char expected[32];
    snprintf(expected, sizeof(expected), "/ovm%X.tmp", number);
    EXPECT_EQ(dir.Path() + expected, std::string(name));
    EXPECT_EQ("", TempDir::Read(name)); // created, empty
    UINT second = GetTempFileNameA(dir.Path().c_str(), "ovmix", 0, name);
    EXPECT_NE(number, second);

    EXPECT_EQ(0x1234u, GetTempFileNameA("x\\", "ab", 0x51234, name));
    EXPECT_STREQ("x\\ab1234.tmp", name); // a given number creates nothing
    EXPECT_EQ(0u, GetTempFileNameA(dir.File("missing").c_str(), "a", 0, name));

    char module[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_NE(std::string::npos, std::string(module).find("files_calls_test"));
    char small[4];
    // When the buffer is too small, the name is cut to size-1 characters plus the terminator. The
    // return value is then the buffer size, 4, not the length written.
    EXPECT_EQ(4u, GetModuleFileNameA(nullptr, small, 4));
    EXPECT_EQ(3u, strlen(small));
}

// Collects every name that FindFirstFileA and FindNextFileA give for pattern, in the order they
// give them. When error is given, it receives GetLastError from the call that stopped the listing.
// That is the first call when nothing matched, or else the FindNextFileA that ended the loop,
// expected to give ERROR_NO_MORE_FILES.
std::vector<std::string> List(const std::string& pattern, DWORD* error = nullptr) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        if (error != nullptr) {
            *error = GetLastError();
        }
        return names;
    }
    do {
        names.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    if (error != nullptr) {
        *error = GetLastError();
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(FindClose(find));
    return names;
}

TEST(FindFiles, ListsDotEntriesThenSortedMatches) {
    TempDir dir;
    dir.Write("Mix/b.MIX", "12");
    dir.Write("Mix/a.mix", "1");
    dir.Write("Mix/C.txt", "");
    dir.Write("Mix/readme", "");
    dir.Write("Mix/Sub/x", "");
    using Names = std::vector<std::string>;
    struct Row {
        const char* pattern;
        Names names;
    };
    // Only the patterns that match them (* and *.*) list . and .. first. The other names come
    // sorted without case, so C.txt falls between b.MIX and readme and Sub comes last. *.* also
    // matches names without a dot, such as readme and Sub, and ?.M* matches both .mix files
    // whatever their case.
    const Row rows[] = {
        {"\\MIX\\*.*", Names{".", "..", "a.mix", "b.MIX", "C.txt", "readme", "Sub"}},
        {"\\mix\\*", Names{".", "..", "a.mix", "b.MIX", "C.txt", "readme", "Sub"}},
        {"\\mix\\*.mix", Names{"a.mix", "b.MIX"}},
        {"\\mix\\?.M*", Names{"a.mix", "b.MIX"}},
        {"\\mix\\README", Names{"readme"}},
        {"\\mix\\*e*", Names{"readme"}},
        {"\\mix\\s*", Names{"Sub"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        DWORD error = 0;
        EXPECT_EQ(row.names, List(dir.Path() + row.pattern, &error));
        EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), error);
    }

    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((dir.Path() + "\\mix\\*.mix").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    // Sizes 1 and 2 show that the find data belongs to a.mix and then b.MIX, in sorted order.
    // After FindClose the handle can no longer be used.
    EXPECT_EQ(1u, data.nFileSizeLow);
    EXPECT_EQ(FILE_ATTRIBUTE_ARCHIVE, data.dwFileAttributes);
    EXPECT_TRUE(FindNextFileA(find, &data));
    EXPECT_EQ(2u, data.nFileSizeLow);
    EXPECT_TRUE(FindClose(find));
    EXPECT_FALSE(FindNextFileA(find, &data));

    DWORD error = 0;
    // A pattern that matches nothing in an existing folder gives ERROR_FILE_NOT_FOUND. One whose
    // folder is missing gives ERROR_PATH_NOT_FOUND.
    EXPECT_TRUE(List(dir.Path() + "\\mix\\*.wav", &error).empty());
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), error);
    EXPECT_TRUE(List(dir.Path() + "\\none\\*.*", &error).empty());
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), error);
}

TEST(DosTimes, RoundTripsAndLimits) {
    // A DOS date packs year-1980 in bits 9-15, the month in bits 5-8 and the day in bits 0-4. A
    // DOS time packs the hour in bits 11-15, the minute in bits 5-10 and seconds/2 in bits 0-4, so
    // the field value 29 means 58 seconds.
    struct Row {
        WORD date;
        WORD time;
    };
    const Row rows[] = {
        {(0 << 9) | (1 << 5) | 1, 0},                               // 1980-01-01 00:00:00
        {(20 << 9) | (2 << 5) | 29, (23 << 11) | (59 << 5) | 29},   // 2000-02-29 23:59:58
        {(44 << 9) | (6 << 5) | 15, (12 << 11) | (34 << 5) | 28},   // 2024-06-15 12:34:56
        {(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29}, // 2107-12-31 23:59:58
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.date << " " << row.time);
        FILETIME time;
        // Each packed value goes to a FILETIME and back unchanged, including the first and last
        // dates the format can hold.
        ASSERT_TRUE(DosDateTimeToFileTime(row.date, row.time, &time));
        WORD date = 0;
        WORD clock = 0;
        ASSERT_TRUE(FileTimeToDosDateTime(&time, &date, &clock));
        EXPECT_EQ(row.date, date);
        EXPECT_EQ(row.time, clock);
    }

    // 1980-01-01 is 2524 days after 1973-01-01...; check one absolute value: 1980-01-01 UTC.
    FILETIME start;
    ASSERT_TRUE(DosDateTimeToFileTime((1 << 5) | 1, 0, &start));
    // FILETIME counts 100 ns ticks from 1601. 11644473600 is the number of seconds from 1601 to
    // 1970, and 315532800 those from 1970 to 1980, so the product is the tick count of 1980-01-01
    // 00:00:00 UTC.
    uint64_t ticks = (uint64_t(start.dwHighDateTime) << 32) | start.dwLowDateTime;
    EXPECT_EQ((315532800ull + 11644473600ull) * 10000000ull, ticks);

    // One tick before 1980 and the first second of 2108 fail.
    uint64_t before = ticks - 1;
    FILETIME early{DWORD(before), DWORD(before >> 32)};
    WORD date;
    WORD clock;
    EXPECT_FALSE(FileTimeToDosDateTime(&early, &date, &clock));
    // 4354819200 is 2108-01-01 in seconds since 1970. That is just past the last year the 7-bit
    // year field reaches, 1980+127=2107.
    uint64_t year_2108 = (4354819200ull + 11644473600ull) * 10000000ull;
    FILETIME late{DWORD(year_2108), DWORD(year_2108 >> 32)};
    EXPECT_FALSE(FileTimeToDosDateTime(&late, &date, &clock));
    uint64_t last = year_2108 - 1;
    FILETIME last_time{DWORD(last), DWORD(last >> 32)};
    EXPECT_TRUE(FileTimeToDosDateTime(&last_time, &date, &clock));
    EXPECT_EQ(WORD((127 << 9) | (12 << 5) | 31), date);
    EXPECT_EQ(WORD((23 << 11) | (59 << 5) | 29), clock); // 59 s truncates to 58

    // Fields out of range fail.
    const Row bad[] = {{(0 << 5) | 1, 0},       {(13 << 5) | 1, 0},
                       {(1 << 5) | 0, 0},       {(19 << 9) | (2 << 5) | 29, 0},
                       {(2 << 5) | 30, 0},      {(1 << 5) | 1, 24 << 11},
                       {(1 << 5) | 1, 60 << 5}, {(1 << 5) | 1, 30}};
    // Each bad row breaks one field: month 0, month 13, day 0, 29 February 1999 (not a leap year),
    // 30 February 1980, hour 24, minute 60, and a seconds field of 30, which would be 60 seconds.
    for (const Row& row : bad) {
        SCOPED_TRACE(testing::Message() << row.date << " " << row.time);
        FILETIME time;
        EXPECT_FALSE(DosDateTimeToFileTime(row.date, row.time, &time));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    }
}

// The stamp packs 2010-07-04 10:20:30. SetFileTime is refused on a GENERIC_READ handle with
// ERROR_ACCESS_DENIED. On a writing handle, the last write time it sets reads back unchanged
// through GetFileInformationByHandle, and the size stays 1.
TEST(DosTimes, SetFileTimeNeedsWriteAccessAndSetsTheWriteTime) {
    TempDir dir;
    std::string name = dir.Write("stamp.txt", "x");
    FILETIME stamp;
    ASSERT_TRUE(
        DosDateTimeToFileTime((30 << 9) | (7 << 5) | 4, (10 << 11) | (20 << 5) | 15, &stamp));
    HANDLE reader = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(SetFileTime(reader, nullptr, &stamp, &stamp));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    CloseHandle(reader);

    HANDLE writer = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_TRUE(SetFileTime(writer, nullptr, &stamp, &stamp));
    BY_HANDLE_FILE_INFORMATION info;
    ASSERT_TRUE(GetFileInformationByHandle(writer, &info));
    EXPECT_EQ(stamp.dwLowDateTime, info.ftLastWriteTime.dwLowDateTime);
    EXPECT_EQ(stamp.dwHighDateTime, info.ftLastWriteTime.dwHighDateTime);
    EXPECT_EQ(1u, info.nFileSizeLow);
    CloseHandle(writer);
}

// The folder part keeps its trailing backslash, a relative path gives an empty drive, and the
// extension keeps its dot. A null output pointer is skipped, and a name with no folder or dot
// fills only name.
TEST(SplitPath, FolderNameAndExtension) {
    char drive[3];
    char folder[256];
    char name[256];
    char ext[256];
    _splitpath("..\\data\\mixfiles\\Always.dat", drive, folder, name, ext);
    EXPECT_STREQ("", drive);
    EXPECT_STREQ("..\\data\\mixfiles\\", folder);
    EXPECT_STREQ("Always", name);
    EXPECT_STREQ(".dat", ext);
    _splitpath("plain", nullptr, folder, name, ext);
    EXPECT_STREQ("", folder);
    EXPECT_STREQ("plain", name);
    EXPECT_STREQ("", ext);
}

// CloseHandle closes events as well as files. A second close fails, and so do INVALID_HANDLE_VALUE
// and null.
TEST(Handles, CloseHandleAlsoClosesEventsAndRefusesStrangers) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, event);
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));
}

} // namespace
