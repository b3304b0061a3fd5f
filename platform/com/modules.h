#pragma once
// Loading of component libraries by name. Components are part of the program, so "loading"
// finds a module in the process's module table; a name nobody added fails as a missing file
// would (null handle).

#include "win32/types.h"

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using FARPROC = void (*)();

struct ModuleExportStruct {
    const char* Name;
    FARPROC Address;
};

// Null when no module of that name (any case) was added. Each load counts until freed.
HMODULE LoadLibraryA(LPCSTR name);
// Null when the module has no export of that exact name.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

namespace ComModules {

// Adds a module with its exports (the table must outlive the module); replaces one of the same
// name.
void Add_Module(const char* name, const ModuleExportStruct* exports, int export_count);
void Remove_Module(const char* name);
// How many loads of the module are not yet freed.
int Get_Load_Count(const char* name);

} // namespace ComModules
