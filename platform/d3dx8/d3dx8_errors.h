#pragma once
// Result codes of the D3DX8 helpers and the text of any Direct3D or D3DX result.

#include "d3d8/d3d8_types.h"

constexpr HRESULT Make_D3DX_Result(DWORD code) {
    return static_cast<HRESULT>(0x88760000u | code);
}

constexpr HRESULT D3DXERR_CANNOTMODIFYINDEXBUFFER = Make_D3DX_Result(2900);
constexpr HRESULT D3DXERR_INVALIDMESH = Make_D3DX_Result(2901);
constexpr HRESULT D3DXERR_CANNOTATTRSORT = Make_D3DX_Result(2902);
constexpr HRESULT D3DXERR_SKINNINGNOTSUPPORTED = Make_D3DX_Result(2903);
constexpr HRESULT D3DXERR_TOOMANYINFLUENCES = Make_D3DX_Result(2904);
constexpr HRESULT D3DXERR_INVALIDDATA = Make_D3DX_Result(2905);
constexpr HRESULT D3DXERR_LOADEDMESHASNODATA = Make_D3DX_Result(2906);

// Writes the symbolic name of the result ("D3DERR_OUTOFVIDEOMEMORY", "D3D_OK", ...) or
// "Unknown error 0x%08X" into buffer, cut to fit and always terminated. D3DERR_INVALIDCALL when
// buffer is null or size is 0, D3D_OK otherwise.
HRESULT D3DXGetErrorStringA(HRESULT result, char* buffer, UINT size);
