/*
 * Exercises PublicKeyClass, a key holding a modulus and one exponent, through its block transform,
 * key-pair generation and DER import and export. Small_Key builds keys from textbook-sized numbers
 * by DER-encoding them with Der, so exact cipher bytes can be checked by hand. Keys generated from
 * a seeded byte stream check round trips in both directions. Each plain block pairs with a cipher
 * block one byte longer. The tests pin down whole-call failure, ignored trailing partial blocks,
 * in-place decryption and refused generation.
 */
#include "foundation/crypto/public_key.h"

#include "foundation/crypto/big_bytes.h"
#include "foundation/crypto/big_number.h"
#include "foundation/crypto/big_primitives.h"
#include "foundation/crypto/power_mod.h"

#include "crypto_test_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int W = BIG_NUMBER_WORDS;
using Bytes = std::vector<uint8_t>;

// Encodes value as a DER INTEGER and returns only the bytes used, with MAX_DER_SIZE bounding the
// buffer; 65537 comes out as 02 03 01 00 01, which is tag, length and three value bytes.
Bytes Der(uint32_t value) {
    BigNumberClass number(value);
    uint8_t buffer[PublicKeyClass::MAX_DER_SIZE];
    int length = Encode_DER_Integer(number.Data(), buffer, W);
    return Bytes(buffer, buffer + length);
}

// A key from small numbers.
PublicKeyClass Small_Key(uint32_t modulus, uint32_t exponent) {
    // Exponent first, then modulus: the constructor takes them in that order, as the DER export
    // test also shows.
    Bytes e = Der(exponent);
    Bytes m = Der(modulus);
    return PublicKeyClass(e.data(), m.data());
}

// Takes the low byte of each 64-bit draw, so a fixed seed gives the same message on every run.
Bytes Random_Bytes(std::mt19937_64& engine, size_t count) {
    Bytes bytes(count);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(engine());
    }
    return bytes;
}

TEST(PublicKey, TextbookKeyEncryptsAKnownBlock) {
    // n = 61 x 53, e = 17, d = 2753: 65^17 mod 3233 = 2790.
    PublicKeyClass public_key = Small_Key(3233, 17);
    PublicKeyClass private_key = Small_Key(3233, 2753);
    // 3233 has 12 bits and the key reports one fewer, 11, the same modulus-bits-minus-one rule the
    // generated keys check; that gives 1 plain byte and 2 cipher bytes per block.
    EXPECT_EQ(public_key.Get_Bit_Count(), 11);
    EXPECT_EQ(public_key.Get_Plain_Block_Size(), 1);
    EXPECT_EQ(public_key.Get_Cipher_Block_Size(), 2);

    const uint8_t plain[] = {65};
    uint8_t cipher[2] = {};
    ASSERT_EQ(public_key.Encrypt_Blocks(plain, 1, cipher), 2);
    // 2790 is 0x0AE6, so the low byte 0xE6 is stored first.
    EXPECT_EQ(cipher[0], 0xE6); // least significant byte first
    EXPECT_EQ(cipher[1], 0x0A);
    uint8_t back[1] = {};
    ASSERT_EQ(private_key.Decrypt_Blocks(cipher, 2, back), 1);
    EXPECT_EQ(back[0], 65);
}

TEST(PublicKey, BlockAtOrAboveTheModulusFailsInsteadOfGivingOne) {
    PublicKeyClass private_key = Small_Key(3233, 2753);
    const uint8_t cipher[] = {0xE6, 0x0A, 0xFF, 0xFF}; // second block 65535 >= 3233
    uint8_t out[2] = {};
    // The first block is valid, yet one out-of-range block makes the whole call return 0; cut to
    // the single valid 2-byte block, the call gives 1.
    EXPECT_EQ(private_key.Decrypt_Blocks(cipher, 4, out), 0);
    EXPECT_EQ(private_key.Decrypt_Blocks(cipher, 2, out), 1);
}

