// MathLibClass::Init and the four fast lookup tables.

#include "bytes/byte_order.h"
#include "math/mathlib/math_lib.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

// Relies on the tables' static zero initialisation.
TEST(FastTables, ZeroBeforeInitThenFilled) {
    // This test runs first in its own program: nothing has called Init yet.
    for (int i = 0; i < MathLibClass::FAST_TABLE_SIZE; ++i) {
        ASSERT_EQ(MathLibClass::Sin_Table[i], 0.0f);
        ASSERT_EQ(MathLibClass::Acos_Table[i], 0.0f);
    }
    MathLibClass::Init();
    // Index 256 times the step 2π/1024 is π/2, where sine is 1.
    EXPECT_EQ(MathLibClass::Sin_Table[256], 1.0f);
}

class FastTablesAfterInit : public ::testing::Test {
protected:
    // Runs once, before this fixture's tests.
    static void SetUpTestSuite() { MathLibClass::Init(); }
};

TEST_F(FastTablesAfterInit, DocumentedEntries) {
    const float pi = std::numbers::pi_v<float>;
    EXPECT_EQ(MathLibClass::Sin_Table[0], 0.0f);
    EXPECT_EQ(MathLibClass::Sin_Table[256], 1.0f);
    // sin 0 = 0, so the inverse table stores FLT_MAX instead of dividing.
    EXPECT_EQ(MathLibClass::Inv_Sin_Table[0], FLT_MAX);
    EXPECT_EQ(MathLibClass::Inv_Sin_Table[256], 1.0f);
    // The arc tables map index i to v = (i - 512) / 512, so index 0 is -1 and index 512 is 0.
    EXPECT_EQ(MathLibClass::Acos_Table[512], pi / 2);
    EXPECT_EQ(MathLibClass::Acos_Table[0], pi);
    EXPECT_EQ(MathLibClass::Asin_Table[0], -pi / 2);
    EXPECT_EQ(MathLibClass::Asin_Table[512], 0.0f);
}

TEST_F(FastTablesAfterInit, EveryEntryMatchesItsFormula) {
    // The step as a float widened to double; the last test pins it near 2π/1024.
    const double step = ByteOrder::Float_From_Bits(0x3BC90FDB);
    for (int i = 0; i < MathLibClass::FAST_TABLE_SIZE; ++i) {
        const double v = (i - 512) / 512.0;
        // Exact equality: each entry must be the double result rounded to float.
        EXPECT_EQ(MathLibClass::Acos_Table[i], float(std::acos(v))) << i;
        EXPECT_EQ(MathLibClass::Asin_Table[i], float(std::asin(v))) << i;
        const double s = std::sin(i * step);
        EXPECT_EQ(MathLibClass::Sin_Table[i], float(s)) << i;
        // Index 0 is skipped because 1 / sin 0 has no finite value.
        if (i > 0) {
            EXPECT_EQ(MathLibClass::Inv_Sin_Table[i], float(1.0 / s)) << i;
        }
    }
}

TEST_F(FastTablesAfterInit, StepConstantIsTwoPiOver1024) {
    EXPECT_NEAR(ByteOrder::Float_From_Bits(0x3BC90FDB), 2 * std::numbers::pi / 1024, 1e-9);
    // The larger constant, about 163, gets a looser tolerance.
    EXPECT_NEAR(ByteOrder::Float_From_Bits(0x4322F983), 1024 / (2 * std::numbers::pi), 1e-4);
}

TEST_F(FastTablesAfterInit, InitTwiceAndShutdownKeepTheTables) {
    const float before = MathLibClass::Sin_Table[100];
    MathLibClass::Init();
    MathLibClass::Shutdown();
    // A second Init and a Shutdown leave the entries unchanged.
    EXPECT_EQ(MathLibClass::Sin_Table[100], before);
    EXPECT_EQ(MathLibClass::Acos_Table[512], std::numbers::pi_v<float> / 2);
    MathLibClass::Force_Link_Curves();
}

} // namespace
