// The four generator objects: psdes check values, streams, and the masked range rule.

#include "math/random/hash_random.h"
#include "math/random/lcg_random.h"
#include "math/random/psdes.h"
#include "math/random/shift_reg_random.h"
#include "math/random/twister_random.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <sstream>

namespace {

// Each seed pair is checked against a fixed hash value.
TEST(Psdes, PublishedCheckValues) {
    const struct {
        uint32_t lword, irword, hash;
    } cases[] = {
        {1, 1, 0x509C0C23u}, {1, 99, 0xA66CB41Au}, {99, 1, 0x64300984u}, {99, 99, 0x59BA89EBu}};
    for (const auto& c : cases) {
        EXPECT_EQ(Psdes_Hash(c.lword, c.irword), c.hash) << c.lword << ", " << c.irword;
    }
}

TEST(LcgRandom, StreamFromSeedZero) {
    LcgRandomClass lcg(0);
    // Seed 0 steps to state 0 x 1103515245 + 12345 = 12345. The output is the fifteen bits from
    // bit 10 up, and 12345 >> 10 = 12.
    EXPECT_EQ(lcg.Get_Next(), 12);
    EXPECT_EQ(lcg.Get_State(), 12345u);
    uint32_t state = 12345;
    for (int i = 0; i < 1000; ++i) {
        // The expected stream repeats the same recurrence with unsigned wraparound and takes the
        // same fifteen bits.
        state = state * 1103515245u + 12345u;
        ASSERT_EQ(lcg.Get_Next(), int32_t((state >> 10) & 0x7FFF));
    }
}

TEST(LcgRandom, WideSpansUseOnlyTheLowFifteenBits) {
    // The test expects offsets no higher than 32767 for span 50000 and no higher than 8191 for
    // span 40000.
    const struct {
        int32_t span, max_offset;
    } cases[] = {{50000, 32767}, {40000, 8191}};
    for (const auto& c : cases) {
        LcgRandomClass lcg(77);
        int32_t seen_max = 0;
        for (int i = 0; i < 20000; ++i) {
            const int32_t v = lcg.Get_In_Range(1000, 1000 + c.span);
            ASSERT_GE(v, 1000);
            ASSERT_LE(v - 1000, c.max_offset);
            seen_max = std::max(seen_max, v - 1000);
        }
        // Seeing more than 90% of the ceiling shows the range is actually reached, not merely
        // bounded.
        EXPECT_GT(seen_max, c.max_offset * 9 / 10);
    }
}

// Every generator through the same range checks.
template <typename Generator> class RangeTest : public ::testing::Test {
protected:
    static Generator Make(uint32_t seed) {
        // HashRandomClass takes a counter as well as a seed, so it is built with counter 0; the
        // other generators take the seed alone.
        if constexpr (std::is_same_v<Generator, HashRandomClass>) {
            return Generator(seed, 0);
        } else {
            return Generator(seed);
        }
    }
};

using Generators =
    ::testing::Types<LcgRandomClass, ShiftRegRandomClass, HashRandomClass, TwisterRandomClass>;
TYPED_TEST_SUITE(RangeTest, Generators);

TYPED_TEST(RangeTest, EqualBoundsDrawNothing) {
    TypeParam g = this->Make(5);
    TypeParam untouched = this->Make(5);
    // Equal bounds return that bound without consuming a draw: the next value still matches a twin
    // generator that was never asked.
    EXPECT_EQ(g.Get_In_Range(5, 5), 5);
    EXPECT_EQ(g.Get_Next(), untouched.Get_Next());
}

TYPED_TEST(RangeTest, ReversedBoundsCoverEveryValueUniformly) {
    TypeParam g = this->Make(123);
    int counts[5] = {};
    const int draws = 50000;
    for (int i = 0; i < draws; ++i) {
        // Bounds given high first must still cover both ends uniformly. 50000 draws over five
        // values should give 10000 each, within 1000.
        const int32_t v = g.Get_In_Range(7, 3);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        ++counts[v - 3];
    }
    for (int c : counts) {
        EXPECT_NEAR(c, draws / 5, draws / 50);
    }
}

TYPED_TEST(RangeTest, NegativeBounds) {
    TypeParam g = this->Make(9);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        // -10..-3 holds eight values, and 2000 draws should see every one of them.
        const int32_t v = g.Get_In_Range(-3, -10);
        ASSERT_GE(v, -10);
        ASSERT_LE(v, -3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST(RandomRange, FullPositiveSpanTakesTheFirstDrawMasked) {
    TwisterRandomClass a(4357), b(4357);
    // A span of 0x7FFFFFFF takes exactly one draw and keeps its low 31 bits, in either bound
    // order.
    EXPECT_EQ(a.Get_In_Range(0, 0x7FFFFFFF), int32_t(b.Get_Next() & 0x7FFFFFFF));
    HashRandomClass h1(3, 0), h2(3, 0);
    EXPECT_EQ(h1.Get_In_Range(0x7FFFFFFF, 0), int32_t(h2.Get_Next() & 0x7FFFFFFF));
}

TEST(RandomRange, SpansBeyond31BitsStayInRange) {
    TwisterRandomClass g(1);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The full int32 span and a span of 4e9 both exceed 31 bits. The first must produce both
        // signs, and the second must stay within its bounds.
        const int32_t v = g.Get_In_Range(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
        const int32_t w = g.Get_In_Range(-2000000000, 2000000000);
        ASSERT_GE(w, -2000000000);
        ASSERT_LE(w, 2000000000);
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(ShiftRegRandom, SeedingAndTapPairing) {
    const uint32_t seed = 2024;
    uint32_t words[250];
    for (uint32_t k = 0; k < 250; ++k) {
        // The 250-word state is expected to be seeded with Psdes_Hash(seed, k) at each index k.
        words[k] = Psdes_Hash(seed, k);
    }
    ShiftRegRandomClass g(seed);
    int i = 0, j = 103;
    for (int call = 1; call <= 1000; ++call) {
        if (call == 147) {
            EXPECT_EQ(i, 146);
            EXPECT_EQ(j, 249);
        }
        if (call == 148) {
            EXPECT_EQ(i, 147);
            EXPECT_EQ(j, 0);
        }
        // Each call xors the word at i with the word at j, 103 places ahead mod 250, returns the
        // new word and moves both indices on. Calls 147 and 148 pin the point where j wraps from
        // 249 to 0.
        words[i] ^= words[j];
        ASSERT_EQ(g.Get_Next(), words[i]) << "call " << call;
        i = (i + 1) % 250;
        j = (j + 1) % 250;
    }
}

TEST(HashRandom, EachValueIsAFunctionOfSeedAndCounter) {
    for (uint32_t n : {1u, 2u, 1000u, 0xFFFFFFFFu}) {
        HashRandomClass later(77, n);
        HashRandomClass earlier(77, n - 1);
        earlier.Get_Next();
        // A generator started at counter n must give, as its next value, what one started at n - 1
        // gives after one step. So each value depends only on seed and counter.
        EXPECT_EQ(later.Get_Next(), earlier.Get_Next());
    }
    HashRandomClass h(1, 1);
    // Seed 1, counter 1 reproduces the first hash check value, and the next call hashes counter 2.
    // So Get_Next hashes the current counter, then advances it.
    EXPECT_EQ(h.Get_Next(), 0x509C0C23u);
    EXPECT_EQ(h.Get_Next(), Psdes_Hash(1, 2));
}

TEST(TwisterRandom, SeedZeroIs4375) {
    // Seed 0 must give exactly the stream of seed 4375, while seed 4357 must differ somewhere in
    // 2000 draws.
    TwisterRandomClass zero(0), explicit_seed(4375), other(4357);
    bool differs = false;
    for (int i = 0; i < 2000; ++i) {
        const uint32_t v = zero.Get_Next();
        ASSERT_EQ(v, explicit_seed.Get_Next());
        differs |= v != other.Get_Next();
    }
    EXPECT_TRUE(differs);
}

TEST(TwisterRandom, MultiplicativeSeeding) {
    const TwisterRandomClass g(4357);
    // Word 0 is the seed, and each later word is the previous one times 69069 with unsigned
    // wraparound. The index is left at 624.
    EXPECT_EQ(g.Peek_Words()[0], 4357u);
    EXPECT_EQ(g.Peek_Words()[1], 4357u * 69069u);
    EXPECT_EQ(g.Peek_Words()[623], g.Peek_Words()[622] * 69069u);
    EXPECT_EQ(g.Get_Index(), 624);
}

// Loaded with the same 624 words, the standard library's MT19937 is the same generator: its
// recurrence and tempering must give the same stream.
TEST(TwisterRandom, MatchesStdMt19937FromTheSameState) {
    for (uint32_t seed : {0u, 1u, 4357u, 0xDEADBEEFu, 123456789u}) {
        TwisterRandomClass g(seed);
        // The 624 words, followed by the index 624, are written in std::mt19937's text state
        // format and read into the reference engine.
        std::stringstream state;
        for (int k = 0; k < 624; ++k) {
            state << g.Peek_Words()[k] << ' ';
        }
        state << 624;
        std::mt19937 reference;
        state >> reference;
        ASSERT_FALSE(state.fail());
        for (int i = 0; i < 5000; ++i) {
            ASSERT_EQ(g.Get_Next(), reference()) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(TwisterRandom, FloatIsTheDrawOver2To32) {
    TwisterRandomClass g(4357), raw(4357);
    for (int i = 0; i < 1000; ++i) {
        const float f = g.Get_Float();
        // Each value is the 32-bit draw divided by 2^32 in double, then rounded to float. Rounding
        // takes the largest draws to 1.0, hence the inclusive upper bound.
        EXPECT_EQ(f, float(double(raw.Get_Next()) / 4294967296.0));
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

} // namespace
