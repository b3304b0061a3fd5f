#pragma once
// The meshes' entries in the device layer's and the engine's hooks: the mesh renderer, the
// lighting-material presets, point sprites and shatter planes that live with the device, the 2D
// screen rectangle, the dazzle types and the mesh renderer's frame calls; and the mesh
// and dazzle rows of the prototype loader list. A program calls it once at its start, before it
// makes the asset manager (which registers the listed loaders then) and starts the engine.

void Install_Mesh_Hooks();
