#pragma once
// The entries that the libraries above the engine install in the device layer's and the engine's
// hooks before the engine is started (their prototype loaders reach the asset manager whenever
// it is made). Each library states its entries as it installs them (Declare_Library_Entries),
// and installs all of them or none: OV3D::Set_Hooks refuses a table that leaves one with only
// some of them, and OV3D::Init writes what is missing to the debugger output.

#include "device/device_resource_hooks.h"
#include "engine/base/engine_hooks.h"

#include <cstddef>
#include <initializer_list>
#include <string>

// A field of the device layer's or the engine's hooks, by name.
struct LibraryEntryStruct {
    enum TableType { DEVICE, ENGINE };
    const char* Name;
    TableType Table;
    size_t Offset;
};

#define DEVICE_HOOK_ENTRY(field)                                                                   \
    LibraryEntryStruct {                                                                           \
        #field, LibraryEntryStruct::DEVICE, offsetof(DeviceResourceHooksStruct, field)             \
    }
#define ENGINE_HOOK_ENTRY(field)                                                                   \
    LibraryEntryStruct {                                                                           \
        #field, LibraryEntryStruct::ENGINE, offsetof(EngineHooksStruct, field)                     \
    }

// States the entries of a library (replacing what it stated before), named as the lines below
// name it ("the meshes") with the call that installs them. Libraries are checked in the order
// they were first stated.
void Declare_Library_Entries(const char* library, const char* install_call,
                             std::initializer_list<LibraryEntryStruct> entries);

// One line per stated library with missing entries, naming the call that installs them (and the
// entries when only some are missing); empty when every entry is installed.
std::string Missing_Library_Entries();
// One line per stated library that has some of its entries in these tables but not all, naming
// the missing ones; empty when each library has all its entries or none.
std::string Partial_Library_Entries(const DeviceResourceHooksStruct& device,
                                    const EngineHooksStruct& engine);
