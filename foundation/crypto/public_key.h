#pragma once
// A modulus and an exponent that encrypt or decrypt data in fixed-size blocks by modular
// exponentiation. A plain block is P = (bit count - 1) / 8 bytes, a cipher block P + 1 bytes,
// both least significant byte first.

#include "foundation/crypto/big_bytes.h"
#include "foundation/crypto/big_number.h"

#include <cstdint>

class PullStreamClass;

class PublicKeyClass {
public:
    // Smallest and largest bit length of each generated prime.
    static constexpr int MIN_PRIME_BITS = 17;
    static constexpr int MAX_PRIME_BITS = 1024;
    // Largest DER form of one number.
    static constexpr int MAX_DER_SIZE = 4 * BIG_NUMBER_WORDS + 4;

    // A zeroed key.
    PublicKeyClass();
    // Both numbers from their DER forms (exponent first); the bit count from the modulus.
    PublicKeyClass(const uint8_t* exponent_der, const uint8_t* modulus_der);
    PublicKeyClass(const PublicKeyClass&) = default;
    PublicKeyClass& operator=(const PublicKeyClass&) = default;
    ~PublicKeyClass();

    // DER form of the modulus or exponent into output; returns its length, 0 for a null output.
    int Export_Modulus(uint8_t* output) const;
    int Export_Exponent(uint8_t* output) const;
    // Decode a DER form; input that does not decode leaves the number unchanged.
    void Import_Modulus(const uint8_t* der, size_t length = DER_ANY_LENGTH);
    void Import_Exponent(const uint8_t* der, size_t length = DER_ANY_LENGTH);

    // Transforms whole blocks (trailing bytes of a partial block are ignored); returns the
    // output length, or 0 when the input holds no whole block or a block fails to transform.
    // Decrypt_Blocks may work in place.
    int Encrypt_Blocks(const void* input, int length, void* output) const;
    int Decrypt_Blocks(const void* input, int length, void* output) const;

    // Makes a key pair from two safe primes of the given bit length (MIN_PRIME_BITS to
    // MAX_PRIME_BITS) with the public exponent 65537; returns once the pair has passed its
    // self-test. Returns false, keys untouched, for a bit length out of range or a null source.
    static bool Generate_Key_Pair(PullStreamClass* source, uint16_t bits,
                                  PublicKeyClass& public_key, PublicKeyClass& private_key);

    int Get_Plain_Block_Size() const { return (Bit_Count - 1) / 8; }
    int Get_Cipher_Block_Size() const { return Get_Plain_Block_Size() + 1; }
    int Get_Bit_Count() const { return Bit_Count; }
    const BigNumberClass& Peek_Modulus() const { return Modulus; }
    const BigNumberClass& Peek_Exponent() const { return Exponent; }

private:
    int Transform_Blocks(const uint8_t* input, int length, uint8_t* output, int in_block,
                         int out_block) const;
    void Set(const BigNumberClass& modulus, const BigNumberClass& exponent);

    BigNumberClass Modulus;
    BigNumberClass Exponent;
    int32_t Bit_Count = -1;
};
