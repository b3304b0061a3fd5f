/*
 * Checks that MathLibClass::Init installs Twiddler_Pick_Index as the twiddler's pick function. It
 * also checks that with the clock frozen, every draw uses the same seed, so equal counts give
 * equal indices, each index stays below its count, and counts 0 and 1 give 0.
 */
#include "foundation/definitions/twiddler.h"
#include "math/mathlib/math_lib.h"
#include "math/random/lcg_random.h"
#include "math/random/twiddler_pick.h"
#include "win32/system/time.h"

#include <gtest/gtest.h>

TEST(TwiddlerPick, MathStartUpInstallsTheClockSeededPick) {
    // Cleared first so the check shows that Init itself sets the function.
    TwiddlerClass::Set_Pick_Function(nullptr);
    MathLibClass::Init();
    EXPECT_EQ(&Twiddler_Pick_Index, TwiddlerClass::Get_Pick_Function());
    MathLibClass::Shutdown();
}

TEST(TwiddlerPick, DrawsFromAGeneratorSeededWithTheClock) {
    // A frozen clock makes the seed the same for every draw.
    win32::Set_Time_Source([] { return DWORD{123456}; });
    const uint32_t first = Twiddler_Pick_Index(7);
    for (uint32_t count : {1u, 2u, 7u, 1000u}) {
        const uint32_t index = Twiddler_Pick_Index(count);
        EXPECT_LT(index, count);
    }
    EXPECT_EQ(first, Twiddler_Pick_Index(7));
    EXPECT_EQ(0u, Twiddler_Pick_Index(1));
    EXPECT_EQ(0u, Twiddler_Pick_Index(0));
    win32::Set_Time_Source(nullptr);
}
