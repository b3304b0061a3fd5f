// Vertex and pixel shader token streams as a device is handed them: read and checked, and a
// program that passes translated to GLSL with plain and with varied options. The reader stays
// inside the tokens it is given (shader_assembler_fuzz writes what it reads back).
#include "d3d8/gl/shader_glsl.h"
#include "d3d8/shaders/shader_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD VERTEX_VERSION_TAG = 0xFFFE0000u;
constexpr DWORD PIXEL_VERSION_TAG = 0xFFFF0000u;

void Translate(const ShaderProgramStruct& program) {
    std::string text, error;
    const DWORD tag = program.Version & 0xFFFF0000u;
    if (tag == VERTEX_VERSION_TAG) {
        d3d8gl::VertexShaderOptions plain;
        d3d8gl::Vertex_Shader_Glsl(program, plain, text, error);
        d3d8gl::VertexShaderOptions varied;
        for (uint8_t i = 0; i < 8; ++i) {
            varied.texcoord_source[i] = uint8_t(7 - i);
        }
        varied.flat = true;
        varied.clip_control = true;
        d3d8gl::Vertex_Shader_Glsl(program, varied, text, error);
    } else if (tag == PIXEL_VERSION_TAG) {
        d3d8gl::PixelShaderOptions plain;
        d3d8gl::Pixel_Shader_Glsl(program, plain, text, error);
        d3d8gl::PixelShaderOptions varied;
        for (uint8_t i = 0; i < 8; ++i) {
            varied.texture[i] = uint8_t(i % 3); // none, 2D, cube
            varied.texcoord[i] = i % 2 == 0;
            varied.projected[i] = uint8_t(i % 5);
        }
        varied.flat = true;
        varied.alpha_func = 5; // D3DCMP_GREATER
        varied.fog = d3d8gl::FOG_TABLE;
        varied.fog_mode = 3;
        varied.fog_w = true;
        d3d8gl::Pixel_Shader_Glsl(program, varied, text, error);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The tokens in a buffer of their own size, so that a read past the count is caught.
    const size_t count = size / sizeof(DWORD);
    std::vector<DWORD> tokens(count);
    if (count > 0) {
        std::memcpy(tokens.data(), data, count * sizeof(DWORD));
    }
    ShaderProgramStruct program;
    std::vector<ShaderIssueStruct> issues;
    const bool valid = Validate_Shader_Function(tokens.data(), count, program, issues);
    if (program.TokenCount > count || (valid && !issues.empty())) {
        __builtin_trap();
    }
    if (valid) {
        Translate(program);
    }
    return 0;
}
