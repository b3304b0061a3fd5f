#pragma once
// Where each vertex register comes from: the stream, the byte offset in a vertex and the data
// type. Made from an FVF code (everything in stream 0) or from a vertex shader declaration.
// Register numbers are the declaration's: 0 position, 1 blend weights, 2 blend indices,
// 3 normal, 4 point size, 5 diffuse, 6 specular, 7..14 texture coordinates 0..7 (an FVF uses
// the same numbers), and they are the GL attribute locations.

#include "d3d8/d3d8.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace d3d8gl {

constexpr UINT MAX_VERTEX_REGISTERS = 16;
constexpr UINT REGISTER_POSITION = 0;
constexpr UINT REGISTER_BLEND_WEIGHT = 1;
constexpr UINT REGISTER_BLEND_INDICES = 2;
constexpr UINT REGISTER_NORMAL = 3;
constexpr UINT REGISTER_POINT_SIZE = 4;
constexpr UINT REGISTER_DIFFUSE = 5;
constexpr UINT REGISTER_SPECULAR = 6;
constexpr UINT REGISTER_TEXCOORD0 = 7;

struct VertexElement {
    uint8_t reg = 0;
    uint8_t stream = 0;
    uint8_t type = 0; // D3DVSDT_*
    uint8_t unused = 0;
    uint16_t offset = 0;
};

struct VertexLayout {
    VertexElement elements[MAX_VERTEX_REGISTERS];
    UINT count = 0;
    bool transformed = false; // XYZRHW: positions are already in screen space
    // Number of floats of each texture coordinate set (0: absent).
    uint8_t texcoord_floats[D3DDP_MAXTEXCOORD] = {};

    const VertexElement* Find(UINT reg) const;
    bool Has(UINT reg) const { return Find(reg) != nullptr; }
};

// False for codes the layout cannot describe.
bool Layout_From_Fvf(DWORD fvf, VertexLayout* layout);
// Reads the declaration's stream and register tokens (constants and the tessellator are
// skipped); false when a register repeats or a token is malformed.
bool Layout_From_Declaration(const std::vector<DWORD>& tokens, VertexLayout* layout);

// GL attribute format of a D3DVSDT type: component count (GL_BGRA for colours), type and
// whether the values are normalised.
struct AttributeFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};
AttributeFormat Attribute_Format(uint8_t type);

} // namespace d3d8gl
