// Vertex and pixel shaders: token streams are checked and kept, handles handed out; the pixel
// path translates them. Setting a vertex shader loads its declaration constants.

#include "d3d8/core/declaration_constants.h"
#include "d3d8/core/device.h"
#include "d3d8/core/formats.h"
#include "d3d8/core/globals.h"

#include <algorithm>
#include <cstring>

namespace d3d8core {
namespace {

// Validates Direct3D 8 shader token streams, keeps a copy of each on the device and hands out
// handles for them. Copy_Declaration and Copy_Function scan the caller's tokens into a
// ShaderObject, which is stored in state_.vertex_shaders or state_.pixel_shaders under a handle.
// Both shader kinds draw handles from the one shared next_shader_handle_ counter, so no handle is
// ever in both maps. Size_Query serves every token read-back call. The constant setters and
// getters copy whole four-float registers into fixed tables in state_.
constexpr size_t Declaration_Limit = 1024;
constexpr size_t Function_Limit = 65536;
constexpr DWORD Comment_Opcode = 0xFFFE;
constexpr DWORD Pixel_Constant_Registers = 8;

// Walks a declaration up to its end token; false when it is malformed or has no end.
bool Copy_Declaration(const DWORD* tokens, std::vector<DWORD>* copy) {
    // i counts every token read, operands included, so no declaration may exceed Declaration_Limit
    // tokens, end token counted.
    size_t i = 0;
    while (i < Declaration_Limit) {
        DWORD token = tokens[i++];
        copy->push_back(token);
        // The end token is copied too, so read-back returns it.
        if (token == 0xFFFFFFFFu) {
            return true;
        }
        DWORD type = token >> D3DVSD_TOKENTYPESHIFT;
        size_t extra = 0;
        switch (type) {
        case D3DVSD_TOKEN_NOP:
        case D3DVSD_TOKEN_STREAM:
        case D3DVSD_TOKEN_TESSELLATOR:
            break;
        case D3DVSD_TOKEN_STREAMDATA:
            // Only when bit 28 is clear are the field in bits 16 to 19 (at most D3DVSDT_SHORT4)
            // and the low five bits (below 16) checked.
            if (!(token & (1u << 28)) &&
                (((token >> 16) & 0xF) > D3DVSDT_SHORT4 || (token & 0x1F) >= 16)) {
                return false;
            }
            break;
        case D3DVSD_TOKEN_CONSTMEM:
            // Bits 25 to 28 hold a register count and each register takes four operand tokens, so
            // a count of 2 pulls in 8 more tokens.
            extra = size_t((token >> 25) & 0xF) * 4;
            break;
        case D3DVSD_TOKEN_EXT:
            extra = (token >> 24) & 0x1F;
            break;
        default:
            return false;
        }
        // Operands are copied without being read as tokens, so an operand equal to the end token
        // does not end the scan. If the limit cuts them short, the outer loop stops and the call
        // fails.
        for (size_t k = 0; k < extra && i < Declaration_Limit; ++k) {
            copy->push_back(tokens[i++]);
        }
    }
    return false;
}

// Walks a shader function from its version token to its end token.
bool Copy_Function(const DWORD* tokens, std::vector<DWORD>* copy) {
    size_t i = 0;
    // The version token is copied without looking at it, so it cannot end the scan. Callers check
    // it themselves.
    copy->push_back(tokens[i++]);
    while (i < Function_Limit) {
        DWORD token = tokens[i++];
        copy->push_back(token);
        if (token == 0x0000FFFFu) {
            return true;
        }
        // A comment is a token with the top bit clear and opcode Comment_Opcode. Bits 16 to 30
        // give how many payload tokens follow. A length of 3 copies the next 3 tokens as they are,
        // so payload that looks like the end token is skipped.
        if (!(token & 0x80000000u) && (token & 0xFFFF) == Comment_Opcode) {
            size_t length = (token >> 16) & 0x7FFF;
            for (size_t k = 0; k < length && i < Function_Limit; ++k) {
                copy->push_back(tokens[i++]);
            }
        }
    }
    return false;
}

// Holds the two-call size protocol: a null data pointer reports only the byte size, and a buffer
// that is too small gets the size and D3DERR_MOREDATA. Otherwise the tokens are copied and the
// size is set to the bytes written.
HRESULT Size_Query(const std::vector<DWORD>& tokens, void* data, DWORD* size_of_data) {
    DWORD bytes = static_cast<DWORD>(tokens.size() * sizeof(DWORD));
    if (!data) {
        *size_of_data = bytes;
        return D3D_OK;
    }
    if (*size_of_data < bytes) {
        *size_of_data = bytes;
        return D3DERR_MOREDATA;
    }
    // An empty vector, as for a vertex shader made without a function, reports zero bytes and
    // copies nothing.
    if (bytes != 0) {
        std::memcpy(data, tokens.data(), bytes);
    }
    *size_of_data = bytes;
    return D3D_OK;
}

} // namespace

HRESULT Device::CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle,
                                   DWORD usage) {
    Enter("CreateVertexShader", {Arg(declaration), Arg(function), usage});
    if (!declaration || !handle) {
        return Violation("CreateVertexShader without a declaration or a place for the handle");
    }
    *handle = 0;
    if (usage & ~D3DUSAGE_SOFTWAREPROCESSING) {
        return Violation("CreateVertexShader with an unknown usage");
    }
    // Built locally and stored only once every check passes, so a failed call leaves the device
    // unchanged.
    ShaderObject shader;
    shader.usage = usage;
    if (!Copy_Declaration(declaration, &shader.declaration)) {
        return Violation("CreateVertexShader with a malformed declaration");
    }
    // The version and processing checks below run only when a function is given. A
    // declaration-only shader goes straight to getting a handle.
    if (function) {
        DWORD version = function[0];
        if ((version & 0xFFFF0000u) != 0xFFFE0000u) {
            return Violation("CreateVertexShader with a function that is not a vertex shader");
        }
        if (!Copy_Function(function, &shader.function)) {
            return Violation("CreateVertexShader with a function without an end token");
        }
        // The low 16 bits hold the major version times 256 plus the minor version, so 0xFFFE0101
        // gives 0x0101 (1.1), which passes, while 0x0200 would fail.
        DWORD wanted = version & 0xFFFF;
        if (wanted > 0x0101) {
            return D3DERR_INVALIDCALL;
        }
        DWORD behavior = state_.creation.BehaviorFlags;
        // The function runs in software when the device was created for software processing, or
        // for mixed processing with the software usage bit set.
        bool software = (behavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ||
                        ((behavior & D3DCREATE_MIXED_VERTEXPROCESSING) &&
                         (usage & D3DUSAGE_SOFTWAREPROCESSING));
        if ((behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING) &&
            (usage & D3DUSAGE_SOFTWAREPROCESSING)) {
            return D3DERR_INVALIDCALL;
        }
        // The caps limit applies only on the hardware path.
        if (!software && (caps_.VertexShaderVersion & 0xFFFF) < wanted) {
            return D3DERR_INVALIDCALL;
        }
    }
    *handle = 0x10001u + 2u * next_shader_handle_++;
    state_.vertex_shaders[*handle] = std::move(shader);
    return D3D_OK;
}

HRESULT Device::SetVertexShader(DWORD handle) {
    Enter("SetVertexShader", {handle});
    // An odd value is a shader handle. An even, nonzero value is taken as a vertex format. Zero is
    // accepted with no check.
    if (handle & 1) {
        auto shader = state_.vertex_shaders.find(handle);
        if (shader == state_.vertex_shaders.end()) {
            return Violation("SetVertexShader with an unknown handle " + std::to_string(handle));
        }
        // Runs before the handle is recorded, and only for shader handles, so a format or zero
        // loads no constants.
        Load_Declaration_Constants(shader->second.declaration, state_.vertex_shader_constants, 256);
    } else if (handle != 0 && Fvf_Size(handle) == 0) {
        return Violation("SetVertexShader with an invalid vertex format " + std::to_string(handle));
    }
    state_.vertex_shader = handle;
    return D3D_OK;
}

HRESULT Device::GetVertexShader(DWORD* handle) {
    Enter("GetVertexShader");
    if (!handle) {
        return Violation("GetVertexShader without a place for the handle");
    }
    *handle = state_.vertex_shader;
    return D3D_OK;
}

HRESULT Device::DeleteVertexShader(DWORD handle) {
    Enter("DeleteVertexShader", {handle});
    // erase returns how many entries were removed, so an unknown or already-deleted handle (or
    // zero, or a vertex format) is a violation.
    if (state_.vertex_shaders.erase(handle) == 0) {
        return Violation("DeleteVertexShader of an unknown handle " + std::to_string(handle));
    }
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstant(DWORD register_index, const void* constant_data,
                                        DWORD constant_count) {
    Enter("SetVertexShaderConstant", {register_index, Arg(constant_data), constant_count});
    // The bound is the larger of the caps value and D3D8_VERTEX_SHADER_CONSTANTS, clamped to the
    // 256-register table.
    DWORD limit = std::max(caps_.MaxVertexShaderConst, D3D8_VERTEX_SHADER_CONSTANTS);
    limit = std::min<DWORD>(limit, 256);
    // The sum is taken in 64 bits so a huge count cannot wrap past the check. With a limit of 96,
    // index 90 and count 8 gives 98 and is rejected.
    if (!constant_data || uint64_t(register_index) + constant_count > limit) {
        return Violation("SetVertexShaderConstant of registers " + std::to_string(register_index) +
                         "+" + std::to_string(constant_count) + " beyond " + std::to_string(limit));
    }
    // Each register is four floats (16 bytes), so a count of 0 copies nothing.
    std::memcpy(state_.vertex_shader_constants[register_index], constant_data,
                size_t(constant_count) * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT Device::GetVertexShaderConstant(DWORD register_index, void* constant_data,
                                        DWORD constant_count) {
    Enter("GetVertexShaderConstant", {register_index, constant_count});
    // Reading is bounded by the table size of 256 rather than by the caps limit the setter uses.
    if (!constant_data || uint64_t(register_index) + constant_count > 256) {
        return Violation("GetVertexShaderConstant beyond the registers");
    }
    std::memcpy(constant_data, state_.vertex_shader_constants[register_index],
                size_t(constant_count) * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT Device::GetVertexShaderDeclaration(DWORD handle, void* data, DWORD* size_of_data) {
    Enter("GetVertexShaderDeclaration", {handle});
    auto found = state_.vertex_shaders.find(handle);
    if (!size_of_data || found == state_.vertex_shaders.end()) {
        return Violation("GetVertexShaderDeclaration of an unknown handle");
    }
    return Size_Query(found->second.declaration, data, size_of_data);
}

HRESULT Device::GetVertexShaderFunction(DWORD handle, void* data, DWORD* size_of_data) {
    Enter("GetVertexShaderFunction", {handle});
    auto found = state_.vertex_shaders.find(handle);
    if (!size_of_data || found == state_.vertex_shaders.end()) {
        return Violation("GetVertexShaderFunction of an unknown handle");
    }
    return Size_Query(found->second.function, data, size_of_data);
}

HRESULT Device::CreatePixelShader(const DWORD* function, DWORD* handle) {
    Enter("CreatePixelShader", {Arg(function)});
    if (!function || !handle) {
        return Violation("CreatePixelShader without a function or a place for the handle");
    }
    *handle = 0;
    DWORD version = function[0];
    // Vertex functions carry 0xFFFE in the high half, pixel functions 0xFFFF. Each create call
    // rejects the other kind.
    if ((version & 0xFFFF0000u) != 0xFFFF0000u) {
        return Violation("CreatePixelShader with a function that is not a pixel shader");
    }
    ShaderObject shader;
    if (!Copy_Function(function, &shader.function)) {
        return Violation("CreatePixelShader with a function without an end token");
    }
    // Unlike the vertex path, the version is limited only by the device caps.
    if ((caps_.PixelShaderVersion & 0xFFFF) < (version & 0xFFFF)) {
        return D3DERR_INVALIDCALL;
    }
    *handle = 0x10001u + 2u * next_shader_handle_++;
    state_.pixel_shaders[*handle] = std::move(shader);
    return D3D_OK;
}

HRESULT Device::SetPixelShader(DWORD handle) {
    Enter("SetPixelShader", {handle});
    // Zero is accepted and clears the pixel shader. Any other value must be a live pixel handle.
    if (handle != 0 && state_.pixel_shaders.find(handle) == state_.pixel_shaders.end()) {
        return Violation("SetPixelShader with an unknown handle " + std::to_string(handle));
    }
    state_.pixel_shader = handle;
    return D3D_OK;
}

HRESULT Device::GetPixelShader(DWORD* handle) {
    Enter("GetPixelShader");
    if (!handle) {
        return Violation("GetPixelShader without a place for the handle");
    }
    *handle = state_.pixel_shader;
    return D3D_OK;
}

HRESULT Device::DeletePixelShader(DWORD handle) {
    Enter("DeletePixelShader", {handle});
    if (state_.pixel_shaders.erase(handle) == 0) {
        return Violation("DeletePixelShader of an unknown handle " + std::to_string(handle));
    }
    return D3D_OK;
}

HRESULT Device::SetPixelShaderConstant(DWORD register_index, const void* constant_data,
                                       DWORD constant_count) {
    Enter("SetPixelShaderConstant", {register_index, Arg(constant_data), constant_count});
    // Both pixel constant calls bound the range by the fixed eight registers, with the sum taken
    // in 64 bits.
    if (!constant_data || uint64_t(register_index) + constant_count > Pixel_Constant_Registers) {
        return Violation("SetPixelShaderConstant of registers " + std::to_string(register_index) +
                         "+" + std::to_string(constant_count) + " beyond 8");
    }
    std::memcpy(state_.pixel_shader_constants[register_index], constant_data,
                size_t(constant_count) * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT Device::GetPixelShaderConstant(DWORD register_index, void* constant_data,
                                       DWORD constant_count) {
    Enter("GetPixelShaderConstant", {register_index, constant_count});
    if (!constant_data || uint64_t(register_index) + constant_count > Pixel_Constant_Registers) {
        return Violation("GetPixelShaderConstant beyond the registers");
    }
    std::memcpy(constant_data, state_.pixel_shader_constants[register_index],
                size_t(constant_count) * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT Device::GetPixelShaderFunction(DWORD handle, void* data, DWORD* size_of_data) {
    Enter("GetPixelShaderFunction", {handle});
    auto found = state_.pixel_shaders.find(handle);
    // Pixel shaders have only a function stream, so there is no declaration read-back for them.
    if (!size_of_data || found == state_.pixel_shaders.end()) {
        return Violation("GetPixelShaderFunction of an unknown handle");
    }
    return Size_Query(found->second.function, data, size_of_data);
}

} // namespace d3d8core
