/*
 * Tests the desktop gamma ramp. SetDeviceGammaRamp stores one ramp that GetDeviceGammaRamp reads
 * back. Reset_Desktop_Gamma restores the identity ramp and clears the count of successful sets.
 */
#include "win32/display/desktop_gamma.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Matches the layout the gamma calls take: three 256-entry WORD channels in the order red, green,
// blue.
struct Ramp {
    WORD red[256];
    WORD green[256];
    WORD blue[256];
};

TEST(DesktopGammaTest, TheRampLastSetIsReadBack) {
    win32::Reset_Desktop_Gamma();
    // Any context the screen hands out will do; the stand-in keeps one desktop ramp.
    char context = 0;
    HDC dc = reinterpret_cast<HDC>(&context);
    Ramp identity;
    ASSERT_TRUE(GetDeviceGammaRamp(dc, &identity));
    EXPECT_EQ(identity.red[0], 0);
    // Identity entry i is i * 257, which spreads 0..255 over 0..65535: 128 gives 32896 and 255
    // gives 65535.
    EXPECT_EQ(identity.green[128], 128 * 257);
    EXPECT_EQ(identity.blue[255], 65535);

    Ramp set;
    for (int i = 0; i < 256; ++i) {
        set.red[i] = WORD(i);
        set.green[i] = WORD(1000 + i);
        set.blue[i] = WORD(2000 + i);
    }
    ASSERT_TRUE(SetDeviceGammaRamp(dc, &set));
    Ramp read;
    ASSERT_TRUE(GetDeviceGammaRamp(dc, &read));
    EXPECT_EQ(std::memcmp(&read, &set, sizeof set), 0);
    EXPECT_EQ(win32::Get_Desktop_Gamma_Set_Count(), 1);

    // A null context or null ramp fails, and the count stays 1, so only successful sets are
    // counted.
    EXPECT_FALSE(SetDeviceGammaRamp(nullptr, &set));
    EXPECT_FALSE(SetDeviceGammaRamp(dc, nullptr));
    EXPECT_FALSE(GetDeviceGammaRamp(nullptr, &read));
    EXPECT_EQ(win32::Get_Desktop_Gamma_Set_Count(), 1);
    EXPECT_NE(GetDesktopWindow(), nullptr);
    // The desktop window handle is non-null and the same on each call.
    EXPECT_EQ(GetDesktopWindow(), GetDesktopWindow());

    win32::Reset_Desktop_Gamma();
    ASSERT_TRUE(GetDeviceGammaRamp(dc, &read));
    EXPECT_EQ(std::memcmp(&read, &identity, sizeof identity), 0);
    EXPECT_EQ(win32::Get_Desktop_Gamma_Set_Count(), 0);
}

} // namespace
