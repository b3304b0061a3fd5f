#pragma once
// Float constants given by their exact 32-bit patterns, so no compiler or parser rounding can
// change them.

#include "bytes/byte_order.h"

namespace FloatConst {
inline constexpr float PLANE_TOLERANCE = ByteOrder::Float_From_Bits(0x358637BD);  // 1e-6
inline constexpr float BOX_TOLERANCE = ByteOrder::Float_From_Bits(0x38D1B717);    // 0.0001
inline constexpr float SLERP_EPSILON = ByteOrder::Float_From_Bits(0x322BCC76);    // 1e-8
inline constexpr float OBB_QUERY_MARGIN = ByteOrder::Float_From_Bits(0x3C23D70A); // 0.01
inline constexpr float SIN_TABLE_SCALE = ByteOrder::Float_From_Bits(0x4322F983);  // 1024 / 2 pi
inline constexpr float SIN_TABLE_STEP = ByteOrder::Float_From_Bits(0x3BC90FDB);   // 2 pi / 1024
inline constexpr float INV_4095 = ByteOrder::Float_From_Bits(0x39800801);         // 1 / 4095
inline constexpr float MAX = ByteOrder::Float_From_Bits(0x7F7FFFFF);              // FLT_MAX
inline constexpr float NEG_MAX = ByteOrder::Float_From_Bits(0xFF7FFFFF);          // -FLT_MAX
} // namespace FloatConst
