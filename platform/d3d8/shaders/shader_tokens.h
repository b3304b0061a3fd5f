#pragma once
// The binary layout of vs.1.x and ps.1.x shader functions: a version token, instruction tokens
// each followed by its parameter tokens, and the end token 0x0000FFFF.
//
// Instruction token: opcode in bits 0-15, co-issue in bit 30, bit 31 clear. A comment token
// (opcode 0xFFFE) carries the count of the DWORDs that follow it in bits 16-30.
// Parameter token, bit 31 always set:
//   bits 0-11   register number
//   bit 13      (source) relative to a0.x
//   bits 16-19  (destination) write mask x, y, z, w
//   bits 20-23  (destination) result modifier
//   bits 24-27  (destination) result shift, signed: 1 = x2, 2 = x4, 3 = x8, 15 = d2, 14 = d4, 13 =
//   d8 bits 16-23  (source) swizzle, two bits per output component, x in the lowest pair bits 24-27
//   (source) source modifier bits 28-30  register type

#include "win32/types.h"

enum D3DSHADER_INSTRUCTION_OPCODE_TYPE : DWORD {
    D3DSIO_NOP = 0,
    D3DSIO_MOV = 1,
    D3DSIO_ADD = 2,
    D3DSIO_SUB = 3,
    D3DSIO_MAD = 4,
    D3DSIO_MUL = 5,
    D3DSIO_RCP = 6,
    D3DSIO_RSQ = 7,
    D3DSIO_DP3 = 8,
    D3DSIO_DP4 = 9,
    D3DSIO_MIN = 10,
    D3DSIO_MAX = 11,
    D3DSIO_SLT = 12,
    D3DSIO_SGE = 13,
    D3DSIO_EXP = 14,
    D3DSIO_LOG = 15,
    D3DSIO_LIT = 16,
    D3DSIO_DST = 17,
    D3DSIO_LRP = 18,
    D3DSIO_FRC = 19,
    D3DSIO_M4x4 = 20,
    D3DSIO_M4x3 = 21,
    D3DSIO_M3x4 = 22,
    D3DSIO_M3x3 = 23,
    D3DSIO_M3x2 = 24,
    D3DSIO_TEXCOORD = 64,
    D3DSIO_TEXKILL = 65,
    D3DSIO_TEX = 66,
    D3DSIO_TEXBEM = 67,
    D3DSIO_TEXBEML = 68,
    D3DSIO_TEXREG2AR = 69,
    D3DSIO_TEXREG2GB = 70,
    D3DSIO_TEXM3x2PAD = 71,
    D3DSIO_TEXM3x2TEX = 72,
    D3DSIO_TEXM3x3PAD = 73,
    D3DSIO_TEXM3x3TEX = 74,
    D3DSIO_TEXM3x3DIFF = 75,
    D3DSIO_TEXM3x3SPEC = 76,
    D3DSIO_TEXM3x3VSPEC = 77,
    D3DSIO_EXPP = 78,
    D3DSIO_LOGP = 79,
    D3DSIO_CND = 80,
    D3DSIO_DEF = 81,
    D3DSIO_TEXREG2RGB = 82,
    D3DSIO_TEXDP3TEX = 83,
    D3DSIO_TEXM3x2DEPTH = 84,
    D3DSIO_TEXDP3 = 85,
    D3DSIO_TEXM3x3 = 86,
    D3DSIO_TEXDEPTH = 87,
    D3DSIO_CMP = 88,
    D3DSIO_BEM = 89,
    D3DSIO_PHASE = 0xFFFD,
    D3DSIO_COMMENT = 0xFFFE,
    D3DSIO_END = 0xFFFF,
};

constexpr DWORD D3DSI_OPCODE_MASK = 0x0000FFFFu;
constexpr DWORD D3DSI_COISSUE = 0x40000000u;
constexpr DWORD D3DSI_COMMENTSIZE_SHIFT = 16;
constexpr DWORD D3DSI_COMMENTSIZE_MASK = 0x7FFF0000u;