TEST(PublicKey, ResidueTooWideForTheCipherBlockFails) {
    // A 17-bit modulus leaves a 16-bit cipher block; a residue above 65535 cannot be written.
    const uint32_t modulus = 251 * 263;
    // 251 x 263 = 66013, a 17-bit modulus; 7 x 56143 = 393001, which leaves 1 modulo 250 x 262 =
    // 65500.
    PublicKeyClass public_key = Small_Key(modulus, 7);
    PublicKeyClass private_key = Small_Key(modulus, 56143);
    ASSERT_EQ(public_key.Get_Cipher_Block_Size(), 2);
    int failures = 0;
    for (int m = 0; m < 256; ++m) {
        uint8_t plain[1] = {static_cast<uint8_t>(m)}, cipher[2], back[1];
        // Reference value of m^7 mod 66013, built by seven multiplications in 64 bits; each
        // product stays below 66013 x 256, so nothing overflows.
        uint64_t residue = 1;
        for (int i = 0; i < 7; ++i) {
            residue = residue * m % modulus;
        }
        int written = public_key.Encrypt_Blocks(plain, 1, cipher);
        // The encrypt result must be 0 exactly when this reference residue needs more than 16
        // bits.
        if (residue > 0xFFFF) {
            EXPECT_EQ(written, 0) << m;
            ++failures;
        } else {
            ASSERT_EQ(written, 2) << m;
            ASSERT_EQ(private_key.Decrypt_Blocks(cipher, 2, back), 1);
            EXPECT_EQ(back[0], m);
        }
    }
    // Proves the refusing branch ran at least once.
    EXPECT_GT(failures, 0);
}

class GeneratedKeys : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedKeys, RoundTripsAndShape) {
    const int bits = GetParam();
    // Seeding by bit size makes each parameter deterministic and distinct from the others.
    crypto_test::SeededByteStream source(1000 + bits);
    PublicKeyClass public_key, private_key;
    ASSERT_TRUE(PublicKeyClass::Generate_Key_Pair(&source, static_cast<uint16_t>(bits), public_key,
                                                  private_key));
    EXPECT_EQ(public_key.Peek_Modulus(), private_key.Peek_Modulus());
    EXPECT_EQ(public_key.Peek_Exponent(), BigNumberClass(65537));
    EXPECT_FALSE(private_key.Peek_Exponent() == BigNumberClass(0));
    const int modulus_bits = Big_Bit_Length(public_key.Peek_Modulus().Data(), W);
    // The range is the bit length of a product of two numbers of bits bits each; 17, for example,
    // gives 33 or 34.
    EXPECT_TRUE(modulus_bits == 2 * bits || modulus_bits == 2 * bits - 1) << modulus_bits;
    // A length of 8k+1 bits has the shape of the 17-bit case, where some residues overflow the
    // cipher block, so generated keys must avoid it.
    EXPECT_NE(modulus_bits % 8, 1);
    EXPECT_EQ(public_key.Get_Bit_Count(), modulus_bits - 1);
    EXPECT_EQ(private_key.Get_Bit_Count(), modulus_bits - 1);
    // d < modulus, and e d = 1 shows in the round trips below.
    EXPECT_TRUE(public_key.Peek_Modulus().Is_Greater(private_key.Peek_Exponent()));

    const int plain = public_key.Get_Plain_Block_Size();
    std::mt19937_64 engine(bits);
    // Three blocks check that consecutive blocks sit at strides of plain and plain + 1 bytes.
    for (int blocks : {1, 3}) {
        Bytes message = Random_Bytes(engine, plain * blocks);
        Bytes cipher((plain + 1) * blocks);
        Bytes back(plain * blocks);
        ASSERT_EQ(public_key.Encrypt_Blocks(message.data(), static_cast<int>(message.size()),
                                            cipher.data()),
                  (plain + 1) * blocks);
        ASSERT_EQ(
            private_key.Decrypt_Blocks(cipher.data(), static_cast<int>(cipher.size()), back.data()),
            plain * blocks);
        EXPECT_EQ(back, message);

        // The other way round: the private key transforms, the public key restores.
        ASSERT_EQ(private_key.Encrypt_Blocks(message.data(), static_cast<int>(message.size()),
                                             cipher.data()),
                  (plain + 1) * blocks);
        ASSERT_EQ(
            public_key.Decrypt_Blocks(cipher.data(), static_cast<int>(cipher.size()), back.data()),
            plain * blocks);
        EXPECT_EQ(back, message);
    }

