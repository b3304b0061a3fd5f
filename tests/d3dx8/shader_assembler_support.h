/*
 * Both entry points start the constant, code and error out-pointers at null, call the assembler on
 * a string or a file, and pass the HRESULT and all three pointers to Take_Buffers. Take_Buffers
 * records which buffers came back before reading any of them, so a test can tell a missing buffer
 * from an empty one.
 */
#pragma once
// Runs D3DXAssembleShader on a text and copies its three buffers out, releasing them.

#include "d3dx8/d3dx8.h"

#include <cstring>
#include <string>
#include <vector>

namespace vn::test {

// Result stays E_FAIL only if it is never set. The Has flags are true even for a buffer of zero
// bytes.
struct AssembledShader {
    HRESULT Result = E_FAIL;
    bool HasCode = false;
    bool HasConstants = false;
    bool HasErrors = false;
    std::vector<DWORD> Code;
    std::vector<DWORD> Constants;
    std::string Errors;
};

inline std::vector<DWORD> Take_Tokens(ID3DXBuffer* buffer) {
    // Only whole DWORDs are kept: a 6-byte buffer gives one token and drops the last two bytes,
    // and memcpy is skipped when no token fits.
    std::vector<DWORD> tokens(buffer->GetBufferSize() / sizeof(DWORD));
    if (!tokens.empty()) {
        std::memcpy(tokens.data(), buffer->GetBufferPointer(), tokens.size() * sizeof(DWORD));
    }
    // The buffer is released here, so the caller must not use it afterwards.
    buffer->Release();
    return tokens;
}

// Errors keep their text up to the terminating '\0' that the buffer holds.
inline AssembledShader Take_Buffers(HRESULT result, ID3DXBuffer* constants, ID3DXBuffer* code,
                                    ID3DXBuffer* errors) {
    AssembledShader out;
    out.Result = result;
    out.HasCode = code != nullptr;
    out.HasConstants = constants != nullptr;
    out.HasErrors = errors != nullptr;
    if (code != nullptr) {
        out.Code = Take_Tokens(code);
    }
    if (constants != nullptr) {
        out.Constants = Take_Tokens(constants);
    }
    if (errors != nullptr) {
        const char* text = static_cast<const char*>(errors->GetBufferPointer());
        const DWORD size = errors->GetBufferSize();
        // The size counts the terminator, so 6 bytes holding five characters and a '\0' give a
        // five-character string. A zero size gives an empty string followed by the marker.
        out.Errors.assign(text, size > 0 ? size - 1 : 0);
        if (size == 0 || text[size - 1] != '\0') {
            out.Errors += "<not terminated>";
        }
        errors->Release();
    }
    return out;
}

inline AssembledShader Assemble(const std::string& text, DWORD flags = 0) {
    ID3DXBuffer* constants = nullptr;
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT result = D3DXAssembleShader(text.data(), static_cast<UINT>(text.size()), flags,
                                              &constants, &code, &errors);
    return Take_Buffers(result, constants, code, errors);
}

inline AssembledShader Assemble_File(const std::string& file, DWORD flags = 0) {
    ID3DXBuffer* constants = nullptr;
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT result =
        D3DXAssembleShaderFromFileA(file.c_str(), flags, &constants, &code, &errors);
    return Take_Buffers(result, constants, code, errors);
}

} // namespace vn::test
