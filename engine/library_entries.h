#pragma once
// The entries that the libraries above the engine (the meshes and the shader library) install in
// the device layer's and the engine's hooks before the asset manager is created and the engine
// started. OV3D::Init writes what is missing to the debugger output.

#include <string>

// One line per library with missing entries, naming the call that installs them (and the entries
// when only some are missing); empty when every entry is installed.
std::string Missing_Library_Entries();
