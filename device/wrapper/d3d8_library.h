#pragma once
// Loading of the Direct3D 8 run time by module and entry name. The run time is linked into the
// program, so "loading" finds it in a small module table; tests can take the module or its
// entry away to exercise the failure paths.

#include "d3d8/d3d8.h"

namespace D3D8Library {

using CreateFunctionType = IDirect3D8* (*)(UINT sdk_version);

// A handle for "D3D8.DLL" (any case), null for any other name or while the module is removed.
void* Load_Library(const char* name);
// The address of "Direct3DCreate8" in the module, null otherwise.
CreateFunctionType Get_Proc_Address(void* module, const char* entry_name);
void Free_Library(void* module);
int Get_Load_Count();

// Test seams: the module present or not, and the entry (null: missing entry).
void Set_Module_Present(bool present);
void Set_Create_Function(CreateFunctionType function);
void Restore_Defaults();

} // namespace D3D8Library
