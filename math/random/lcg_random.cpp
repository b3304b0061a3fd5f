/*
 * Range draws for the generator, whose values stop at bit 14.
 */
#include "math/random/lcg_random.h"

#include "math/random/random_range.h"

int32_t LcgRandomClass::Get_In_Range(int32_t a, int32_t b) {
    return Random_In_Range(*this, a, b, 14);
}
