#pragma once
// The shader library's entries in the device layer's and the engine's hooks: its device objects
// built and dropped with the device and around every reset, and the shader-mesh loader the asset
// manager registers last. A program calls it once at its start, before it makes the asset manager
// and starts the engine.

void Install_Shader_Library_Hooks();
