/*
 * Range draws over the hash's full 32-bit output, top bit 31.
 */
#include "math/random/hash_random.h"

#include "math/random/random_range.h"

int32_t HashRandomClass::Get_In_Range(int32_t a, int32_t b) {
    return Random_In_Range(*this, a, b, 31);
}
