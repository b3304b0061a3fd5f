#pragma once
// The placeholder texture drawn in place of a texture that could not be loaded: 128 x 128
// A8R8G8B8 with every mip level, alpha 0 everywhere. It lives with the render device.

#include "d3d8/d3d8.h"

class MissingTexture {
public:
    static constexpr int SIZE = 128;
    // The two colours of its 16 x 16 checks (A8R8G8B8, alpha 0).
    static constexpr D3DCOLOR COLOR_A = 0x00FF00FFu;
    static constexpr D3DCOLOR COLOR_B = 0x00202020u;
    static constexpr int CHECK = 16;

    static void Init();
    static void Shutdown();
    static bool Is_Ready() { return Texture != nullptr; }
    // The placeholder with a reference for the caller; null without a device.
    static IDirect3DTexture8* Get();
    static IDirect3DTexture8* Peek() { return Texture; }
    // A new A8R8G8B8 image surface (caller's reference) holding the top level's image.
    static IDirect3DSurface8* Create_Missing_Surface();
    // The placeholder's pixel at (x, y), y counted from the top row.
    static D3DCOLOR Pixel_At(int x, int y);

private:
    static inline IDirect3DTexture8* Texture = nullptr;
};
