// Handle table, events and mutexes.
#include "win32/threads/threads.h"

#include "win32/handles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <unordered_map>

namespace {

using win32::detail::Deadline;
using win32::detail::KernelObject;

// Not among the result codes of types.h, so defined here for ReleaseMutex.
constexpr DWORD ERROR_NOT_OWNER = 288;

// Guards both the name table and the Owners map.
std::mutex table_mutex;
// Names hold weak pointers, so a name alone keeps no object alive. Once every handle to it is
// closed, the entry expires and the next create under that name makes a fresh object. The map is
// heap-allocated and never destroyed, so it stays usable while statics are being torn down.
std::unordered_map<std::string, std::weak_ptr<KernelObject>>& Names() {
    static auto* names = new std::unordered_map<std::string, std::weak_ptr<KernelObject>>();
    return *names;
}

class EventObject final : public KernelObject {
public:
    EventObject(bool manual_reset, bool signalled)
        : manual_reset_(manual_reset), signalled_(signalled) {}

    DWORD Wait(DWORD milliseconds) override {
        std::unique_lock<std::mutex> lock(mutex_);
        Deadline deadline(milliseconds);
        while (!signalled_) {
            if (!deadline.Wait(changed_, lock)) {
                return WAIT_TIMEOUT;
            }
        }
        // An auto-reset event is consumed by the wait that succeeds, so each Set releases one
        // waiter.
        if (!manual_reset_) {
            signalled_ = false;
        }
        return WAIT_OBJECT_0;
    }

    void Set() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            signalled_ = true;
        }
        // Only one waiter can consume an auto-reset signal, so one is woken; a manual-reset event
        // wakes every waiter.
        if (manual_reset_) {
            changed_.notify_all();
        } else {
            changed_.notify_one();
        }
    }

    // No notification is needed: clearing the flag only makes current waiters keep waiting.
    void Reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = false;
    }

private:
    bool manual_reset_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
};

std::string Lock_File_Path(const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string path = (folder != nullptr && folder[0] != '\0') ? folder : "/tmp";
    path += "/vnconfig-mutex-";
    for (char c : name) {
        // Characters other than letters, digits, '-' and '.' become '_'. For example, "Game/Config
        // 1" becomes "Game_Config_1", so a name cannot add a path separator.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.';
        path += plain ? c : '_';
    }
    return path + ".lock";
}

class MutexObject final : public KernelObject {
public:
    // A negative descriptor makes a mutex of this process only.
    explicit MutexObject(int lock_file) : lock_file_(lock_file) {}
    ~MutexObject() override {
        if (lock_file_ >= 0) {
            close(lock_file_);
        }
    }

    DWORD Wait(DWORD milliseconds) override {
        DWORD self = GetCurrentThreadId();
        std::unique_lock<std::mutex> lock(mutex_);
        // A re-entry by the owner only counts up and never touches the file lock.
        if (owner_ == self) {
            ++recursion_;
            return WAIT_OBJECT_0;
        }
        Deadline deadline(milliseconds);
        while (owner_ != 0) {
            if (!deadline.Wait(changed_, lock)) {
                return WAIT_TIMEOUT;
            }
        }
        // Ownership is claimed before mutex_ is dropped. Other threads of this process then keep
        // waiting while this thread polls the file lock, without blocking Release or other waits
        // on mutex_.
        owner_ = self; // held for this process while the file lock is fetched
        if (lock_file_ >= 0) {
            lock.unlock();
            DWORD result = Lock_File(deadline);
            lock.lock();
            if (result != WAIT_OBJECT_0) {
                // If the file lock fails or times out, ownership is given back and one waiting
                // thread is woken to try.
                owner_ = 0;
                lock.unlock();
                changed_.notify_one();
                return result;
            }
        }
        recursion_ = 1;
        return WAIT_OBJECT_0;
    }

