#pragma once
// The 4x4 blocks of DXT-compressed levels. A DXT1 block is 8 bytes: two R5G6B5 colours and one
// byte of 2-bit indices per row, lowest bits first. DXT2 to DXT5 blocks are 16 bytes: 8 bytes of
// alpha data, then a colour block laid out like DXT1's.

#include "device/format_codes.h"
#include "math/vector/float3.h"

#include <cstdint>

inline constexpr int DXT1_BLOCK_BYTES = 8;
inline constexpr int DXT_ALPHA_BLOCK_BYTES = 16;

// The 16 texels of a DXT1 block as ARGB words, row by row. Colour 0 above colour 1 makes four
// opaque colours; otherwise three, and index 3 is transparent black. With an active shift both
// colours are shifted after the kind is decided.
void Decode_DXT1_Block(const uint8_t* block, const Float3Class& shift, uint32_t texels[16]);

// The 16 texels of a DXT5 (or DXT4) block: the colour block always has four colours, the alpha
// of each texel comes from its 3-bit index into the block's alpha palette (alpha 0 and 1 in
// bytes 0 and 1, the indices from byte 2 on, texel i at bit 3 i).
void Decode_DXT5_Block(const uint8_t* block, const Float3Class& shift, uint32_t texels[16]);

// The 16 texels of a DXT3 (or DXT2) block: four colours, and each texel's alpha is its own 4-bit
// value (texel i at bit 4 i of the first 8 bytes) times 17.
void Decode_DXT3_Block(const uint8_t* block, const Float3Class& shift, uint32_t texels[16]);

// Decodes a block of any DXT format; false (nothing written) for other formats.
bool Decode_DXT_Block(TextureFormatType format, const uint8_t* block, const Float3Class& shift,
                      uint32_t texels[16]);

// Shifts the two colours of a colour block in place; the indices are left alone.
void Shift_Colour_Block(uint8_t* colour_block, const Float3Class& shift);
