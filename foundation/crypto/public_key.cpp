/*
 * Builds key pairs in the RSA manner and runs data through them in blocks. Generate_Key_Pair draws
 * two safe primes with Find_Safe_Prime, forms the modulus, (P - 1)(Q - 1) and the inverse of
 * 65537, stores both halves through Set, and keeps the pair only after a round-trip self-test.
 * Encrypt_Blocks and Decrypt_Blocks only choose the block sizes and hand off to Transform_Blocks.
 * Transform_Blocks packs each block into a big number, least significant byte first, and raises it
 * to the key's exponent with Power_Mod. Bit_Count, one less than the modulus bit length, is
 * refreshed wherever the modulus changes and fixes both block sizes.
 */
#include "foundation/crypto/public_key.h"

#include "foundation/crypto/big_multiply.h"
#include "foundation/crypto/power_mod.h"
#include "foundation/crypto/secure_zero.h"
#include "foundation/crypto/small_primes.h"
#include "win32/runtime/crt.h"

#include <initializer_list>

namespace {

// Fixed public exponent; the private exponent is its inverse modulo (P - 1)(Q - 1).
constexpr uint32_t PUBLIC_EXPONENT = 65537;
// Bytes in one BigNumberClass at four per word; a cipher block must fit within this.
constexpr int MAX_BLOCK = 4 * BIG_NUMBER_WORDS;

// A prime P of the given bit length with (P - 1) / 2 prime as well.
void Find_Safe_Prime(PullStreamClass* source, int bits, BigNumberClass& prime) {
    // The half prime is drawn from [2^(bits - 2), 2^(bits - 1) - 1], so full = 2 * half + 1 has
    // exactly bits bits: bits = 17 gives half in 32768..65535 and full in 65537..131071.
    BigNumberClass lower;
    BigNumberClass upper;
    lower[(bits - 2) / 32] = 1u << ((bits - 2) % 32);
    upper[(bits - 1) / 32] = 1u << ((bits - 1) % 32);
    Big_Decrement(upper.Data(), BIG_NUMBER_WORDS);

    // With at least MIN_PRIME_BITS bits every candidate lies above the largest small prime, so a
    // sieve hit always means a composite.
    PrimeSieveClass half_sieve;
    PrimeSieveClass full_sieve;
    BigNumberClass half;
    BigNumberClass full;
    bool draw = true;
    for (;;) {
        if (draw) {
            half.Randomize(source, lower, upper);
            // full starts as 2 * half + 1, and stepping half by 2 and full by 4 below keeps that
            // relation for every candidate.
            half.Shift_Left(full, 1);
            full[0] |= 1;
            // Init clears the divisible flag, so a freshly drawn pair goes straight to
            // Is_Probable_Prime, whose trial division covers the same primes.
            half_sieve.Init(half);
            full_sieve.Init(full);
            draw = false;
        }
        // The sieve flags cost nothing, so the Fermat-based tests run only when neither number has
        // a small factor.
        if (!half_sieve.Is_Divisible() && !full_sieve.Is_Divisible() &&
            Is_Probable_Prime(half.Data(), BIG_NUMBER_WORDS) &&
            Is_Probable_Prime(full.Data(), BIG_NUMBER_WORDS)) {
            break;
        }
        half.Add_Small(half, 2);
        full.Add_Small(full, 4);
        // Past upper, full would grow a bit beyond bits, so a new half is drawn; otherwise both
        // sieves step in lockstep with their numbers.
        if (half.Is_Greater(upper)) {
            draw = true;
        } else {
            half_sieve.Advance(2);
            full_sieve.Advance(4);
        }
    }
    prime = full;
    half.Wipe();
    full.Wipe();
    // The remainders pin the primes down as well.
    Secure_Zero(&half_sieve, sizeof(half_sieve));
    Secure_Zero(&full_sieve, sizeof(full_sieve));
}

} // namespace

// Bit_Count 0 gives a plain block of (0 - 1) / 8 = 0 bytes, so Transform_Blocks refuses to run
// with an empty key.
PublicKeyClass::PublicKeyClass() : Bit_Count(0) {}

