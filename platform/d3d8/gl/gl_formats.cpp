/*
 * Builds a static table that maps each Direct3D format to its GL form, and answers lookups against
 * it. The helpers Colour, Bump, Compressed and Depth each fill a GlFormat for one family. The row
 * converters here handle layouts GL does not take as they are: signed bump data is widened to four
 * snorm16 channels, A4L4 and A8R3G3B2 are widened to 8-bit channels, D15S1 is rescaled to the 24+8
 * depth-stencil layout, and X formats get an opaque top bit when read back. Gl_Format walks the
 * table up to its D3DFMT_UNKNOWN row. It returns a shared empty GlFormat when nothing matches, or
 * when a DXT format is asked for without S3TC.
 */
#include "d3d8/gl/gl_formats.h"

#include "bytes/byte_order.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace d3d8gl {
namespace {

using ByteOrder::Get_U16;
using ByteOrder::Get_U32;
using ByteOrder::Put_U16;
using ByteOrder::Put_U32;

// Bump data travels as four signed 16-bit channels: du, dv, luminance, 1.
constexpr int16_t SNORM_ONE = 32767;

// Clamps value into [-max, max], then scales it to [-32767, 32767] and rounds to the nearest
// integer. For example, a 5-bit channel of -16 with max 15 clamps to -15 and gives -32767, and 127
// against 127 gives 32767.
int16_t Snorm(int value, int max) {
    return static_cast<int16_t>(std::lround(std::clamp(value, -max, max) * 32767.0 / max));
}

// Writes one 8-byte GL pixel as four 16-bit words in the order u, v, luminance, then a constant 1.
// Each word holds the two's-complement bits of its signed value.
void Put_Bump(BYTE* to, int16_t u, int16_t v, int16_t l) {
    Put_U16(to, static_cast<uint16_t>(u));
    Put_U16(to + 2, static_cast<uint16_t>(v));
    Put_U16(to + 4, static_cast<uint16_t>(l));
    Put_U16(to + 6, static_cast<uint16_t>(SNORM_ONE));
}

// Reads 2 bytes per pixel, u then v, as signed bytes. Luminance is written as SNORM_ONE because
// the format carries none. A byte of 0x80 (-128) clamps to -127 and so maps to -32767.
void V8U8_Up(const BYTE* from, BYTE* to, UINT pixels) {
    for (UINT i = 0; i < pixels; ++i, from += 2, to += 8) {
        Put_Bump(to, Snorm(int8_t(from[0]), 127), Snorm(int8_t(from[1]), 127), SNORM_ONE);
    }
}

// Sign-extends the low `bits` bits: shifting them to the top and arithmetic-shifting back copies
// the top bit down. For example, 5 bits of 0b10001 (17) give -15.
int Signed_Bits(uint32_t value, int bits) {
    int shift = 32 - bits;
    return static_cast<int32_t>(value << shift) >> shift;
}

// The 16-bit word holds u in bits 0-4 and v in bits 5-9, both signed 5-bit values scaled against
// 15. Bits 10-15 hold an unsigned 6-bit luminance scaled against 63, so luminance 63 gives 32767.
void L6V5U5_Up(const BYTE* from, BYTE* to, UINT pixels) {
    for (UINT i = 0; i < pixels; ++i, from += 2, to += 8) {
        uint32_t v = Get_U16(from);
        Put_Bump(to, Snorm(Signed_Bits(v & 31, 5), 15), Snorm(Signed_Bits((v >> 5) & 31, 5), 15),
                 Snorm(int((v >> 10) & 63), 63));
    }
}

// Reads four source bytes per pixel: signed u and v, then an unsigned luminance scaled against
// 255. The fourth byte is not read.
void X8L8V8U8_Up(const BYTE* from, BYTE* to, UINT pixels) {
    for (UINT i = 0; i < pixels; ++i, from += 4, to += 8) {
        Put_Bump(to, Snorm(int8_t(from[0]), 127), Snorm(int8_t(from[1]), 127), Snorm(from[2], 255));
    }
}

// Splits each byte into an 8-bit luminance from the low nibble and an alpha from the high nibble.
// Multiplying a nibble by 17 maps 0..15 onto 0..255 exactly, so 0xA becomes 170. The RRRG swizzle
// then reads the pair as L, L, L, A.
void A4L4_Up(const BYTE* from, BYTE* to, UINT pixels) {
    for (UINT i = 0; i < pixels; ++i, ++from, to += 2) {
        to[0] = BYTE((*from & 15) * 17);
        to[1] = BYTE((*from >> 4) * 17);
    }
}

// Scales a value in 0..max to 0..255, rounding by adding max/2 before the divide. For example, 5
// of 7 gives (1275 + 3) / 7 = 182.
BYTE Expand(uint32_t value, uint32_t max) {
    return BYTE((value * 255 + max / 2) / max);
}

// Writes bytes in GL_BGRA order. Blue comes from bits 0-1, green from bits 2-4 and red from bits
// 5-7 of the first byte; the second byte is copied unchanged as alpha.
void A8R3G3B2_Up(const BYTE* from, BYTE* to, UINT pixels) {
    for (UINT i = 0; i < pixels; ++i, from += 2, to += 4) {
        to[0] = Expand(from[0] & 3, 3);
        to[1] = Expand((from[0] >> 2) & 7, 7);
        to[2] = Expand(from[0] >> 5, 7);
        to[3] = from[1];
    }
}

// Formats without alpha keep an opaque alpha in their memory, as the device core writes it.
void X1R5G5B5_Down(const BYTE* from, BYTE* to, UINT pixels) {
    for (UINT i = 0; i < pixels; ++i, from += 2, to += 2) {
        // Bit 15 is the alpha bit of the 1_5_5_5 word, so every pixel read back reports alpha 1.
        Put_U16(to, uint16_t(Get_U16(from) | 0x8000));
    }
}

void X4R4G4B4_Down(const BYTE* from, BYTE* to, UINT pixels) {
    for (UINT i = 0; i < pixels; ++i, from += 2, to += 2) {
        // 0xF000 is the 4-bit alpha field of the 4_4_4_4 word.
        Put_U16(to, uint16_t(Get_U16(from) | 0xF000));
    }
}

// D15S1 keeps 15 depth bits and the stencil bit on top; GL keeps 24 + 8.
void D15S1_Up(const BYTE* from, BYTE* to, UINT pixels) {
    for (UINT i = 0; i < pixels; ++i, from += 2, to += 4) {
        uint32_t v = Get_U16(from);
        // Depth 0..32767 is rescaled onto 0..16777215 and shifted above the 8-bit stencil. The
        // stencil byte receives only bit 15, so it reads 0 or 1; depth 32767 with the bit set
        // gives 0xFFFFFF01.
        uint32_t depth = uint32_t(std::lround((v & 0x7FFF) * (16777215.0 / 32767.0)));
        Put_U32(to, (depth << 8) | (v >> 15));
    }
}

void D15S1_Down(const BYTE* from, BYTE* to, UINT pixels) {
    for (UINT i = 0; i < pixels; ++i, from += 4, to += 2) {
        uint32_t v = Get_U32(from);
        // Rounds the 24-bit depth back to 15 bits, so 0xFFFFFF gives 32767. Only the lowest
        // stencil bit returns to bit 15, and higher stencil bits are dropped.
        uint32_t depth = uint32_t(std::lround((v >> 8) * (32767.0 / 16777215.0)));
        Put_U16(to, uint16_t(depth | ((v & 1) << 15)));
    }
}

// These swizzles are stored in GlFormat.swizzle. RGB1 forces opaque alpha for X formats, and RRR1
// repeats one channel as grey. RRRG gives luminance plus alpha from the second channel, and RG11
// fills blue and alpha with one. ZZZR puts an alpha-only texture's single channel into alpha over
// black.
constexpr GLint RGBA[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
constexpr GLint RGB1[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
constexpr GLint RRR1[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
constexpr GLint RRRG[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
constexpr GLint RG11[4] = {GL_RED, GL_GREEN, GL_ONE, GL_ONE};
constexpr GLint ZZZR[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};

// The swizzle defaults to identity and both conversions default to null, which means rows travel
// in the same layout.
GlFormat Colour(GLenum internal, GLenum format, GLenum type, UINT gl_bytes,
                const GLint (&swizzle)[4] = RGBA, RowConversion up = nullptr,
                RowConversion down = nullptr) {
    GlFormat f;
    f.kind = GlFormatKind::COLOUR;
    f.internal = internal;
    f.format = format;
    f.type = type;
    f.gl_bytes = gl_bytes;
    f.upload = up;
    f.download = down;
    std::copy(std::begin(swizzle), std::end(swizzle), f.swizzle);
    return f;
}

GlFormat Bump(RowConversion up) {
    // Every bump format shares one GL layout of four snorm16 channels in 8 bytes; only the upload
    // conversion differs. No download conversion is set.
    GlFormat f = Colour(GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, 8, RGBA, up);
    f.signed_data = true;
    return f;
}

GlFormat Compressed(GLenum internal) {
    // Format, type and gl_bytes stay zero, because DXT blocks travel as they are.
    GlFormat f;
    f.kind = GlFormatKind::COMPRESSED;
    f.internal = internal;
    return f;
}

GlFormat Depth(GLenum internal, GLenum format, GLenum type, UINT gl_bytes, bool stencil,
               RowConversion up = nullptr, RowConversion down = nullptr) {
    // `stencil` says the Direct3D format has stencil bits. For example, D24X8 shares D24S8's GL
    // layout but passes false.
    GlFormat f;
    f.kind = GlFormatKind::DEPTH;
    f.internal = internal;
    f.format = format;
    f.type = type;
    f.gl_bytes = gl_bytes;
    f.stencil = stencil;
    f.upload = up;
    f.download = down;
    return f;
}

struct Row {
    D3DFORMAT format;
    GlFormat gl;
};

const Row* Table() {
    // The function-local static is built once, on first use. The closing D3DFMT_UNKNOWN row is
    // where Gl_Format's loop stops. DXT2 and DXT4 reuse the DXT3 and DXT5 block formats.
    static const Row rows[] = {
        {D3DFMT_A8R8G8B8, Colour(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4)},
        {D3DFMT_X8R8G8B8, Colour(GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, 4)},
        {D3DFMT_R8G8B8, Colour(GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 3)},
        {D3DFMT_R5G6B5, Colour(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2)},
        {D3DFMT_X1R5G5B5, Colour(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, RGB1,
                                 nullptr, X1R5G5B5_Down)},
        {D3DFMT_A1R5G5B5, Colour(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2)},
        {D3DFMT_A4R4G4B4, Colour(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2)},
        {D3DFMT_X4R4G4B4,
         Colour(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, RGB1, nullptr, X4R4G4B4_Down)},
        {D3DFMT_R3G3B2, Colour(GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2, 1)},
        {D3DFMT_A8R3G3B2, Colour(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, RGBA, A8R3G3B2_Up)},
        {D3DFMT_A2B10G10R10, Colour(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4)},
        {D3DFMT_G16R16, Colour(GL_RG16, GL_RG, GL_UNSIGNED_SHORT, 4, RG11)},
        {D3DFMT_A8, Colour(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, ZZZR)},
        {D3DFMT_L8, Colour(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, RRR1)},
        {D3DFMT_A8L8, Colour(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, RRRG)},
        {D3DFMT_A4L4, Colour(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, RRRG, A4L4_Up)},
        // Palette indices without the palette: the index as a grey.
        {D3DFMT_P8, Colour(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, RRR1)},
        {D3DFMT_A8P8, Colour(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, RRRG)},
        {D3DFMT_V8U8, Bump(V8U8_Up)},
        {D3DFMT_L6V5U5, Bump(L6V5U5_Up)},
        {D3DFMT_X8L8V8U8, Bump(X8L8V8U8_Up)},
        {D3DFMT_DXT1, Compressed(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT)},
        {D3DFMT_DXT2, Compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT)},
        {D3DFMT_DXT3, Compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT)},
        {D3DFMT_DXT4, Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT)},
        {D3DFMT_DXT5, Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT)},
        {D3DFMT_D16_LOCKABLE,
         Depth(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, false)},
        {D3DFMT_D16, Depth(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, false)},
        {D3DFMT_D32, Depth(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, false)},
        {D3DFMT_D24S8, Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, true)},
        {D3DFMT_D24X8,
         Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, false)},
        {D3DFMT_D24X4S4,
         Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, true)},
        {D3DFMT_D15S1, Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, true,
                             D15S1_Up, D15S1_Down)},
        {D3DFMT_UNKNOWN, GlFormat{}},
    };
    return rows;
}

} // namespace

// Uses a linear search. It returns references into the static table or to `none`, and these stay
// valid for the program's lifetime. Asking for D3DFMT_UNKNOWN returns `none`, because the loop
// stops before that row.
const GlFormat& Gl_Format(D3DFORMAT format, bool s3tc) {
    static const GlFormat none{};
    for (const Row* row = Table(); row->format != D3DFMT_UNKNOWN; ++row) {
        if (row->format != format) {
            continue;
        }
        // Without S3TC, compressed rows are refused, so DXT formats get the NONE kind.
        if (row->gl.kind == GlFormatKind::COMPRESSED && !s3tc) {
            return none;
        }
        return row->gl;
    }
    return none;
}

} // namespace d3d8gl
