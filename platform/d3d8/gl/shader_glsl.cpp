// Text pieces both shader translations use.

#include "d3d8/gl/shader_glsl.h"

#include <cstdio>

namespace d3d8gl {

// "%.9g" keeps nine significant digits, enough to reproduce a float. Text with no point, exponent
// or n (as in nan and inf) gets ".0" appended so GLSL reads a float: 2 becomes "2.0".
std::string Glsl_Number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", double(value));
    std::string text = buffer;
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string Glsl_Swizzle(BYTE swizzle) {
    if (swizzle == SHADER_SWIZZLE_IDENTITY) {
        return "";
    }
    std::string text = ".";
    for (DWORD i = 0; i < 4; ++i) {
        // Swizzle_Component gives the source index for output component i.
        text += "xyzw"[Swizzle_Component(swizzle, i)];
    }
    return text;
}

std::string Glsl_Mask(DWORD mask) {
    // A mask with all four bits set adds no suffix.
    if ((mask & SHADER_MASK_ALL) == SHADER_MASK_ALL) {
        return "";
    }
    std::string text = ".";
    for (DWORD i = 0; i < 4; ++i) {
        if (mask & (1u << i)) {
            text += "xyzw"[i];
        }
    }
    return text;
}

// Returns "" for any other opcode so each translation can handle its own.
std::string Glsl_Common_Arithmetic(DWORD opcode, const std::string (&s)[3]) {
    switch (opcode) {
    case D3DSIO_MOV:
        return s[0];
    case D3DSIO_ADD:
        return s[0] + " + " + s[1];
    case D3DSIO_SUB:
        return s[0] + " - " + s[1];
    case D3DSIO_MUL:
        return s[0] + " * " + s[1];
    case D3DSIO_MAD:
        return s[0] + " * " + s[1] + " + " + s[2];
    case D3DSIO_DP3:
        return "vec4(dot((" + s[0] + ").xyz, (" + s[1] + ").xyz))";
    case D3DSIO_DP4:
        return "vec4(dot(" + s[0] + ", " + s[1] + "))";
    default:
        return "";
    }
}

std::string Glsl_Masked_Assign(const std::string& name, DWORD mask, const std::string& value) {
    std::string part = Glsl_Mask(mask);
    if (part.empty()) {
        return name + " = " + value + ";";
    }
    // An empty mask yields a lone ";" that writes nothing.
    if (part == ".") {
        return ";";
    }
    // The value takes the same mask so both sides have the same size. For example, mask x,z gives
    // "r0.xz = (v).xz;".
    return name + part + " = (" + value + ")" + part + ";";
}

} // namespace d3d8gl