    bool Release() {
        std::unique_lock<std::mutex> lock(mutex_);
        // Fails for a thread that does not own the mutex, and for one whose count is already 0.
        if (owner_ != GetCurrentThreadId() || recursion_ == 0) {
            return false;
        }
        if (--recursion_ > 0) {
            return true;
        }
        // The file lock is dropped only when the outermost hold ends, so other processes stay
        // excluded through re-entries.
        if (lock_file_ >= 0) {
            flock(lock_file_, LOCK_UN);
        }
        owner_ = 0;
        lock.unlock();
        changed_.notify_one();
        return true;
    }

private:
    // Polls a non-blocking flock every millisecond until the deadline. EWOULDBLOCK and EINTR are
    // retried; any other error gives WAIT_FAILED. An INFINITE deadline never expires, so the
    // polling then lasts until the lock is free.
    DWORD Lock_File(const Deadline& deadline) {
        for (;;) {
            if (flock(lock_file_, LOCK_EX | LOCK_NB) == 0) {
                return WAIT_OBJECT_0;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                return WAIT_FAILED;
            }
            if (deadline.Expired()) {
                return WAIT_TIMEOUT;
            }
            usleep(1000);
        }
    }

    int lock_file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    DWORD owner_ = 0;
    int recursion_ = 0;
};

// Null when the handle is not live or its object is another kind.
template <typename Object> std::shared_ptr<Object> Object_Of(HANDLE handle) {
    return std::dynamic_pointer_cast<Object>(win32::detail::Find_Object(handle));
}

// Finds the object of that name or makes one with `make`. Sets ERROR_ALREADY_EXISTS when found;
// a name taken by another kind of object gives null and ERROR_INVALID_HANDLE.
template <typename Object, typename Make>
std::shared_ptr<Object> Named(const std::string& name, Make make, bool* existed) {
    std::lock_guard<std::mutex> lock(table_mutex);
    auto& names = Names();
    *existed = false;
    auto found = names.find(name);
    if (found != names.end()) {
        // An expired weak entry is treated as absent and overwritten below.
        if (auto object = found->second.lock()) {
            auto typed = std::dynamic_pointer_cast<Object>(object);
            if (!typed) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            *existed = true;
            return typed;
        }
    }
    // `make` may return null (the lock file would not open); the name is then not recorded.
    std::shared_ptr<Object> object = make();
    if (object) {
        names[name] = object;
    }
    return object;
}

} // namespace

