// Little-endian fields and float bits against byte patterns spelled out here.

#include "bytes/byte_order.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// The odd bytes have their top bit set, so a read in the wrong byte order or an unsigned read of a
// signed field gives a different value.
constexpr uint8_t FIELD[8] = {0x01, 0x82, 0x03, 0x84, 0x05, 0x86, 0x07, 0x88};

// The reads are constexpr, so these checks run at compile time.
static_assert(ByteOrder::Get_U32(FIELD) == 0x84038201u);
static_assert(ByteOrder::Float_From_Bits(0x3F800000u) == 1.0f);

TEST(ByteOrder, ReadsTheLowByteFirst) {
    EXPECT_EQ(ByteOrder::Get_U16(FIELD), 0x8201u);
    EXPECT_EQ(ByteOrder::Get_U32(FIELD), 0x84038201u);
    EXPECT_EQ(ByteOrder::Get_U64(FIELD), 0x8807860584038201ull);
    // The signed reads keep the sign of the top byte.
    EXPECT_EQ(ByteOrder::Get_I16(FIELD), int16_t(-32255));
    // Read as 32 bits, 0x84038201 is 2214822401; less 2^32 that gives -2080144895, while 0x8201 as
    // 16 bits gives -32255.
    EXPECT_EQ(ByteOrder::Get_I32(FIELD), -2080144895);
    const uint8_t minus_two[4] = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ByteOrder::Get_I16(minus_two), -2);
    EXPECT_EQ(ByteOrder::Get_I32(minus_two), -2);
}

TEST(ByteOrder, WritesExactlyTheFieldLowByteFirst) {
    struct Case {
        const char* name;
        int size;
        void (*put)(uint8_t*);
    };
    const Case cases[] = {
        {"U16", 2, [](uint8_t* out) { ByteOrder::Put_U16(out, 0x8201); }},
        {"U32", 4, [](uint8_t* out) { ByteOrder::Put_U32(out, 0x84038201u); }},
        {"U64", 8, [](uint8_t* out) { ByteOrder::Put_U64(out, 0x8807860584038201ull); }},
    };
    for (const Case& c : cases) {
        // Guard bytes of 0xEE sit on both sides of the field written at offset 1, so a write one
        // byte too long or too early shows up.
        std::array<uint8_t, 10> area;
        area.fill(0xEE);
        c.put(area.data() + 1);
        EXPECT_EQ(area[0], 0xEE) << c.name;
        for (int i = 0; i < c.size; ++i) {
            EXPECT_EQ(area[1 + i], FIELD[i]) << c.name << " byte " << i;
        }
        EXPECT_EQ(area[1 + c.size], 0xEE) << c.name;
    }
}

TEST(ByteOrder, FloatsTravelAsTheirBitPatterns) {
    const uint8_t one[4] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(ByteOrder::Get_Float(one), 1.0f);
    uint8_t out[4] = {};
    // -2.5 is the sign bit, exponent 128 and a fraction of 0.25, which gives 0xC0200000.
    ByteOrder::Put_Float(out, -2.5f);
    EXPECT_EQ(ByteOrder::Get_U32(out), 0xC0200000u);
    // Negative zero and a NaN's payload survive the trip unchanged.
    for (uint32_t bits : {0x80000000u, 0x7FC00001u, 0xFF800000u, 0x00000001u}) {
        ByteOrder::Put_Float(out, ByteOrder::Float_From_Bits(bits));
        EXPECT_EQ(ByteOrder::Get_U32(out), bits);
        EXPECT_EQ(ByteOrder::Bits_From_Float(ByteOrder::Get_Float(out)), bits);
    }
}

} // namespace
