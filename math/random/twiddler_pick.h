#pragma once
// The twiddler's random choice, which lives with the generators it draws from.

#include <cstdint>

// A uniform index in [0, count - 1] from a linear congruential generator seeded with the
// millisecond clock.
uint32_t Twiddler_Pick_Index(uint32_t count);

// Makes Twiddler_Pick_Index the twiddler's pick; the math library's start-up calls it.
void Install_Twiddler_Pick();
