/*
 * Keeps one process-wide table, guarded by a mutex, that maps handle numbers to a kind, an object
 * pointer and a close function. Register_Handle issues numbers, and Find_Handle and
 * Get_Handle_Kind look them up. Unregister_Handle removes a handle without closing its object.
 * CloseHandle removes one and runs its close function, passing handles it does not hold on to the
 * separate object-handle table.
 */
#include "win32/handles.h"

#include "win32/threads/threads.h"

#include <mutex>
#include <unordered_map>

namespace win32 {
namespace {

struct HandleEntry {
    HandleKind kind;
    void* object;
    HandleCloseFunction close;
};

constexpr uintptr_t FIRST_HANDLE = 0x100;
constexpr uintptr_t LAST_HANDLE = 0x7FFFFFF0;

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<uintptr_t, HandleEntry> entries;
    // The next number to try; it steps by 4 and wraps from LAST_HANDLE back to FIRST_HANDLE.
    uintptr_t next = FIRST_HANDLE;
};

HandleTable& Table() {
    // Never destroyed: handles may still be closed from static destructors.
    static HandleTable* table = new HandleTable;
    return *table;
}

} // namespace

HANDLE Register_Handle(HandleKind kind, void* object, HandleCloseFunction close) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mutex);
    uintptr_t value;
    do {
        value = table.next;
        // After a wrap, numbers still in use are skipped: with next at 0x7FFFFFF0 that value is
        // issued, and the following call tries 0x100, then 0x104 and so on past any open handle.
        table.next = (table.next >= LAST_HANDLE) ? FIRST_HANDLE : table.next + 4;
    } while (table.entries.count(value) != 0);
    table.entries.emplace(value, HandleEntry{kind, object, close});
    return reinterpret_cast<HANDLE>(value);
}

void* Find_Handle(HANDLE handle, HandleKind kind) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mutex);
    auto found = table.entries.find(reinterpret_cast<uintptr_t>(handle));
    // A handle of another kind reads as not found, so a file handle is never taken for an event.
    if (found == table.entries.end() || found->second.kind != kind) {
        return nullptr;
    }
    return found->second.object;
}

bool Get_Handle_Kind(HANDLE handle, HandleKind* kind) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mutex);
    auto found = table.entries.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.entries.end()) {
        return false;
    }
    if (kind != nullptr) {
        *kind = found->second.kind;
    }
    return true;
}

void* Unregister_Handle(HANDLE handle, HandleKind kind) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mutex);
    auto found = table.entries.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.entries.end() || found->second.kind != kind) {
        return nullptr;
    }
    void* object = found->second.object;
    table.entries.erase(found);
    return object;
}

} // namespace win32

BOOL CloseHandle(HANDLE handle) {
    win32::HandleTable& table = win32::Table();
    win32::HandleEntry entry{win32::HandleKind::Other, nullptr, nullptr};
    bool found_here = false;
    {
        std::lock_guard<std::mutex> guard(table.mutex);
        auto found = table.entries.find(reinterpret_cast<uintptr_t>(handle));
        if (found != table.entries.end()) {
            entry = found->second;
            table.entries.erase(found);
            found_here = true;
        }
    }
    if (!found_here) {
        // Events, mutexes and threads keep a table of their own.
        if (win32::Is_Object_Handle(handle)) {
            return win32::Close_Object_Handle(handle);
        }
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The close function runs after the lock is released, so it may itself call into this table;
    // the handle is already gone even when it fails.
    if (entry.close != nullptr && !entry.close(entry.object)) {
        return FALSE;
    }
    return TRUE;
}
