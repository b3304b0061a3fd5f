#pragma once
// The entries that the libraries above the engine (the meshes and the shader library) install in
// the device layer's and the engine's hooks before the engine is started (their prototype
// loaders reach the asset manager whenever it is made). A library installs all its entries or none: OV3D::Set_Hooks refuses a table that
// leaves one with only some of them, and OV3D::Init writes what is missing to the debugger
// output.

#include <string>

struct DeviceResourceHooksStruct;
struct EngineHooksStruct;

// One line per library with missing entries, naming the call that installs them (and the entries
// when only some are missing); empty when every entry is installed.
std::string Missing_Library_Entries();
// One line per library that has some of its entries in these tables but not all, naming the
// missing ones; empty when each library has all its entries or none.
std::string Partial_Library_Entries(const DeviceResourceHooksStruct& device,
                                    const EngineHooksStruct& engine);
