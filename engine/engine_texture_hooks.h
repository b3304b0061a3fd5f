#pragma once
// The engine's side of the texture objects: the settings and the asset manager's texture table
// that the device layer's textures read. Part of the engine's own entries (engine_device_hooks.h);
// a program that loads models without starting the engine installs these alone.

void Install_Engine_Texture_Hooks();
