#pragma once
// The shader library's entries in the device layer's and the engine's hooks: its device objects
// built and dropped with the device and around every reset, its flush, and the shader-mesh row
// of the prototype loader list (registered last by the asset manager). A program calls it once at
// its start, before it makes the asset manager and starts the engine.

void Install_Shader_Library_Hooks();
