#pragma once
// GLSL 3.30 from decoded vs.1.1 and ps.1.1-1.4 programs. The texts meet the generated
// fixed-function ones at the same interface: v_diffuse, v_specular, v_fog and v_texcoord0..7
// between the stages, u_misc for the viewport, fog and alpha reference, u_sampler<stage> for
// the textures, and o_color out; so a shader stage pairs with a fixed-function one.

#include "d3d8/gl/ff_key.h"
#include "d3d8/shaders/shader_program.h"

#include <cstdint>
#include <string>

namespace d3d8gl {

// Uniform arrays of the translated programs.
constexpr size_t PIXEL_SHADER_CONSTANTS = D3D8_PIXEL_SHADER_CONSTANTS;
extern const char* const VS_CONSTANTS_UNIFORM; // vec4[D3D8_VERTEX_SHADER_CONSTANTS]
extern const char* const PS_CONSTANTS_UNIFORM; // vec4[PIXEL_SHADER_CONSTANTS]
// vec4[16]: per stage (m00, m01, m10, m11) and (lscale, loffset, 0, 0).
extern const char* const PS_BUMP_UNIFORM;

struct VertexShaderOptions {
    uint8_t texcoord_source[D3DDP_MAXTEXCOORD] = {0, 1, 2, 3,
                                                  4, 5, 6, 7}; // the oT# each v_texcoord# takes
    bool flat = false;
    bool clip_control = false;
};

// False with the reason when the program holds what cannot be translated.
bool Vertex_Shader_Glsl(const ShaderProgramStruct& program, const VertexShaderOptions& options,
                        std::string& text, std::string& error);

struct PixelShaderOptions {
    uint8_t texture[D3D8_MAX_TEXTURE_STAGES] = {}; // StageTexture of each stage
    bool texcoord[D3DDP_MAXTEXCOORD] = {};         // v_texcoord# comes from the vertex stage
    uint8_t projected[D3D8_MAX_TEXTURE_STAGES] =
        {}; // tex divides by coordinate 2, 3 or 4 (0: none)
    bool flat = false;
    uint8_t alpha_func = 0; // D3DCMP_*; 0 without alpha test
    uint8_t fog = FOG_OFF;  // FogSource
    uint8_t fog_mode = 0;
    bool fog_w = false;
};

bool Pixel_Shader_Glsl(const ShaderProgramStruct& program, const PixelShaderOptions& options,
                       std::string& text, std::string& error);

// Helpers the two translations share.
std::string Glsl_Number(float value);
std::string Glsl_Swizzle(BYTE swizzle); // "" for the identity, else ".xyzw"
std::string Glsl_Mask(DWORD mask);      // "" for all four, else ".xz"
// The vec4 of mov, add, sub, mul, mad, dp3 and dp4 from the source texts; "" for other opcodes.
std::string Glsl_Common_Arithmetic(DWORD opcode, const std::string (&s)[3]);
// "name.xz = (value).xz;" or "name = value;".
std::string Glsl_Masked_Assign(const std::string& name, DWORD mask, const std::string& value);

} // namespace d3d8gl
