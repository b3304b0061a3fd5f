#pragma once
// The hooks the program installs at its start: the engine's, the meshes' and the shader library's
// entries in the device layer and the engine. Tests that link those libraries and run the device
// or the engine install them the same way (again is harmless).

#include "engine/engine_device_hooks.h"
#include "meshes/mesh_hooks.h"
#include "shaderlib/shader_lib_hooks.h"

namespace test_support {

inline void Install_Render_Hooks() {
    Install_Engine_Device_Hooks();
    Install_Mesh_Hooks();
    Install_Shader_Library_Hooks();
}

} // namespace test_support
