#pragma once
// Handle table: every HANDLE the stand-in hands out is a small number registered here with a kind
// tag and a close function, so that CloseHandle works for files, finds, events, threads and the
// rest. Values are multiples of 4 from 0x100 upwards and stay below 2^31, so they also fit the
// 32-bit handle fields the engine keeps.

#include "win32/types.h"

namespace win32 {

enum class HandleKind : uint32_t {
    File = 1,
    Find = 2,
    Event = 3,
    Thread = 4,
    Mutex = 5,
    Process = 6,
    Other = 100,
};

// Frees the object behind a handle; returns false (with SetLastError) when closing failed.
// The handle is gone from the table either way.
using HandleCloseFunction = bool (*)(void* object);

// Registers an object and returns its new handle (never null or INVALID_HANDLE_VALUE).
HANDLE Register_Handle(HandleKind kind, void* object, HandleCloseFunction close);

// The object behind a handle of the given kind, or null (the handle is closed or of another kind).
void* Find_Handle(HANDLE handle, HandleKind kind);

// The kind of an open handle; false when the handle is not open.
bool Get_Handle_Kind(HANDLE handle, HandleKind* kind);

// Removes a handle of the given kind without closing its object and returns the object, or null.
void* Unregister_Handle(HANDLE handle, HandleKind kind);

} // namespace win32
