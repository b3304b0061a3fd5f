#pragma once
// The engine's entries in the device layer's hooks: the textures invalidated before a reset, the
// box material, the sorting renderer, the texture filter mode and the mesh cache.

void Install_Engine_Device_Hooks();