    // Extreme blocks: all zero and all 0xFF.
    for (uint8_t fill : {uint8_t{0}, uint8_t{0xFF}}) {
        // Zero is the smallest block value, and a block of 0xFF is the largest plain value, which
        // must still fall below the modulus.
        Bytes message(plain, fill), cipher(plain + 1), back(plain);
        ASSERT_EQ(public_key.Encrypt_Blocks(message.data(), plain, cipher.data()), plain + 1);
        ASSERT_EQ(private_key.Decrypt_Blocks(cipher.data(), plain + 1, back.data()), plain);
        EXPECT_EQ(back, message);
    }
}

INSTANTIATE_TEST_SUITE_P(Bits, GeneratedKeys, ::testing::Values(17, 18, 21, 32, 64, 97, 128, 256));

TEST(PublicKey, SameSeedGivesTheSameKeys) {
    PublicKeyClass first_public, first_private, second_public, second_private;
    crypto_test::SeededByteStream first_source(42), second_source(42);
    ASSERT_TRUE(PublicKeyClass::Generate_Key_Pair(&first_source, 64, first_public, first_private));
    ASSERT_TRUE(
        PublicKeyClass::Generate_Key_Pair(&second_source, 64, second_public, second_private));
    EXPECT_EQ(first_public.Peek_Modulus(), second_public.Peek_Modulus());
    EXPECT_EQ(first_private.Peek_Exponent(), second_private.Peek_Exponent());

    crypto_test::SeededByteStream other_source(43);
    PublicKeyClass other_public, other_private;
    ASSERT_TRUE(PublicKeyClass::Generate_Key_Pair(&other_source, 64, other_public, other_private));
    EXPECT_FALSE(other_public.Peek_Modulus() == first_public.Peek_Modulus());
}

// Sizes 16 and 1025 and a null source are all refused; the untouched keys and a Bytes_Read of 0
// show the refusal comes before any random byte is drawn or any output is written.
TEST(PublicKey, RefusedGenerationLeavesKeysAlone) {
    crypto_test::SeededByteStream source(1);
    PublicKeyClass public_key = Small_Key(3233, 17);
    PublicKeyClass private_key = Small_Key(3233, 2753);
    EXPECT_FALSE(PublicKeyClass::Generate_Key_Pair(&source, 16, public_key, private_key));
    EXPECT_FALSE(PublicKeyClass::Generate_Key_Pair(&source, 1025, public_key, private_key));
    EXPECT_FALSE(PublicKeyClass::Generate_Key_Pair(nullptr, 64, public_key, private_key));
    EXPECT_EQ(public_key.Peek_Modulus(), BigNumberClass(3233));
    EXPECT_EQ(private_key.Peek_Exponent(), BigNumberClass(2753));
    EXPECT_EQ(source.Bytes_Read, 0);
}

class KeyBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        crypto_test::SeededByteStream source(7);
        ASSERT_TRUE(PublicKeyClass::Generate_Key_Pair(&source, 40, Public, Private));
        Plain = Public.Get_Plain_Block_Size();
        // At least four plain bytes per block keeps the three leftover bytes in the next test a
        // partial block.
        ASSERT_GT(Plain, 3);
    }
    PublicKeyClass Public, Private;
    int Plain = 0;
};

TEST_F(KeyBlocks, TrailingPartialBlockIsIgnored) {
    std::mt19937_64 engine(5);
    Bytes message = Random_Bytes(engine, 2 * Plain + 3);
    // The 16 spare bytes prefilled with 0xCC act as sentinels for any write past two cipher
    // blocks.
    Bytes cipher(2 * Plain + 2 + 16, 0xCC);
    EXPECT_EQ(Public.Encrypt_Blocks(message.data(), 2 * Plain + 3, cipher.data()), 2 * Plain + 2);
    EXPECT_EQ(cipher[2 * Plain + 2], 0xCC); // nothing written past the last block
    Bytes back(2 * Plain);
    // Five trailing sentinel bytes follow the two cipher blocks; a result of 2*Plain shows they
    // are dropped rather than decoded.
    EXPECT_EQ(Private.Decrypt_Blocks(cipher.data(), 2 * Plain + 2 + 5, back.data()), 2 * Plain);
    EXPECT_EQ(back, Bytes(message.begin(), message.begin() + 2 * Plain));
}

