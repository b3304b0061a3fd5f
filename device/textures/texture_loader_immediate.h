#pragma once
// The loader's immediate path: the full image of a texture loaded at once on the device thread
// through the D3DX texture loading; the placeholder when no file can be used.

class TextureClass;

void Load_Texture_Immediately(TextureClass* texture);
