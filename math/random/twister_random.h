#pragma once
// MT19937 Mersenne twister with the multiplicative seeding (69069) of its 1998 form.

#include <cstdint>

class TwisterRandomClass {
public:
    static constexpr int WORD_COUNT = 624;

    // Seed 0 becomes 4375.
    explicit TwisterRandomClass(uint32_t seed);

    uint32_t Get_Next();
    int32_t Get_In_Range(int32_t a, int32_t b);
    // Get_Next x 2^-32 as a float: 0 .. 1.
    float Get_Float();

    // The state words, for checks against other implementations of the generator.
    const uint32_t* Peek_Words() const { return Words; }
    int32_t Get_Index() const { return Index; }

private:
    void Regenerate();

    uint32_t Words[WORD_COUNT];
    int32_t Index;
};
