#pragma once
// How each Direct3D format is kept in OpenGL: the texture's internal format, the layout rows
// travel in, the swizzle that gives the API's channels, and the row conversions for layouts GL
// does not take as they are. One row per format.

#include "d3d8/d3d8_formats.h"

#include <epoxy/gl.h>

namespace d3d8gl {

// Converts `pixels` pixels of one row from one layout to the other.
using RowConversion = void (*)(const BYTE* from, BYTE* to, UINT pixels);

enum class GlFormatKind : uint8_t {
    NONE,       // not kept in GL: sampled as opaque white, never drawn into
    COLOUR,     // rows travel as (format, type), converted when `upload` is set
    COMPRESSED, // DXT blocks as they are
    DEPTH,      // depth (and stencil) in the attachment's layout
};

struct GlFormat {
    GlFormatKind kind = GlFormatKind::NONE;
    GLenum internal = 0;
    GLenum format = 0; // transfer format and type (COLOUR, DEPTH)
    GLenum type = 0;
    UINT gl_bytes = 0;                // bytes per pixel of the transfer layout
    RowConversion upload = nullptr;   // API row -> GL row; null: the same layout
    RowConversion download = nullptr; // GL row -> API row; null: the same layout
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    bool stencil = false; // a depth format with stencil bits
    bool signed_data = false;
};

// The GL form of a format. DXT formats are kept only when the context has S3TC.
const GlFormat& Gl_Format(D3DFORMAT format, bool s3tc);

} // namespace d3d8gl
