// Start-up and shut-down of the math library and the four fast lookup tables.

#include "math/mathlib/math_lib.h"
#include "math/random/twiddler_pick.h"

#include <cmath>

float MathLibClass::Sin_Table[MathLibClass::FAST_TABLE_SIZE];
float MathLibClass::Inv_Sin_Table[MathLibClass::FAST_TABLE_SIZE];
float MathLibClass::Asin_Table[MathLibClass::FAST_TABLE_SIZE];
float MathLibClass::Acos_Table[MathLibClass::FAST_TABLE_SIZE];

void MathLibClass::Init() {
    Build_Default_Curve_Table();
    Install_Twiddler_Pick();

    // Arc tables: arguments -1 .. 511/512 in steps of 1/512, entry 512 at 0.
    for (int i = 0; i < FAST_TABLE_SIZE; ++i) {
        const double v = (i - 512) * 0.001953125;
        Acos_Table[i] = static_cast<float>(std::acos(v));
        Asin_Table[i] = static_cast<float>(std::asin(v));
    }

    // Sine tables on the float step 2 pi / 1024; the reciprocal comes from the unrounded sine.
    const double step = FloatConst::SIN_TABLE_STEP;
    for (int i = 0; i < FAST_TABLE_SIZE; ++i) {
        const double s = std::sin(i * step);
        Sin_Table[i] = static_cast<float>(s);
        Inv_Sin_Table[i] = (i == 0) ? FloatConst::MAX : static_cast<float>(1.0 / s);
    }
}

void MathLibClass::Shutdown() {
    Release_Curve_Tables();
}