PublicKeyClass::PublicKeyClass(const uint8_t* exponent_der, const uint8_t* modulus_der) {
    Decode_DER_Integer(Modulus.Data(), modulus_der, BIG_NUMBER_WORDS);
    Decode_DER_Integer(Exponent.Data(), exponent_der, BIG_NUMBER_WORDS);
    // Bit_Count is one less than the modulus bit length: a 2048-bit modulus gives 2047, plain
    // blocks of (2047 - 1) / 8 = 255 bytes and cipher blocks of 256.
    Bit_Count = Big_Bit_Length(Modulus.Data(), BIG_NUMBER_WORDS) - 1;
}

PublicKeyClass::~PublicKeyClass() {
    Exponent.Wipe();
    Modulus.Wipe();
}

int PublicKeyClass::Export_Modulus(uint8_t* output) const {
    if (output == nullptr) {
        return 0;
    }
    return Encode_DER_Integer(Modulus.Data(), output, BIG_NUMBER_WORDS);
}

int PublicKeyClass::Export_Exponent(uint8_t* output) const {
    if (output == nullptr) {
        return 0;
    }
    return Encode_DER_Integer(Exponent.Data(), output, BIG_NUMBER_WORDS);
}

void PublicKeyClass::Import_Modulus(const uint8_t* der, size_t length) {
    Decode_DER_Integer(Modulus.Data(), der, BIG_NUMBER_WORDS, length);
    Bit_Count = Big_Bit_Length(Modulus.Data(), BIG_NUMBER_WORDS) - 1;
}

void PublicKeyClass::Import_Exponent(const uint8_t* der, size_t length) {
    Decode_DER_Integer(Exponent.Data(), der, BIG_NUMBER_WORDS, length);
}

void PublicKeyClass::Set(const BigNumberClass& modulus, const BigNumberClass& exponent) {
    Modulus = modulus;
    Exponent = exponent;
    Bit_Count = Big_Bit_Length(Modulus.Data(), BIG_NUMBER_WORDS) - 1;
}

int PublicKeyClass::Transform_Blocks(const uint8_t* input, int length, uint8_t* output,
                                     int in_block, int out_block) const {
    // A plain size of MAX_BLOCK or more is rejected because the cipher block, plain + 1 bytes,
    // must still fit the BigNumberClass that receives it.
    const int plain = Get_Plain_Block_Size();
    if (plain <= 0 || plain >= MAX_BLOCK || input == nullptr || output == nullptr ||
        length < in_block) {
        return 0;
    }
    const int blocks = length / in_block;
    BigNumberClass value;
    BigNumberClass result;
    int written = 0;
    for (int block = 0; block < blocks; ++block) {
        // Bytes are OR-ed into the words, so value is cleared before each block; words beyond
        // in_block bytes stay zero.
        value.Wipe();
        for (int i = 0; i < in_block; ++i) {
            // Byte i lands in word i / 4 at bit 8 * (i % 4): bytes 01 02 03 04 05 become words
            // 0x04030201 and 0x05.
            value[i / 4] |= static_cast<uint32_t>(input[i]) << (8 * (i % 4));
        }
        int status = Power_Mod(result.Data(), value.Data(), Exponent.Data(), Modulus.Data(),
                               BIG_NUMBER_WORDS);
        // A block at or above the modulus cannot be transformed, and a residue that does not
        // fit the output block would be cut: both are failures, never silent output.
        if (status != 0 || Big_Bit_Length(result.Data(), BIG_NUMBER_WORDS) > 8 * out_block) {
            // Blocks already written stay in the output buffer, but the returned count drops to 0.
            written = 0;
            break;
        }
        for (int i = 0; i < out_block; ++i) {
            output[i] = static_cast<uint8_t>(result[i / 4] >> (8 * (i % 4)));
        }
        // When decrypting, output advances one byte less per block than input, and each block is
        // read whole before its output is written, which lets Decrypt_Blocks work in place.
        input += in_block;
        output += out_block;
        written += out_block;
    }
    // Both numbers held block data and are wiped on every way out of the loop.
    value.Wipe();
    result.Wipe();
    return written;
}

