/*
 * Keeps a registry of named in-process modules, each a table of export names and addresses, and
 * runs LoadLibraryA, GetProcAddress and FreeLibrary over it. A handle is the address of the
 * module's list entry. Module names compare without case; export names compare exactly. Loads
 * counts loads not yet freed, but freeing never removes a module.
 */
#include "com/modules.h"

#include "com/com_internal.h"
#include "win32/runtime/crt.h"

#include <cstring>
#include <list>
#include <mutex>
#include <string>

namespace {

struct ModuleStruct {
    std::string Name;
    // Stored as a pointer: the caller's array must outlive the module.
    const ModuleExportStruct* Exports;
    int ExportCount;
    int Loads;
};

std::mutex Module_Lock;
// A list, so that handles (module addresses) stay valid while others are added or removed.
std::list<ModuleStruct> Modules;

ModuleStruct* Find_By_Name(const char* name) {
    for (ModuleStruct& module : Modules) {
        if (crt::Stricmp(module.Name.c_str(), name) == 0) {
            return &module;
        }
    }
    return nullptr;
}

ModuleStruct* Find_By_Handle(HMODULE handle) {
    for (ModuleStruct& module : Modules) {
        // A handle is only compared, never dereferenced, so stale or foreign handles simply find
        // nothing.
        if (reinterpret_cast<HMODULE>(&module) == handle) {
            return &module;
        }
    }
    return nullptr;
}

} // namespace

HMODULE LoadLibraryA(LPCSTR name) {
    if (name == nullptr) {
        return nullptr;
    }
    std::lock_guard guard(Module_Lock);
    ModuleStruct* module = Find_By_Name(name);
    // Only added modules load; nothing is read from disk.
    if (module == nullptr) {
        return nullptr;
    }
    ++module->Loads;
    return reinterpret_cast<HMODULE>(module);
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
    if (name == nullptr) {
        return nullptr;
    }
    std::lock_guard guard(Module_Lock);
    const ModuleStruct* module = Find_By_Handle(handle);
    if (module == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < module->ExportCount; ++i) {
        if (std::strcmp(module->Exports[i].Name, name) == 0) {
            return module->Exports[i].Address;
        }
    }
    return nullptr;
}

BOOL FreeLibrary(HMODULE handle) {
    std::lock_guard guard(Module_Lock);
    ModuleStruct* module = Find_By_Handle(handle);
    // The load count never drops below zero.
    if (module == nullptr || module->Loads == 0) {
        return FALSE;
    }
    --module->Loads;
    return TRUE;
}

namespace ComModules {

void Add_Module(const char* name, const ModuleExportStruct* exports, int export_count) {
    std::lock_guard guard(Module_Lock);
    if (ModuleStruct* module = Find_By_Name(name)) {
        // Adding a name again replaces its exports but keeps its handle and load count.
        module->Exports = exports;
        module->ExportCount = export_count;
        return;
    }
    Modules.push_back({name, exports, export_count, 0});
}

void Remove_Module(const char* name) {
    std::lock_guard guard(Module_Lock);
    // A removed module's handle then finds nothing, so GetProcAddress returns null.
    Modules.remove_if([name](const ModuleStruct& module) {
        return crt::Stricmp(module.Name.c_str(), name) == 0;
    });
}

int Get_Load_Count(const char* name) {
    std::lock_guard guard(Module_Lock);
    const ModuleStruct* module = Find_By_Name(name);
    return module != nullptr ? module->Loads : 0;
}

} // namespace ComModules

namespace ComInternal {

void Reset_Modules() {
    std::lock_guard guard(Module_Lock);
    Modules.clear();
}

} // namespace ComInternal
