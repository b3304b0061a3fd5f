/*
 * Imitates loading D3D8.DLL. Load_Library hands out the address of a marker and counts loads,
 * Get_Proc_Address gives the settable create function only for that marker, and Free_Library
 * counts down.
 */
#include "device/wrapper/d3d8_library.h"

#include "win32/runtime/crt.h"

#include <cstring>

namespace {

// The module handle is the address of this marker.
char Module_Marker = 0;
bool Module_Present = true;
D3D8Library::CreateFunctionType Create_Function = &Direct3DCreate8;
int Load_Count = 0;

} // namespace

namespace D3D8Library {

void* Load_Library(const char* name) {
    // The name is compared case-insensitively, and Set_Module_Present(false) makes every load
    // fail.
    if (!Module_Present || name == nullptr || crt::Stricmp(name, "D3D8.DLL") != 0) {
        return nullptr;
    }
    ++Load_Count;
    return &Module_Marker;
}

CreateFunctionType Get_Proc_Address(void* module, const char* entry_name) {
    if (module != &Module_Marker || entry_name == nullptr ||
        std::strcmp(entry_name, "Direct3DCreate8") != 0) {
        return nullptr;
    }
    return Create_Function;
}

void Free_Library(void* module) {
    if (module == &Module_Marker && Load_Count > 0) {
        --Load_Count;
    }
}

int Get_Load_Count() {
    return Load_Count;
}

void Set_Module_Present(bool present) {
    Module_Present = present;
}

void Set_Create_Function(CreateFunctionType function) {
    Create_Function = function;
}

// Load_Count is left as it is.
void Restore_Defaults() {
    Module_Present = true;
    Create_Function = &Direct3DCreate8;
}

} // namespace D3D8Library
