#pragma once
// Saving a file over an old one whole or not at all. The new contents go to a temporary file
// beside the target; every write, the sync and the close are checked, and only then is the
// temporary file renamed over the target (a symbolic link is followed: its target is replaced).
// On any failure the temporary file is removed, the target is left byte-identical (or absent, if
// it was), the answer is failure, and, unless the caller reports for itself, one line on the
// debugger output names the file and the error:
//
//   <writer> - "<name>" could not be written (<error>); the old file is left as it was
//
// The new file keeps the old one's permissions; a new file gets 0666 less the umask. A target
// this user may not write, and one that is not a regular file, is refused as an in-place write
// would be.

#include "win32/files/files.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace win32 {

// The folder part of a native path ("." when it has none).
std::string Folder_Of(const std::string& path);
// Makes the folder's entries (a rename in it) durable; best effort.
void Sync_Folder(const std::string& folder);
// The path with symbolic links in its last component followed.
std::string Follow_Links(const std::string& path);

class FileReplacement {
public:
    // Replaces the file at a Windows-style name (through the path layer). writer names the call
    // in the line on failure.
    FileReplacement(const char* name, const char* writer);
    // Replaces the file at a native path through the given temporary file, which the caller's
    // lock makes its own, and puts no line out: the caller reports Error() itself.
    FileReplacement(const std::string& native_target, const std::string& temporary);
    // Abandons a replacement not committed: the temporary file goes, the target stays.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Appends to the new contents. False once anything has failed.
    bool Write(const void* data, size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // The new file's access and last-write time.
    bool Set_Write_Time(const FILETIME& time);

    // Syncs, closes and renames the new file over the target. False on any failure of this
    // replacement, reported as the header says; lost, when given, says what the failure cost
    // ("12 frames not written") and goes into the line.
    bool Commit(std::string_view lost = {});

    // 0, or the errno value of the first failure.
    int Error() const { return error_; }

private:
    void Begin();
    void Fail(int error, std::string reason = {});
    void Abandon();
    void Report(std::string_view lost) const;

    std::string name_;             // as the caller gave it, for the line
    const char* writer_ = nullptr; // null: no line
    std::string target_;           // native, links followed
    std::string temporary_;        // empty: a fresh name beside the target
    bool target_exists_ = false;
    int fd_ = -1;
    int error_ = 0;
    std::string reason_; // the error, said for people
};

} // namespace win32
