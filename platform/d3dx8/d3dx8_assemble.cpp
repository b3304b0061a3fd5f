/*
 * Assembles shader text into D3DX buffers. D3DXAssembleShaderFromFileA reads a file whole, up to
 * Shader_Source_Bound, and passes its text to D3DXAssembleShader. That function runs
 * Assemble_Shader_Text and hands the result to Deliver. Both entry points first null the three
 * outputs with Clear_Outputs, so Deliver's clean-up after a failed allocation releases only
 * buffers it made itself. An allocation failure becomes E_OUTOFMEMORY instead of an exception
 * leaving the API.
 */
#include "d3dx8/d3dx8_assemble.h"

#include "d3dx8/d3dx8_errors.h"
#include "d3dx8/d3dx8_file_bounds.h"
#include "d3dx8/shader_assembler/shader_assembler.h"

#include "win32/files/regular_file.h"
#include "win32/files/whole_file.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

namespace {

// Copies bytes into a new buffer. False when it cannot be made.
bool Make_Buffer(const void* bytes, size_t size, ID3DXBuffer** buffer) {
    if (D3DXCreateBuffer(static_cast<DWORD>(size), buffer) != D3D_OK) {
        return false;
    }
    // A zero-size buffer returns a null pointer from GetBufferPointer, so the copy is skipped
    // rather than given a null destination.
    if (size != 0) {
        std::memcpy((*buffer)->GetBufferPointer(), bytes, size);
    }
    return true;
}

void Release(ID3DXBuffer** buffer) {
    if (buffer != nullptr && *buffer != nullptr) {
        (*buffer)->Release();
        *buffer = nullptr;
    }
}

void Clear_Outputs(ID3DXBuffer** constants, ID3DXBuffer** code, ID3DXBuffer** errors) {
    for (ID3DXBuffer** buffer : {constants, code, errors}) {
        if (buffer != nullptr) {
            *buffer = nullptr;
        }
    }
}

// Hands the result out through the buffers the caller asked for; `failure` is the answer when
// nothing was assembled.
HRESULT Deliver(bool assembled, const ShaderAssemblyStruct& result, ID3DXBuffer** constants,
                ID3DXBuffer** code, ID3DXBuffer** errors, HRESULT failure = D3DXERR_INVALIDDATA) {
    bool made = true;
    if (errors != nullptr && !result.Errors.empty()) {
        // The size counts the terminating '\0' that c_str supplies, so the buffer holds a C
        // string: an error text of 20 characters makes a 21-byte buffer.
        made = Make_Buffer(result.Errors.c_str(), result.Errors.size() + 1, errors);
    }
    // Code and constants go out only on success, so a failed assembly leaves them null while its
    // errors still reach the caller. Sizes count DWORD tokens, so 12 tokens make 48 bytes.
    if (assembled && code != nullptr) {
        made = made && Make_Buffer(result.Code.data(), result.Code.size() * sizeof(DWORD), code);
    }
    if (assembled && constants != nullptr && !result.Constants.empty()) {
        made = made && Make_Buffer(result.Constants.data(), result.Constants.size() * sizeof(DWORD),
                                   constants);
    }
    // Any failed allocation drops all three outputs, including ones already made, so the caller
    // never gets a partial result.
    if (!made) {
        Release(constants);
        Release(code);
        Release(errors);
        return E_OUTOFMEMORY;
    }
    return assembled ? D3D_OK : failure;
}

} // namespace

HRESULT D3DXAssembleShader(const void* source, UINT length, DWORD flags, ID3DXBuffer** constants,
                           ID3DXBuffer** code, ID3DXBuffer** errors) {
    Clear_Outputs(constants, code, errors);
    if (source == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    try {
        ShaderAssemblyStruct result;
        const bool assembled =
            Assemble_Shader_Text(std::string_view(static_cast<const char*>(source), length),
                                 (flags & D3DXASM_SKIPVALIDATION) == 0, result);
        return Deliver(assembled, result, constants, code, errors);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT D3DXAssembleShaderFromFileA(const char* file, DWORD flags, ID3DXBuffer** constants,
                                    ID3DXBuffer** code, ID3DXBuffer** errors) {
    Clear_Outputs(constants, code, errors);
    if (file == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::string text;
    try {
        const uint64_t bound = d3dxfile::Shader_Source_Bound.Bytes();
        if (!win32::Read_Regular_File(file, text, bound, "D3DXAssembleShaderFromFileA")) {
            // EFBIG is how the read reports a file past its bound; errno is tested before any
            // other call can change it.
            const bool too_large = errno == EFBIG;
            ShaderAssemblyStruct failure;
            failure.Errors =
                std::string(file) +
                (too_large ? ": larger than " + win32::Describe_Size(bound) + "; not read\n"
                           : std::string(": cannot read the file\n"));
            return Deliver(false, failure, constants, code, errors,
                           too_large ? E_OUTOFMEMORY : D3DXERR_INVALIDDATA);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3DXAssembleShader(text.data(), static_cast<UINT>(text.size()), flags, constants, code,
                              errors);
}
