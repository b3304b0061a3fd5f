#pragma once
// The file behind HKEY_LOCAL_MACHINE: $VNCONFIG_REGISTRY, else
// $XDG_CONFIG_HOME/valdrenn/registry.reg (~/.config/valdrenn/registry.reg).
//
// Values set or deleted through an open key are kept in memory, where every read of this process
// sees them, and written together when that key is flushed or closed; a flush of the whole
// registry (RegFlushKey(HKEY_LOCAL_MACHINE), Registry_Store_Reset(), the process's normal end)
// writes every key's in one rewrite. Creating and deleting keys are written at once. A write
// takes an flock on "<file>.lock", reads the file again (always: file times are too coarse to show
// a change made in the same clock tick), applies the change, writes "<file>.tmp", syncs it,
// renames it over the file, syncs the folder and counts one more generation in the lock file.
// Reads outside the lock read the file again when that generation or the file's identity (device,
// inode, size, times, mode) moved.
//
// Only a regular file is read or replaced. A symbolic link is followed: its target is read and
// replaced. A folder, FIFO, device or socket is never opened for reading nor renamed, and a
// read-only file is never replaced: writes fail with ERROR_ACCESS_DENIED and the refusal is
// reported through the debugger output. A damaged file is renamed to
// "<file>.damaged-<UTC time>", reported, and the registry starts empty, as is a file larger than
// Registry_File_Bound, unread. A write that would make the file larger than that bound is refused
// as by a full registry, ERROR_NO_SYSTEM_RESOURCES: the file is left as it was, a line names it
// and the bound, and the refused changes are dropped, so that reads show what the file holds.
// Only what does not fit is refused: when the bound refuses a flush of the whole registry, each
// key's values are written by themselves, in turn, and only the keys whose values do not fit
// lose them, each with its line. Such a flush answers ERROR_NO_SYSTEM_RESOURCES, and so does,
// once, the next flush or close of each key that lost its values; a key whose values were written
// answers as usual. A write that fails for any other reason drops nothing: the values stay for
// the next flush.

#include "win32/files/size_bound.h"
#include "win32/registry/registry_tree.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <vector>

namespace win32 {

// The program writes a few KiB, and a file edited by hand stays far below this. The file and its
// tree are held in memory, so a larger one is no registry of ours.
inline SizeBound Registry_File_Bound{64u << 20};

// Writes what open keys have not written yet, then forgets the cached registry; the next call
// finds the file from the environment again and reads it. Open keys stay open (they name their
// key by path).
void Registry_Store_Reset();
// The file in use (before links are followed).
std::string Registry_Store_Path();
// The code of the first registry write of this process that failed or was refused since the last
// Registry_Store_Clear_Failure(); ERROR_SUCCESS when none did.
LONG Registry_Store_Failure();
void Registry_Store_Clear_Failure();
// How many times this process has replaced the file (a count for tests and benchmarks).
uint64_t Registry_Store_Rewrites();
// For tests: file times are taken rounded down to this step, as on a file system whose clock
// advances once per step; 0 (the default) takes them as they are.
void Registry_Store_Set_Time_Step(int64_t nanoseconds);

} // namespace win32

namespace win32::registry {

// A value set or deleted through an open key, waiting for that key's flush.
struct PendingChange {
    uintptr_t owner = 0; // the key handle
    KeyPath path;
    std::u16string name;
    bool remove = false;
    DWORD type = 0;
    std::vector<BYTE> data;
};

class Store {
public:
    static Store& Instance();

    // Guards the store and the key handles; every registry call holds it.
    std::recursive_mutex& Mutex() { return mutex_; }

    // The registry as the file holds it now, with this process's unwritten changes applied.
    const Key& Read();

    // Runs change on the registry as the file holds it (read under the file lock) and, when it
    // reports a change, writes the file. Returns change's result, or the error that kept the file
    // from being written (the change is then dropped).
    using Change = std::function<LONG(Key& root, bool& changed)>;
    LONG Write(const Change& change);

    // Keeps a change for its owner's flush; reads see it at once. ERROR_ACCESS_DENIED when the
    // file cannot be written (not a regular file, read-only, damaged in place).
    LONG Defer(PendingChange change);
    // Writes the owner's changes in one rewrite. On failure they stay pending (and in the view)
    // for the owner's next flush or Flush_All, also when the owner's key has been closed since,
    // except when the file would pass its bound: then they are dropped. Changes to keys deleted
    // since are dropped without error. ERROR_NO_SYSTEM_RESOURCES, too, when a Flush_All dropped
    // the owner's changes since its last flush.
    LONG Flush(uintptr_t owner);
    // Writes every owner's changes in one rewrite; when that would pass the bound, owner by
    // owner, dropping only the changes that do not fit (ERROR_NO_SYSTEM_RESOURCES, and the owner's
    // next Flush says so too).
    LONG Flush_All();

    const std::string& Path();
    // The file's last modification as a FILETIME (100 ns since 1601), 0 when there is none.
    uint64_t Last_Write_Time();

    LONG Failure() const { return failure_; }
    void Clear_Failure() { failure_ = ERROR_SUCCESS; }
    uint64_t Rewrites() const { return rewrites_; }
    void Set_Time_Step(int64_t nanoseconds) { time_step_ = nanoseconds; }

    void Reset();

private:
    // Why the file is not written: read-only; unusable (not a regular file, cannot be reached or
    // read, damaged and read-only), which also reads as empty; damaged and not set aside.
    enum class Refusal { None, Read_Only, Unusable, Damaged_In_Place };

    struct FileId {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        mode_t mode = 0;
        timespec modified{};
        timespec changed{};
        uint64_t generation = 0; // from the lock file
        bool operator==(const FileId& other) const;
    };

    FileId Identify(const struct stat& info, uint64_t generation) const;
    // The identity of the file at target_ now.
    FileId Current_Id() const;
    // Reads the file into tree (empty when there is none or it is refused), noting its identity
    // and whether it may be written. locked tells whether the caller holds the file lock.
    void Load(Key& tree, bool locked);
    // Rebuilds the view: tree with the pending changes applied.
    void Show(Key&& tree);
    // Write with the bound's refusal told as "<refused>; the file is left as it was" and noted as
    // a failure; with refused empty, neither.
    LONG Write(const Change& change, const std::string& refused);
    // Writes the chosen changes in one rewrite; refused names them for the bound's line, as above.
    // They are dropped once written, or refused by the bound with refused given.
    LONG Flush_Where(const std::function<bool(const PendingChange&)>& chosen,
                     const std::string& refused);
    // Writes the owner's changes; the bound's line names their key.
    LONG Flush_Owner(uintptr_t owner);
    void Set_Refusal(Refusal refusal, const std::string& reason = {});
    // The file's name for reports: the path, and the link's target when it is one.
    std::string Named() const;
    LONG Refuse();
    void Note_Failure(LONG code);
    bool Set_Aside(const std::string& reason);
    int Replace_File(const std::string& text);

    std::recursive_mutex mutex_;
    std::string path_;
    std::string target_; // path_ with symbolic links followed
    bool loaded_ = false;
    FileId id_;
    Key root_; // the file with the pending changes applied
    std::vector<PendingChange> pending_;
    std::vector<uintptr_t> dropped_owners_; // whose changes a Flush_All dropped, until told
    Refusal refusal_ = Refusal::None;
    std::string refusal_reason_;
    bool refusal_reported_ = false;
    LONG failure_ = ERROR_SUCCESS;
    uint64_t rewrites_ = 0;
    int64_t time_step_ = 0;
};

} // namespace win32::registry
