/*
 * Picks twiddler indices with a fresh generator seeded from the millisecond clock on each call,
 * and registers that pick.
 */
#include "math/random/twiddler_pick.h"

#include "foundation/definitions/twiddler.h"
#include "foundation/threads/millisecond_clock.h"
#include "math/random/lcg_random.h"

uint32_t Twiddler_Pick_Index(uint32_t count) {
    // Zero returns 0 at once and keeps count - 1 from wrapping.
    if (count == 0) {
        return 0;
    }
    LcgRandomClass random(MillisecondClockClass::Get_Milliseconds());
    return static_cast<uint32_t>(random.Get_In_Range(0, static_cast<int32_t>(count - 1)));
}

void Install_Twiddler_Pick() {
    TwiddlerClass::Set_Pick_Function(&Twiddler_Pick_Index);
}
