/*
 * Each BigNumberClass member passes its words and BIG_NUMBER_WORDS to one multi-precision routine,
 * so results wrap at 64 words. The const members write into the result object and read this, so
 * this stays unchanged unless the result is this itself.
 */
#include "foundation/crypto/big_number.h"

#include "foundation/crypto/big_divide.h"
#include "foundation/crypto/big_multiply.h"
#include "foundation/crypto/big_random.h"
#include "foundation/crypto/secure_zero.h"

void BigNumberClass::Subtract_Small(BigNumberClass& result, uint32_t value) const {
    Big_Subtract_Small(result.Words, Words, value, 0, BIG_NUMBER_WORDS);
}

void BigNumberClass::Add_Small(BigNumberClass& result, uint16_t value) const {
    Big_Add_Small(result.Words, Words, value, 0, BIG_NUMBER_WORDS);
}

void BigNumberClass::Multiply_Small(BigNumberClass& result, uint16_t value) const {
    // Any carry out of the top word is dropped.
    Big_Multiply_Small(result.Words, Words, value, BIG_NUMBER_WORDS);
}

void BigNumberClass::Shift_Left(BigNumberClass& result, int bits) const {
    // Big_Shift_Left works in place, so the words are copied into the result first.
    Big_Copy(result.Words, Words, BIG_NUMBER_WORDS);
    Big_Shift_Left(result.Words, bits, BIG_NUMBER_WORDS);
}

void BigNumberClass::Add_In_Place(const BigNumberClass& other) {
    Big_Add(Words, Words, other.Words, 0, BIG_NUMBER_WORDS);
}

bool BigNumberClass::Is_Greater(const BigNumberClass& other) const {
    return Big_Compare(Words, other.Words, BIG_NUMBER_WORDS) > 0;
}

void BigNumberClass::Inverse(BigNumberClass& result, const BigNumberClass& modulus) const {
    Big_Inverse(result.Words, Words, modulus.Words, BIG_NUMBER_WORDS);
}

void BigNumberClass::Randomize(PullStreamClass* source, const BigNumberClass& minimum,
                               const BigNumberClass& maximum) {
    Random_In_Range(Words, source, minimum.Words, maximum.Words, BIG_NUMBER_WORDS);
    // Setting bit 0 after the draw makes the number odd by raising an even draw by one.
    Words[0] |= 1;
}

void BigNumberClass::Wipe() {
    // Secure_Zero is used in place of a plain store so the clearing is kept.
    Secure_Zero(Words, sizeof(Words));
}