HANDLE CreateEventA(void*, BOOL manual_reset, BOOL initial_state, LPCSTR name) {
    // Captures by reference; it runs inside this call, either directly or from Named.
    auto make = [&] { return std::make_shared<EventObject>(manual_reset, initial_state); };
    bool existed = false;
    std::shared_ptr<EventObject> event =
        (name != nullptr && name[0] != '\0') ? Named<EventObject>(name, make, &existed) : make();
    if (!event) {
        return nullptr;
    }
    HANDLE handle = win32::detail::Add_Handle(event);
    // The last error is also set on success, so callers can check ERROR_ALREADY_EXISTS.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL SetEvent(HANDLE event) {
    auto object = Object_Of<EventObject>(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto object = Object_Of<EventObject>(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->Reset();
    return TRUE;
}

HANDLE CreateMutexA(void*, BOOL initial_owner, LPCSTR name) {
    bool named = name != nullptr && name[0] != '\0';
    DWORD failure = ERROR_SUCCESS;
    auto make = [&]() -> std::shared_ptr<MutexObject> {
        int lock_file = -1;
        if (named) {
            lock_file =
                open(Lock_File_Path(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (lock_file < 0) {
                // EACCES maps to access denied; every other open error is reported as path not
                // found.
                failure = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
                return nullptr;
            }
        }
        return std::make_shared<MutexObject>(lock_file);
    };
    bool existed = false;
    std::shared_ptr<MutexObject> mutex = named ? Named<MutexObject>(name, make, &existed) : make();
    if (!mutex) {
        if (failure != ERROR_SUCCESS) {
            SetLastError(failure);
        }
        return nullptr;
    }
    // Only a newly made mutex is taken for the creator; opening an existing name never takes
    // ownership. For a named mutex, this may wait on another process's file lock.
    if (initial_owner && !existed) {
        mutex->Wait(INFINITE);
    }
    HANDLE handle = win32::detail::Add_Handle(mutex);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto object = Object_Of<MutexObject>(mutex);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!object->Release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

namespace win32 {

namespace {

// Ownership of the objects behind handles: the handle table keeps the raw object, this map keeps
// it alive and counts the handles that share it (named objects).
struct Owned {
    // The owning reference; the handle table itself holds only the raw pointer.
    std::shared_ptr<detail::KernelObject> object;
    // The number of live handles sharing this object; the entry goes when it reaches 0.
    int handles = 0;
};

std::unordered_map<detail::KernelObject*, Owned>& Owners() {
    static auto* owners = new std::unordered_map<detail::KernelObject*, Owned>();
    return *owners;
}

// The release callback given to the handle table. An object not in Owners still counts as
// released.
bool Release_Object(void* raw) {
    std::shared_ptr<detail::KernelObject> released;
    {
        std::lock_guard<std::mutex> lock(table_mutex);
        auto found = Owners().find(static_cast<detail::KernelObject*>(raw));
        if (found == Owners().end()) {
            return true;
        }
        if (--found->second.handles == 0) {
            // Moved out so the destructor runs after table_mutex is dropped. A ThreadObject
            // destructor may wait in pthread_join, and MutexObject closes its file.
            released = std::move(found->second.object);
            Owners().erase(found);
        }
    }
    // The object, when this was its last handle, goes here, outside the lock.
    released.reset();
    return true;
}

bool Is_Own_Kind(HandleKind kind) {
    return kind == HandleKind::Event || kind == HandleKind::Mutex || kind == HandleKind::Thread;
}

// Anything that is neither an event nor a mutex is classed as a thread, the only other
// KernelObject kind in this document.
HandleKind Kind_Of(const detail::KernelObject& object) {
    if (dynamic_cast<const EventObject*>(&object) != nullptr) {
        return HandleKind::Event;
    }
    if (dynamic_cast<const MutexObject*>(&object) != nullptr) {
        return HandleKind::Mutex;
    }
    return HandleKind::Thread;
}

} // namespace

BOOL Close_Object_Handle(HANDLE object) {
    HandleKind kind{};
    // Handles of other kinds in the shared table are rejected, and left open.
    if (!Get_Handle_Kind(object, &kind) || !Is_Own_Kind(kind)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Removing the handle from the table returns the object pointer registered for it, or null
    // when it is already gone.
    void* raw = Unregister_Handle(object, kind);
    if (raw == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return Release_Object(raw) ? TRUE : FALSE;
}

bool Is_Object_Handle(HANDLE object) {
    HandleKind kind{};
    return Get_Handle_Kind(object, &kind) && Is_Own_Kind(kind);
}

namespace detail {

// Adding the same object again, as a named object does, reuses its Owners entry and counts one
// more handle.
HANDLE Add_Handle(std::shared_ptr<KernelObject> object) {
    KernelObject* raw = object.get();
    HandleKind kind = Kind_Of(*raw);
    {
        std::lock_guard<std::mutex> lock(table_mutex);
        Owned& owned = Owners()[raw];
        owned.object = std::move(object);
        ++owned.handles;
    }
    // Registered outside table_mutex, with Release_Object as the callback.
    return Register_Handle(kind, raw, &Release_Object);
}

// Looks up the raw pointer by kind, then returns the owning shared_ptr from Owners, so the caller
// holds the object even if the handle closes.
std::shared_ptr<KernelObject> Find_Object(HANDLE handle) {
    HandleKind kind{};
    if (!Get_Handle_Kind(handle, &kind) || !Is_Own_Kind(kind)) {
        return nullptr;
    }
    void* raw = Find_Handle(handle, kind);
    if (raw == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(table_mutex);
    auto found = Owners().find(static_cast<KernelObject*>(raw));
    return found != Owners().end() ? found->second.object : nullptr;
}

} // namespace detail
} // namespace win32
