#pragma once
// Pseudo-DES hash of a fixed seed and a running counter: each value is a pure function of both.

#include "math/random/psdes.h"

#include <cstdint>

class HashRandomClass {
public:
    HashRandomClass(uint32_t seed, uint32_t counter) : Seed(seed), Counter(counter) {}

    uint32_t Get_Next() { return Psdes_Hash(Seed, Counter++); }
    int32_t Get_In_Range(int32_t a, int32_t b);

private:
    uint32_t Seed;
    uint32_t Counter;
};
