#pragma once
// The static front of the math library: scalar helpers and the fast lookup tables.

#include "bytes/byte_order.h"
#include "math/mathlib/float_bits.h"

#include <cstdint>

class MathLibClass {
public:
    static constexpr int FAST_TABLE_SIZE = 1024;

    // Zero until Init runs, constant afterwards.
    static float Sin_Table[FAST_TABLE_SIZE];     // sin(i * 2 pi / 1024)
    static float Inv_Sin_Table[FAST_TABLE_SIZE]; // 1 / sin(...), entry 0 holds FLT_MAX
    static float Asin_Table[FAST_TABLE_SIZE];    // asin((i - 512) / 512)
    static float Acos_Table[FAST_TABLE_SIZE];    // acos((i - 512) / 512)

    // Builds the default curve table, then fills the four tables. Runs once at start-up.
    static void Init();
    // Releases every curve table; the lookup tables keep their values.
    static void Shutdown();
    // Keeps the key-frame curve classes (and their persist factories) in every program.
    static void Force_Link_Curves();

    // About 1/sqrt(x) for a positive, normal x: bit-pattern estimate and three Newton steps.
    static float Fast_Reciprocal_Sqrt(float x) {
        const uint32_t bits = ByteOrder::Bits_From_Float(x);
        float y = ByteOrder::Float_From_Bits((0xBE6EB508u - bits) >> 1);
        const float half = ByteOrder::Float_From_Bits(bits - 0x800000u);
        y = y * (1.5f - half * (y * y));
        y = y * (1.5f - half * (y * y));
        y = y * (1.5f - half * (y * y));
        return y;
    }

    // (draw & 0xFFF) / 4095 from the process-wide 15-bit generator; 0 and 1 are both reachable.
    static float Random_Unit();
    // Smallest power of two >= n; 0 gives 1.
    static int32_t Round_Up_Power_Of_Two(int32_t n);
    // Smallest k with 2^k >= n; 0 gives 0.
    static uint32_t Ceil_Log2(uint32_t n);

private:
    // The calls Init, Shutdown and Force_Link_Curves make into the curve units.
    static void Build_Default_Curve_Table();
    static void Release_Curve_Tables();
};
