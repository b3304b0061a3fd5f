#pragma once
// The file behind HKEY_LOCAL_MACHINE: $VNCONFIG_REGISTRY, else
// $XDG_CONFIG_HOME/valdrenn/registry.reg (~/.config/valdrenn/registry.reg).
//
// Every change is durable before the call returns: under an flock on "<file>.lock" the file is
// read again when it changed, the change applied, and the whole text written to "<file>.tmp",
// synced and renamed over the file. Reads pick up changes of other processes by comparing the
// file's identity (device, inode, size, times). A damaged or unreadable file is renamed to
// "<file>.damaged-<UTC time>", reported through the debugger output, and the registry starts
// empty.

#include "win32/registry_tree.h"

#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

namespace win32 {

// Forgets the cached registry; the next call finds the file from the environment again and
// reads it. Open keys stay open (they name their key by path).
void Registry_Store_Reset();
// The file in use.
std::string Registry_Store_Path();

} // namespace win32

namespace win32::registry {

class Store {
public:
    static Store& Instance();

    // Guards the store and the key handles; every registry call holds it.
    std::recursive_mutex& Mutex() { return mutex_; }

    // The registry as it is in the file now.
    const Key& Read();

    // Runs change on the current registry under the file lock and, when it reports a change,
    // writes the file. Returns change's result, or the error that kept the file from being
    // written (the change is then dropped).
    using Change = std::function<LONG(Key& root, bool& changed)>;
    LONG Write(const Change& change);

    const std::string& Path();
    // The file's last modification as a FILETIME (100 ns since 1601), 0 when there is none.
    uint64_t Last_Write_Time();

    void Reset();

private:
    struct FileId {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const FileId& other) const;
    };

    static FileId Identify(const struct stat& info);
    FileId Stat_File() const;
    // Brings the cache up to date; locked tells whether the caller holds the file lock.
    void Refresh(bool locked);
    bool Set_Aside(const std::string& reason);
    int Replace_File(const std::string& text);

    std::recursive_mutex mutex_;
    std::string path_;
    bool loaded_ = false;
    FileId id_;
    Key root_;
    // The file at id_ is damaged but could not be renamed: it must not be overwritten.
    bool damaged_in_place_ = false;
};

} // namespace win32::registry
