#pragma once
// Saving through a file object. A disk file (a closed Win32FileClass with a name and no window)
// is replaced whole or not at all (win32::FileReplacement): the old file stays byte-identical
// until the new one is complete. Any other file object is written through as it is, opened here
// when closed; a short write there is reported with a line naming the file. Either way Commit
// answers whether every byte got out, and never a count of the bytes that did.

#include "win32/files/file_replacement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class FileClass;

class FileSaveClass {
public:
    // writer names the call in the line on failure.
    FileSaveClass(FileClass* file, const char* writer);
    // Abandons a save not committed: a disk file stays as it was.
    ~FileSaveClass();
    FileSaveClass(const FileSaveClass&) = delete;
    FileSaveClass& operator=(const FileSaveClass&) = delete;

    // Appends to the new contents. False once anything has failed.
    bool Write(const void* data, size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // The file's last-write time as a DOS date << 16 | DOS time, set before the file takes its
    // name.
    bool Set_Time_Stamp(uint32_t stamp);
    // Completes the save. False, with one line on the debugger output, when any of it failed;
    // lost, when given, says what the failure cost and goes into the line.
    bool Commit(std::string_view lost = {});

    // True while nothing has failed.
    bool Is_Good() const { return !Failed; }

private:
    void Fail(std::string_view reason);
    void Report(std::string_view lost, std::string_view outcome);

    FileClass* File;
    const char* Writer;
    std::unique_ptr<win32::FileReplacement> Replacement; // for a disk file
    bool OpenedHere = false;
    bool WroteSome = false; // through a file object that is not replaced
    bool Failed = false;
    bool Reported = false;
    std::string Reason;
};
