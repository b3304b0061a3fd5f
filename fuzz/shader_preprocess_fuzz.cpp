// A shader source file as the shader library takes it: written into the "shaders" folder beside
// an include file, run through the preprocessor "shaders/ekpt" and the output assembled. What
// assembles must read back as a token stream.
#include "d3d8/shaders/shader_reader.h"
#include "fuzz_quiet.h"
#include "shaderlib/shd_library.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr const char* INCLUDE_TEXT = "#define TRANSFORM(r) dp4 oPos.x, r, c0\n"
                                     "#define COLOUR mov oD0, v5\n";

// The "shaders" folder of the working folder with the built preprocessor in it.
fs::path Prepare_Shader_Folder() {
    const fs::path folder = fs::current_path() / "shaders";
    fs::create_directories(folder);
    fs::remove(folder / "ekpt");
    fs::create_symlink(VN_EKPT_PROGRAM, folder / "ekpt");
    std::ofstream(folder / "common.h", std::ios::binary) << INCLUDE_TEXT;
    return folder / "input.vsh";
}

void Check_Tokens(ID3DXBuffer* code) {
    const size_t size = code->GetBufferSize();
    if (size % sizeof(DWORD) != 0) {
        __builtin_trap();
    }
    ShaderProgramStruct program;
    ShaderIssueStruct issue;
    if (!Read_Shader_Function(static_cast<const DWORD*>(code->GetBufferPointer()),
                              size / sizeof(DWORD), program, issue)) {
        __builtin_trap(); // the assembler wrote what the device's reader refuses
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    static const fs::path source = Prepare_Shader_Folder();
    if (size > (1u << 16)) {
        return 0;
    }
    std::ofstream(source, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    ID3DXBuffer* constants = nullptr;
    ID3DXBuffer* code = nullptr;
    if (SUCCEEDED(ShdLibraryClass::Preprocess_And_Assemble(source.c_str(), &constants, &code)) &&
        code != nullptr) {
        Check_Tokens(code);
    }
    for (ID3DXBuffer* buffer : {constants, code}) {
        if (buffer != nullptr) {
            buffer->Release();
        }
    }
    return 0;
}
