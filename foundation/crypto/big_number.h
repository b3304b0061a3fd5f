#pragma once
// The fixed-width 2048-bit integer: 64 unsigned 32-bit words, least significant first.

#include "foundation/crypto/big_primitives.h"

#include <cstdint>

class PullStreamClass;

constexpr int BIG_NUMBER_WORDS = 64;

class BigNumberClass {
public:
    BigNumberClass() = default;
    explicit BigNumberClass(uint32_t value) { Big_Set_Small(Words, value, BIG_NUMBER_WORDS); }

    uint32_t* Data() { return Words; }
    const uint32_t* Data() const { return Words; }
    uint32_t& operator[](int index) { return Words[index]; }
    uint32_t operator[](int index) const { return Words[index]; }

    // result = this - value, this + value, this * value, this << bits.
    void Subtract_Small(BigNumberClass& result, uint32_t value) const;
    void Add_Small(BigNumberClass& result, uint16_t value) const;
    void Multiply_Small(BigNumberClass& result, uint16_t value) const;
    void Shift_Left(BigNumberClass& result, int bits) const;
    // this += other.
    void Add_In_Place(const BigNumberClass& other);
    // Unsigned this > other.
    bool Is_Greater(const BigNumberClass& other) const;
    // result = the inverse of this modulo the modulus.
    void Inverse(BigNumberClass& result, const BigNumberClass& modulus) const;
    // this = an odd random number from minimum to maximum (bit 0 set after the draw).
    void Randomize(PullStreamClass* source, const BigNumberClass& minimum,
                   const BigNumberClass& maximum);

    // Clears the words so that no key material stays behind.
    void Wipe();

    friend bool operator==(const BigNumberClass& a, const BigNumberClass& b) {
        return Big_Compare(a.Words, b.Words, BIG_NUMBER_WORDS) == 0;
    }

private:
    uint32_t Words[BIG_NUMBER_WORDS] = {};
};
