// Assembles outside bytes as shader text, with and without the program checks. What assembles
// must read back through the token reader and write again to the same tokens; what fails must
// leave an error text and no code. The bytes are also read as a token stream, and whatever the
// reader takes must survive a write and a second read unchanged.
#include "bytes/byte_order.h"
#include "d3d8/shaders/shader_reader.h"
#include "d3dx8/d3dx8_assemble.h"
#include "d3dx8/d3dx8_errors.h"
#include "fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<DWORD> Tokens_Of(ID3DXBuffer* buffer) {
    std::vector<DWORD> tokens(buffer->GetBufferSize() / sizeof(DWORD));
    if (!tokens.empty()) {
        std::memcpy(tokens.data(), buffer->GetBufferPointer(), tokens.size() * sizeof(DWORD));
    }
    return tokens;
}

void Release(ID3DXBuffer* buffer) {
    if (buffer != nullptr) {
        buffer->Release();
    }
}

void Check_Assembly(const char* text, size_t size, DWORD flags) {
    ID3DXBuffer* constants = nullptr;
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT result =
        D3DXAssembleShader(text, static_cast<UINT>(size), flags, &constants, &code, &errors);
    if (result == D3D_OK) {
        if (code == nullptr || errors != nullptr) {
            std::abort();
        }
        const std::vector<DWORD> tokens = Tokens_Of(code);
        ShaderProgramStruct program;
        std::vector<ShaderIssueStruct> issues;
        ShaderIssueStruct issue;
        const bool read =
            (flags & D3DXASM_SKIPVALIDATION) != 0
                ? Read_Shader_Function(tokens.data(), tokens.size(), program, issue)
                : Validate_Shader_Function(tokens.data(), tokens.size(), program, issues);
        std::vector<DWORD> written;
        Write_Shader_Function(program, written);
        if (!read || written != tokens) {
            std::abort();
        }
    } else if (result != D3DXERR_INVALIDDATA || code != nullptr || constants != nullptr ||
               errors == nullptr) {
        std::abort();
    }
    Release(constants);
    Release(code);
    Release(errors);
}

void Check_Tokens(const uint8_t* data, size_t size) {
    std::vector<DWORD> tokens(size / 4);
    for (size_t i = 0; i < tokens.size(); ++i) {
        tokens[i] = ByteOrder::Get_U32(data + 4 * i);
    }
    ShaderProgramStruct program;
    std::vector<ShaderIssueStruct> issues;
    Validate_Shader_Function(tokens.data(), tokens.size(), program, issues);
    ShaderIssueStruct issue;
    if (!Read_Shader_Function(tokens.data(), tokens.size(), program, issue)) {
        return;
    }
    std::vector<DWORD> written;
    Write_Shader_Function(program, written);
    ShaderProgramStruct again;
    if (!Read_Shader_Function(written.data(), written.size(), again, issue) ||
        again.Version != program.Version || again.Instructions != program.Instructions) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    if (size > (1u << 22)) {
        return 0;
    }
    const char* text = size != 0 ? reinterpret_cast<const char*>(data) : "";
    Check_Assembly(text, size, 0);
    Check_Assembly(text, size, D3DXASM_SKIPVALIDATION);
    Check_Tokens(data, size);
    return 0;
}