TEST_F(KeyBlocks, ShortInputGivesNothing) {
    Bytes buffer(64, 1), out(64);
    // Plain - 1 and 0 bytes hold no full plain block, and Plain bytes are one short of a cipher
    // block.
    EXPECT_EQ(Public.Encrypt_Blocks(buffer.data(), Plain - 1, out.data()), 0);
    EXPECT_EQ(Public.Encrypt_Blocks(buffer.data(), 0, out.data()), 0);
    EXPECT_EQ(Private.Decrypt_Blocks(buffer.data(), Plain, out.data()), 0);
}

TEST_F(KeyBlocks, DecryptInPlace) {
    std::mt19937_64 engine(9);
    Bytes message = Random_Bytes(engine, 4 * Plain);
    Bytes buffer(4 * (Plain + 1));
    ASSERT_EQ(Public.Encrypt_Blocks(message.data(), 4 * Plain, buffer.data()), 4 * (Plain + 1));
    // Input and output share one buffer: output block i starts at i*Plain, never past input block
    // i at i*(Plain+1), and the result sits in the first 4*Plain bytes.
    ASSERT_EQ(Private.Decrypt_Blocks(buffer.data(), 4 * (Plain + 1), buffer.data()), 4 * Plain);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4 * Plain), message);
}

TEST_F(KeyBlocks, ExportAndImportThroughDer) {
    uint8_t modulus[PublicKeyClass::MAX_DER_SIZE];
    uint8_t exponent[PublicKeyClass::MAX_DER_SIZE];
    int modulus_length = Private.Export_Modulus(modulus);
    int exponent_length = Private.Export_Exponent(exponent);
    ASSERT_GT(modulus_length, 2);
    ASSERT_GT(exponent_length, 2);
    // 0x02 is the DER INTEGER tag.
    EXPECT_EQ(modulus[0], 0x02);
    // A null buffer yields length 0.
    EXPECT_EQ(Public.Export_Modulus(nullptr), 0);
    EXPECT_EQ(Public.Export_Exponent(nullptr), 0);

    PublicKeyClass copy(exponent, modulus);
    EXPECT_EQ(copy.Peek_Modulus(), Private.Peek_Modulus());
    EXPECT_EQ(copy.Peek_Exponent(), Private.Peek_Exponent());
    EXPECT_EQ(copy.Get_Bit_Count(), Private.Get_Bit_Count());

    // The way a stored public key is rebuilt: a zeroed key, the exponent 65537, the modulus.
    PublicKeyClass rebuilt;
    // A default-constructed key has bit count 0.
    EXPECT_EQ(rebuilt.Get_Bit_Count(), 0);
    Bytes e = Der(65537);
    EXPECT_EQ(e, (Bytes{0x02, 0x03, 0x01, 0x00, 0x01}));
    rebuilt.Import_Exponent(e.data(), e.size());
    rebuilt.Import_Modulus(modulus, static_cast<size_t>(modulus_length));
    EXPECT_EQ(rebuilt.Peek_Modulus(), Public.Peek_Modulus());
    EXPECT_EQ(rebuilt.Peek_Exponent(), Public.Peek_Exponent());
    EXPECT_EQ(rebuilt.Get_Bit_Count(), Public.Get_Bit_Count());

    // Bad DER leaves the key as it was.
    const uint8_t bad[] = {0x04, 0x01, 0x05};
    // 0x04 is not the INTEGER tag, so the import is rejected and the previous modulus stays.
    rebuilt.Import_Modulus(bad, sizeof(bad));
    EXPECT_EQ(rebuilt.Peek_Modulus(), Public.Peek_Modulus());
}

TEST(PublicKey, ZeroedKeyTransformsNothing) {
    PublicKeyClass key;
    Bytes buffer(16, 3), out(16);
    // With bit count 0, nothing is transformed in either direction.
    EXPECT_EQ(key.Encrypt_Blocks(buffer.data(), 16, out.data()), 0);
    EXPECT_EQ(key.Decrypt_Blocks(buffer.data(), 16, out.data()), 0);
}

} // namespace
