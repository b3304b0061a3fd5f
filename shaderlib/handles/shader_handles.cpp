/*
 * Builds and releases Direct3D 8 vertex and pixel shader handles from shader assembly text or a
 * source file. Each create first releases the current handle, then assembles into an
 * AssemblyResult that releases its buffers when it leaves scope, then creates the device shader
 * from the token stream. Handle stays 0 when any step fails. Vertex shaders try hardware
 * processing first and fall back to software processing.
 */
#include "shaderlib/handles/shader_handles.h"

#include "d3dx8/d3dx8_assemble.h"
#include "device/wrapper/dx8_wrapper.h"
#include "shaderlib/shd_library.h"
#include "win32/debug/debug.h"

#include <cstring>

namespace {

// Owns the buffers one assembly hands back.
struct AssemblyResult {
    // The token stream and the assembler's messages; both are released in the destructor, and
    // copying is deleted so neither is released twice.
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;

    AssemblyResult() = default;
    AssemblyResult(const AssemblyResult&) = delete;
    AssemblyResult& operator=(const AssemblyResult&) = delete;
    ~AssemblyResult() {
        if (code != nullptr) {
            code->Release();
        }
        if (errors != nullptr) {
            errors->Release();
        }
    }
    // The pointer is valid only while this result lives, so each create passes it to
    // Create_From_Code before the result goes out of scope.
    const DWORD* Tokens() const {
        return code != nullptr ? static_cast<const DWORD*>(code->GetBufferPointer()) : nullptr;
    }
};

// Assembles shader text; on failure the assembler's errors go to the debugger output.
void Assemble_Text(const char* text, AssemblyResult& result) {
    if (text == nullptr) {
        return;
    }
    // No flags, no defines, no includes; the length comes from strlen, so the text must be
    // zero-terminated.
    const HRESULT assembled =
        D3DXAssembleShader(text, UINT(std::strlen(text)), 0, nullptr, &result.code, &result.errors);
    if (FAILED(assembled) && result.errors != nullptr) {
        OutputDebugStringA(static_cast<const char*>(result.errors->GetBufferPointer()));
    }
}

void Assemble_File(const char* source_file, AssemblyResult& result) {
    if (source_file != nullptr) {
        // No error buffer is passed, so errors stays null on this path.
        ShdLibraryClass::Preprocess_And_Assemble(source_file, nullptr, &result.code);
    }
}

} // namespace

DWORD VertexShaderHandleClass::Create_From_Text(const char* text, const DWORD* declaration) {
    Release_Handle();
    AssemblyResult assembly;
    Assemble_Text(text, assembly);
    if (assembly.Tokens() != nullptr) {
        Create_From_Code(assembly.Tokens(), declaration, text);
    }
    return Handle;
}

DWORD VertexShaderHandleClass::Create_From_File(const char* source_file, const DWORD* declaration) {
    Release_Handle();
    AssemblyResult assembly;
    Assemble_File(source_file, assembly);
    if (assembly.Tokens() != nullptr) {
        Create_From_Code(assembly.Tokens(), declaration, source_file);
    }
    return Handle;
}

void VertexShaderHandleClass::Create_From_Code(const DWORD* code, const DWORD* declaration,
                                               const char* text) {
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    if (device == nullptr) {
        return;
    }
    // The flag is set true before the hardware attempt and false before the software one, so
    // afterwards it reflects the last path tried, and stays false when both fail.
    ShdLibraryClass::Set_Hardware_Vertex_Shaders(true);
    if (SUCCEEDED(device->CreateVertexShader(declaration, code, &Handle, 0))) {
        return;
    }
    ShdLibraryClass::Set_Hardware_Vertex_Shaders(false);
    if (FAILED(
            device->CreateVertexShader(declaration, code, &Handle, D3DUSAGE_SOFTWAREPROCESSING))) {
        // Reset because the failed call may have written Handle; the source text or file name goes
        // to the debugger output.
        Handle = 0;
        OutputDebugStringA(text);
    }
}

void VertexShaderHandleClass::Release_Handle() {
    if (Handle == 0) {
        return;
    }
    if (IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device()) {
        // The shader is unbound from the device before it is deleted.
        device->SetVertexShader(RELEASED_FVF);
        device->DeleteVertexShader(Handle);
    }
    // Cleared even when there is no device, so a later create starts from zero.
    Handle = 0;
}

DWORD PixelShaderHandleClass::Create_From_Text(const char* text) {
    Release_Handle();
    AssemblyResult assembly;
    Assemble_Text(text, assembly);
    // Called even when assembly failed; the pixel Create_From_Code checks for null code itself.
    Create_From_Code(assembly.Tokens());
    return Handle;
}

DWORD PixelShaderHandleClass::Create_From_File(const char* source_file) {
    Release_Handle();
    AssemblyResult assembly;
    Assemble_File(source_file, assembly);
    Create_From_Code(assembly.Tokens());
    return Handle;
}

void PixelShaderHandleClass::Create_From_Code(const DWORD* code) {
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    if (device == nullptr || code == nullptr) {
        return;
    }
    if (FAILED(device->CreatePixelShader(code, &Handle))) {
        Handle = 0;
    }
}

void PixelShaderHandleClass::Release_Handle() {
    if (Handle == 0) {
        return;
    }
    if (IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device()) {
        // Unbinds the pixel shader before deleting it.
        device->SetPixelShader(0);
        device->DeletePixelShader(Handle);
    }
    Handle = 0;
}
