#pragma once
// The D3DX shader assembler: vs.1.0-1.1 and ps.1.0-1.4 text to a shader function token stream.
//
// On success: D3D_OK, *code holds the tokens (version token first, end token last), *constants
// the def values of a vertex shader as declaration tokens (D3DVSD_CONST, one register each) to
// append to the declaration given to CreateVertexShader, or null when there are none. A pixel
// shader keeps its def instructions in its code.
// On failure: D3DXERR_INVALIDDATA, *code and *constants null, *errors holds one
// "line N: message" line per problem (a text ending in '\0'). D3DERR_INVALIDCALL when the
// source or the file name is null; E_OUTOFMEMORY when a buffer cannot be made. Any of the three
// buffer pointers may be null when the caller does not want that buffer.

#include "d3dx8/d3dx8_buffer.h"

// Accepted and ignored: the assembler writes no debug comments.
constexpr DWORD D3DXASM_DEBUG = 1;
// Only the checks of each instruction on its own are made, not those of the whole program.
constexpr DWORD D3DXASM_SKIPVALIDATION = 2;

HRESULT D3DXAssembleShader(const void* source, UINT length, DWORD flags, ID3DXBuffer** constants,
                           ID3DXBuffer** code, ID3DXBuffer** errors);

// The same for the text of a file (through the path layer). A file that cannot be read gives
// D3DXERR_INVALIDDATA with "<file>: cannot read the file" in *errors; one past its bound
// (d3dx8_file_bounds.h) E_OUTOFMEMORY with "<file>: larger than <bound>; not read", unread.
HRESULT D3DXAssembleShaderFromFileA(const char* file, DWORD flags, ID3DXBuffer** constants,
                                    ID3DXBuffer** code, ID3DXBuffer** errors);