int PublicKeyClass::Encrypt_Blocks(const void* input, int length, void* output) const {
    const int plain = Get_Plain_Block_Size();
    // Plain in, plain + 1 out: a residue of a modulus longer than 8 * plain bits may need the
    // extra byte.
    return Transform_Blocks(static_cast<const uint8_t*>(input), length,
                            static_cast<uint8_t*>(output), plain, plain + 1);
}

int PublicKeyClass::Decrypt_Blocks(const void* input, int length, void* output) const {
    const int plain = Get_Plain_Block_Size();
    return Transform_Blocks(static_cast<const uint8_t*>(input), length,
                            static_cast<uint8_t*>(output), plain + 1, plain);
}

bool PublicKeyClass::Generate_Key_Pair(PullStreamClass* source, uint16_t bits,
                                       PublicKeyClass& public_key, PublicKeyClass& private_key) {
    // This range check is the only way to fail; past it the loop repeats until a pair passes its
    // self-test.
    if (source == nullptr || bits < MIN_PRIME_BITS || bits > MAX_PRIME_BITS) {
        return false;
    }
    BigNumberClass first;
    BigNumberClass second;
    BigNumberClass modulus;
    BigNumberClass phi;
    BigNumberClass first_less;
    BigNumberClass second_less;
    BigNumberClass exponent(PUBLIC_EXPONENT);
    BigNumberClass inverse;
    PublicKeyClass public_candidate;
    PublicKeyClass private_candidate;
    uint8_t plain[MAX_BLOCK];
    uint8_t cipher[MAX_BLOCK];
    uint8_t check[MAX_BLOCK];
    bool passed = false;
    while (!passed) {
        // Every attempt draws both primes anew, also after a rejected modulus length or a failed
        // self-test.
        Find_Safe_Prime(source, bits, first);
        Find_Safe_Prime(source, bits, second);
        Big_Multiply(modulus.Data(), first.Data(), second.Data(), BIG_NUMBER_WORDS);
        // phi = (first - 1)(second - 1); the private exponent is the inverse of 65537 modulo phi.
        first.Subtract_Small(first_less, 1);
        second.Subtract_Small(second_less, 1);
        Big_Multiply(phi.Data(), first_less.Data(), second_less.Data(), BIG_NUMBER_WORDS);
        exponent.Inverse(inverse, phi);
        public_candidate.Set(modulus, exponent);
        private_candidate.Set(modulus, inverse);

        // A modulus of 8 k + 1 bits leaves a cipher block of 8 k bits, too short for some
        // residues: such a pair is drawn again.
        if (Big_Bit_Length(modulus.Data(), BIG_NUMBER_WORDS) % 8 == 1) {
            // A 33-bit modulus gives Bit_Count 32, a plain block of (32 - 1) / 8 = 3 bytes and a
            // cipher block of 4 bytes, yet its residues may need 33 bits.
            continue;
        }
        // The self-test encrypts one random plain block with the public half and must get back the
        // same bytes from the private half.
        const int size = public_candidate.Get_Plain_Block_Size();
        for (int i = 0; i < size; ++i) {
            plain[i] = static_cast<uint8_t>(crt::Rand());
        }
        passed = public_candidate.Encrypt_Blocks(plain, size, cipher) == size + 1 &&
                 private_candidate.Decrypt_Blocks(cipher, size + 1, check) == size;
        for (int i = 0; passed && i < size; ++i) {
            passed = plain[i] == check[i];
        }
    }
    // The caller's keys change only here, after the self-test has passed.
    public_key = public_candidate;
    private_key = private_candidate;
    // The factors, phi and the private exponent held in these locals are wiped; the copy in
    // private_key remains.
    for (BigNumberClass* secret : {&first, &second, &phi, &first_less, &second_less, &inverse}) {
        secret->Wipe();
    }
    Secure_Zero(plain, sizeof(plain));
    Secure_Zero(check, sizeof(check));
    return true;
}
