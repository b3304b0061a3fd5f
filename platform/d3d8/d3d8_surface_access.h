#pragma once
// Direct access to the pixels of a surface of the device core, past the lock rules. For the
// D3DX layer only: its copies and filters go through the driver on real hardware and may fill
// surfaces that the application itself cannot lock (render targets, default-pool levels).

#include "d3d8/d3d8.h"

struct D3D8SurfaceMemory {
    BYTE* bits = nullptr; // first row
    UINT pitch = 0;       // bytes from one row (of blocks, for DXT) to the next
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    bool locked = false; // whether the application holds a lock on it now
};

// What the caller does with the memory. A reader leaves the GL copy current; a writer has it
// sent again before GL next uses the surface.
enum class D3D8SurfaceUse { READ, WRITE };

// False for null and for surfaces that are not the device core's.
bool D3D8_Surface_Memory(IDirect3DSurface8* surface, D3D8SurfaceMemory* memory,
                         D3D8SurfaceUse use = D3D8SurfaceUse::WRITE);