// Set in every parameter token.
constexpr DWORD D3DSP_PARAMETER_BIT = 0x80000000u;
constexpr DWORD D3DSP_REGNUM_MASK = 0x00000FFFu;

constexpr DWORD D3DSP_WRITEMASK_0 = 0x00010000u;
constexpr DWORD D3DSP_WRITEMASK_1 = 0x00020000u;
constexpr DWORD D3DSP_WRITEMASK_2 = 0x00040000u;
constexpr DWORD D3DSP_WRITEMASK_3 = 0x00080000u;
constexpr DWORD D3DSP_WRITEMASK_ALL = 0x000F0000u;
constexpr DWORD D3DSP_WRITEMASK_SHIFT = 16;

constexpr DWORD D3DSP_DSTMOD_SHIFT = 20;
constexpr DWORD D3DSP_DSTMOD_MASK = 0x00F00000u;
constexpr DWORD D3DSPDM_NONE = 0;
constexpr DWORD D3DSPDM_SATURATE = 1u << D3DSP_DSTMOD_SHIFT;

constexpr DWORD D3DSP_DSTSHIFT_SHIFT = 24;
constexpr DWORD D3DSP_DSTSHIFT_MASK = 0x0F000000u;

constexpr DWORD D3DSP_REGTYPE_SHIFT = 28;
constexpr DWORD D3DSP_REGTYPE_MASK = 0x70000000u;

enum D3DSHADER_PARAM_REGISTER_TYPE : DWORD {
    D3DSPR_TEMP = 0,
    D3DSPR_INPUT = 1,
    D3DSPR_CONST = 2,
    D3DSPR_ADDR = 3,    // vertex shaders
    D3DSPR_TEXTURE = 3, // pixel shaders
    D3DSPR_RASTOUT = 4,
    D3DSPR_ATTROUT = 5,
    D3DSPR_TEXCRDOUT = 6,
};

// Register numbers of the rasteriser outputs.
constexpr DWORD D3DSRO_POSITION = 0;
constexpr DWORD D3DSRO_FOG = 1;
constexpr DWORD D3DSRO_POINT_SIZE = 2;

constexpr DWORD D3DVS_ADDRESSMODE_SHIFT = 13;
constexpr DWORD D3DVS_ADDRESSMODE_MASK = 1u << D3DVS_ADDRESSMODE_SHIFT;
constexpr DWORD D3DVS_ADDRMODE_ABSOLUTE = 0;
constexpr DWORD D3DVS_ADDRMODE_RELATIVE = 1u << D3DVS_ADDRESSMODE_SHIFT;

constexpr DWORD D3DVS_SWIZZLE_SHIFT = 16;
constexpr DWORD D3DVS_SWIZZLE_MASK = 0x00FF0000u;
// x, y, z, w taken from x, y, z, w.
constexpr DWORD D3DVS_NOSWIZZLE = 0xE4u << D3DVS_SWIZZLE_SHIFT;
constexpr DWORD D3DSP_NOSWIZZLE = D3DVS_NOSWIZZLE;
// Every component taken from w (alpha).
constexpr DWORD D3DSP_REPLICATEALPHA = 0xFFu << D3DVS_SWIZZLE_SHIFT;

constexpr DWORD D3DSP_SRCMOD_SHIFT = 24;
constexpr DWORD D3DSP_SRCMOD_MASK = 0x0F000000u;

enum D3DSHADER_PARAM_SRCMOD_TYPE : DWORD {
    D3DSPSM_NONE = 0u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_NEG = 1u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_BIAS = 2u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_BIASNEG = 3u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_SIGN = 4u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_SIGNNEG = 5u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_COMP = 6u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_X2 = 7u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_X2NEG = 8u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_DZ = 9u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_DW = 10u << D3DSP_SRCMOD_SHIFT,
};
