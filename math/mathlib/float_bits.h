#pragma once
// Float constants given by their exact 32-bit patterns, so no compiler or parser rounding can
// change them.

#include <bit>
#include <cstdint>

constexpr float Float_From_Bits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}
constexpr uint32_t Bits_From_Float(float value) {
    return std::bit_cast<uint32_t>(value);
}

namespace FloatConst {
inline constexpr float PLANE_TOLERANCE = Float_From_Bits(0x358637BD);  // 1e-6
inline constexpr float BOX_TOLERANCE = Float_From_Bits(0x38D1B717);    // 0.0001
inline constexpr float SLERP_EPSILON = Float_From_Bits(0x322BCC76);    // 1e-8
inline constexpr float OBB_QUERY_MARGIN = Float_From_Bits(0x3C23D70A); // 0.01
inline constexpr float SIN_TABLE_SCALE = Float_From_Bits(0x4322F983);  // 1024 / 2 pi
inline constexpr float SIN_TABLE_STEP = Float_From_Bits(0x3BC90FDB);   // 2 pi / 1024
inline constexpr float INV_4095 = Float_From_Bits(0x39800801);         // 1 / 4095
inline constexpr float MAX = Float_From_Bits(0x7F7FFFFF);              // FLT_MAX
inline constexpr float NEG_MAX = Float_From_Bits(0xFF7FFFFF);          // -FLT_MAX
} // namespace FloatConst
