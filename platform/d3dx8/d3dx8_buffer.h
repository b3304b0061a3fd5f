#pragma once
// The D3DX byte buffer: a block of bytes with a reference count, handed out by the D3DX helpers
// (assembled shaders, their constants, error texts).

#include "win32/types.h"

inline constexpr IID IID_ID3DXBuffer = {0x5D3D0801, 0x7A11, 0x4E00, {0x8B, 0, 0, 0, 0, 0, 0, 1}};

class ID3DXBuffer : public IUnknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};
using LPD3DXBUFFER = ID3DXBuffer*;

// A buffer of size zero-filled bytes with one reference. E_OUTOFMEMORY when it cannot be made,
// D3DERR_INVALIDCALL when buffer is null.
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);
