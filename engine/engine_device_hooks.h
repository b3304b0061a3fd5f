#pragma once
// The engine's entries in the device layer's hooks (the textures invalidated before a reset, the
// box material, the sorting renderer's release, the texture filter mode, the mesh cache), the
// sorting renderer as the device's triangle sorter, and the texture settings written down.
// OV3D::Init installs them; tests that drive the device layer without starting the engine install
// them themselves.

void Install_Engine_Device_Hooks();
