#pragma once
// The engine's side of the texture objects: the settings and the texture table the device
// layer's textures read, and the asset manager's texture operations on TextureClass.

void Install_Engine_Texture_Hooks();
