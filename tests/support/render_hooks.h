#pragma once
// The entries a program installs at its start: the meshes' and the shader library's, each by its
// one call before the engine starts (OV3D::Init installs the engine's own). Tests that
// drive the device layer or the engine's parts without starting the engine also install the
// engine's entries here (again is harmless).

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
