/*
 * Checks the crt replacements against Windows runtime results: the process-wide rand sequence and
 * its seeding, narrow and wide printf with Windows truncation and conversion letters, ASCII-only
 * case mapping and comparison, number reading and float formatting, and conversion between the
 * Windows-1252 code page and UTF-16. Most tests are tables of inputs and expected outputs checked
 * in a loop. The rand state is shared by the whole process, so the first rand test depends on
 * running before anything else draws a number.
 */
#include "win32/runtime/crt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Draws count values in order from the one shared sequence. A count of 0 gives an empty vector.
std::vector<int> Next_Values(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(crt::Rand());
    }
    return values;
}

// Kept first: nothing in this program has drawn a number before it.
TEST(CrtRand, ProcessStartsAtSeedOne) {
    // Without Srand the sequence behaves as if seeded with 1, so these five values equal the
    // seed-1 row of the next test.
    EXPECT_EQ(Next_Values(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(CrtRand, SrandRestartsTheSequence) {
    struct Case {
        uint32_t seed;
        std::vector<int> first;
    };
    // Seed 0 gives a sequence of its own, unlike seed 1. Each Srand restarts the sequence, so the
    // order of the rows does not matter.
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
        {12345, {7584, 19164, 25795, 22125, 5828}},
    };
    for (const Case& c : cases) {
        crt::Srand(c.seed);
        EXPECT_EQ(Next_Values(5), c.first) << "seed " << c.seed;
    }
}

TEST(CrtRand, ResultsStayWithinFifteenBits) {
    crt::Srand(7);
    for (int value : Next_Values(100000)) {
        ASSERT_GE(value, 0);
        // ASSERT stops at the first value out of range, so a broken generator reports once instead
        // of up to 100000 times.
        ASSERT_LE(value, crt::RAND_MAX_15);
    }
}

TEST(CrtRand, ThreadsShareOneSequenceWithoutLosingSteps) {
    constexpr int PER_THREAD = 20000;
    constexpr int Threads = 4;
    // Seeding 99 twice makes the threaded draws start where the single-threaded reference started.
    // Which thread gets which value is unpredictable, so both lists are sorted and compared as
    // multisets. A lost or repeated step in the shared state would change that multiset.
    crt::Srand(99);
    std::vector<int> expected = Next_Values(PER_THREAD * Threads);
    crt::Srand(99);
    std::vector<std::vector<int>> drawn(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // Each thread writes only its own slot of drawn, and drawn is sized before any thread
        // starts, so no slot moves while in use.
        threads.emplace_back([&drawn, t] { drawn[t] = Next_Values(PER_THREAD); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::vector<int> all;
    for (const auto& values : drawn) {
        all.insert(all.end(), values.begin(), values.end());
    }
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

TEST(CrtSnprintf, TruncationFollowsTheWindowsRule) {
    struct Case {
        size_t count;
        int result;
        const char* stored; // the first count bytes, or the text with its terminator
        bool terminated;
    };
    // The return is the text length when the text fits in count bytes, with or without the
    // terminator, and -1 when the text is cut. A terminator is stored only if a byte is left after
    // the text. For count 5 and "hello", all five bytes fit, 5 is returned, and buffer[5] stays
    // '#'.
    const Case cases[] = {
        {10, 5, "hello", true}, // fits with room for the terminator
        {6, 5, "hello", true},  // exactly room for the terminator
        {5, 5, "hello", false}, // the text fits, the terminator does not
        {4, -1, "hell", false}, // cut: exactly count characters, no terminator
        {0, -1, "", false},     // nothing stored
    };
    for (const Case& c : cases) {
        char buffer[16];
        // The '#' fill shows exactly which bytes Snprintf wrote: buffer[stored] is either the
        // stored '\0' or an untouched '#'.
        std::memset(buffer, '#', sizeof(buffer));
        int result = crt::Snprintf(buffer, c.count, "%s", "hello");
        EXPECT_EQ(result, c.result) << "count " << c.count;
        size_t stored = std::strlen(c.stored);
        EXPECT_EQ(std::string(buffer, stored), c.stored);
        EXPECT_EQ(buffer[stored], c.terminated ? '\0' : '#') << "count " << c.count;
    }
}

TEST(CrtSnprintf, LongOutputIsCut) {
    std::string long_text(700, 'x');
    char buffer[512];
    // The zeroed buffer supplies the terminator that a cut write leaves out. 511 'x' bytes land at
    // 0..510 and byte 511 was already zero, so strlen gives 511.
    std::memset(buffer, 0, sizeof(buffer));
    EXPECT_EQ(crt::Snprintf(buffer, 511, "%s", long_text.c_str()), -1);
    EXPECT_EQ(std::strlen(buffer), 511u);
}

TEST(CrtSnprintf, IgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied before setlocale runs again, because the next call may overwrite the
    // returned text.
    std::string saved = previous != nullptr ? previous : "C";
    // A locale with a decimal comma, when the machine has one.
    bool changed = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                   std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    char buffer[32];
    crt::Snprintf(buffer, sizeof(buffer), "%.2f", 1.5);
    EXPECT_STREQ(buffer, "1.50");
    EXPECT_EQ(crt::Format_Float(2.25, "%2.2f"), "2.25");
    EXPECT_DOUBLE_EQ(crt::Atof("3.75"), 3.75);
    // The locale is restored before any skip, so later tests see the original one. The checks
    // above run even when no comma locale was found.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!changed) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
}

// Returns exactly result units, so the terminator is never part of the string. A negative result
// records a failure and gives an empty string.
std::u16string Wide(const char16_t* format, ...) {
    char16_t buffer[256];
    va_list args;
    va_start(args, format);
    int result = crt::Vsnwprintf(buffer, 256, format, args);
    va_end(args);
    EXPECT_GE(result, 0);
    return result >= 0 ? std::u16string(buffer, static_cast<size_t>(result)) : u"";
}

TEST(CrtSnwprintf, FormatsWithTheWideConventions) {
    static int object;
    // This is the expected %p text: the address in uppercase hex, zero-padded to two digits per
    // pointer byte, for example 16 digits for 8-byte pointers. It is built with the narrow
    // snprintf and then widened.
    std::u16string pointer(sizeof(void*) * 2, u'0');
    {
        char digits[32];
        std::snprintf(digits, sizeof(digits), "%0*llX", int(sizeof(void*) * 2),
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&object)));
        pointer = crt::Ansi_To_Wide(digits, std::strlen(digits));
    }
    struct Case {
        std::u16string result;
        const char16_t* expected;
    };
    // In the wide functions, %s and %c take wide arguments and %S and %C take narrow ones; h
    // forces narrow, and l or w force wide. %hd keeps 16 bits, so 70000 - 65536 = 4464, and %hhd
    // keeps 8 bits, so 300 - 256 = 44. %*.*s reads width 4 and precision 1, which prints "x"
    // right-aligned in four places. A null wide string prints as (null).
    const Case cases[] = {
        {Wide(u"%d|%i|%u", -42, 7, 4000000000u), u"-42|7|4000000000"},
        {Wide(u"[%5d][%-5d][%05d][%+d][% d]", 42, 42, 42, 42, 42),
         u"[   42][42   ][00042][+42][ 42]"},
        {Wide(u"%x %X %#x %08X", 255, 255, 255, 0xBEEF), u"ff FF 0xff 0000BEEF"},
        {Wide(u"%.3d|%*d|%-*d|", 7, 4, 9, 3, 1), u"007|   9|1  |"},
        {Wide(u"%s and %S", u"wide", "narrow"), u"wide and narrow"},
        {Wide(u"%hs|%ls|%ws", "h8", u"l16", u"w16"), u"h8|l16|w16"},
        {Wide(u"[%6s][%-6s][%.2s][%*.*s]", u"ab", u"ab", u"abcdef", 4, 1, u"xyz"),
         u"[    ab][ab    ][ab][   x]"},
        {Wide(u"%c%C%hc%lc", u'\u20AC', '\x80', 'A', u'Z'), u"\u20AC\u20ACAZ"},
        {Wide(u"%S", "caf\xE9 \x93q\x94"), u"caf\u00E9 \u201Cq\u201D"},
        {Wide(u"%f %.2f %e %g %G", 1.5, 2.345, 1234.5, 0.0001, 1e20),
         u"1.500000 2.35 1.234500e+03 0.0001 1E+20"},
        {Wide(u"%8.3f|%-8.1f|", 3.14159, 2.0), u"   3.142|2.0     |"},
        {Wide(u"%I64d %lld %I64u", -5000000000LL, 6000000000LL, 7000000000ULL),
         u"-5000000000 6000000000 7000000000"},
        {Wide(u"%hd %hu %hhd", 70000, 70000, 300), u"4464 4464 44"},
        {Wide(u"%zu %Iu", size_t(12), size_t(34)), u"12 34"},
        {Wide(u"100%% %s", static_cast<const char16_t*>(nullptr)), u"100% (null)"},
        {Wide(u"%p", &object), pointer.c_str()},
        {Wide(u"no conversions"), u"no conversions"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, std::u16string(c.expected));
    }
}

// The narrow truncation rule also holds in wide units. Count 3 with "abcd" stores abc without a
// terminator and returns -1. Count 4 with "1234" stores all four without a terminator and returns
// 4. Count 8 leaves room, so a terminator follows "12".
TEST(CrtSnwprintf, TruncationFollowsTheWindowsRule) {
    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(crt::Snwprintf(buffer, 3, u"%s", u"abcd"), -1);
    EXPECT_EQ(std::u16string(buffer, 4), u"abc#");
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(crt::Snwprintf(buffer, 4, u"%d", 1234), 4);
    EXPECT_EQ(std::u16string(buffer, 5), u"1234#");
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(crt::Snwprintf(buffer, 8, u"%d", 12), 2);
    EXPECT_EQ(std::u16string(buffer, 3), std::u16string(u"12\0", 3));
}

// Only A-Z and a-z change; bytes 0xC0 and 0xE9 stay as they are. Stricmp compares the lowered
// bytes, so its sign follows the lower-case values.
TEST(CrtCase, OnlyAsciiLettersChange) {
    char text[] = "Hello \xC0\xE9_z[";
    crt::Strupr(text);
    EXPECT_STREQ(text, "HELLO \xC0\xE9_Z[");
    crt::Strlwr(text);
    EXPECT_STREQ(text, "hello \xC0\xE9_z[");
    EXPECT_EQ(crt::Stricmp("ABC", "abc"), 0);
    EXPECT_LT(crt::Stricmp("abc", "ABD"), 0);
    EXPECT_GT(crt::Stricmp("abcd", "ABC"), 0);
    // Compared as lower case: '_' (0x5F) sorts before letters.
    EXPECT_LT(crt::Stricmp("_", "A"), 0);
    EXPECT_NE(crt::Stricmp("\xC0", "\xE0"), 0);
    // Strnicmp compares at most n characters. With 3, the differing X and y lie outside the range,
    // so the texts compare equal.
    EXPECT_EQ(crt::Strnicmp("abcX", "ABCy", 3), 0);
    EXPECT_NE(crt::Strnicmp("abcX", "ABCy", 4), 0);
    EXPECT_EQ(crt::Wcsicmp(u"MiXeD", u"mixed"), 0);
    EXPECT_LT(crt::Wcsicmp(u"a", u"b"), 0);
    EXPECT_NE(crt::Wcsicmp(u"\u00C0", u"\u00E0"), 0);
    EXPECT_EQ(crt::Wcslen(u"four"), 4u);
}

// Word by word as byte by byte: every byte value at every place of texts of every short length,
// copied and in place.
TEST(CrtCase, LowerCopyLowersExactlyWhatToLowerLowers) {
    // Lengths 0 to 20 cover both whole words and leftover bytes. Every case is checked twice: once
    // copying to another buffer and once in place.
    for (size_t length = 0; length <= 20; ++length) {
        for (int first = 0; first < 256; first += 7) {
            std::string text(length, '\0');
            for (size_t i = 0; i < length; ++i) {
                // Byte i is (first + 37 * i) mod 256; for first 7 the bytes are 7, 44, 81 and so
                // on. Because 37 is odd, no byte value repeats within one text.
                text[i] = static_cast<char>((first + 37 * i) & 0xFF);
            }
            std::string expected = text;
            for (char& c : expected) {
                c = crt::To_Lower(c);
            }
            std::string out(length, '?');
            crt::Lower_Copy(out.data(), text.data(), length);
            EXPECT_EQ(out, expected);
            // Source and destination are the same pointer here, and the result must equal the
            // separate-buffer copy.
            crt::Lower_Copy(text.data(), text.data(), length);
            EXPECT_EQ(text, expected);
        }
    }
}

TEST(CrtNumbers, AtoiReadsLikeTheRuntime) {
    struct Case {
        const char* text;
        int value;
    };
    // Leading whitespace and one sign are accepted, and reading stops at the first non-digit. Text
    // without digits gives 0. Values beyond int range clamp to INT_MAX or INT_MIN instead of
    // wrapping. "+-3" has two signs, so it reads as 0.
    const Case cases[] = {
        {"42", 42},
        {"  -17xyz", -17},
        {"+8", 8},
        {"", 0},
        {"abc", 0},
        {"\t\n 5", 5},
        {"3.9", 3},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"+-3", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crt::Atoi(c.text), c.value) << c.text;
    }
}

TEST(CrtNumbers, AtofAndParseFloat) {
    struct Case {
        const char* text;
        double value;
        bool ok;
    };
    // ok tells whether any number was read. "1,5" reads 1 and stops at the comma, while "-" and
    // "--1" hold no number and give 0 with ok false.
    const Case cases[] = {
        {"1.5", 1.5, true},  {"  -2.25e2 rest", -225.0, true},
        {"+.5", 0.5, true},  {"7", 7.0, true},
        {"abc", 0.0, false}, {"", 0.0, false},
        {"1,5", 1.0, true},  {"-", 0.0, false},
        {"--1", 0.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(crt::Atof(c.text), c.value) << c.text;
        // ok starts opposite to the expected value, which proves that Parse_Float wrote it.
        bool ok = !c.ok;
        EXPECT_FLOAT_EQ(crt::Parse_Float(c.text, &ok), static_cast<float>(c.value)) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // A value too large for a double gives HUGE_VAL. Parse_Float's ok argument may be left out.
    EXPECT_EQ(crt::Atof("1e999"), HUGE_VAL);
    EXPECT_EQ(crt::Parse_Float("0.1"), 0.1f);
}

TEST(CrtNumbers, FormatFloat) {
    EXPECT_EQ(crt::Format_Float(1.0), "1.000000");
    EXPECT_EQ(crt::Format_Float(3.14159, "%2.2f"), "3.14");
    EXPECT_EQ(crt::Format_Float(0.5, "x=%g;"), "x=0.5;");
    // 1e300 under %f has 301 integer digits, a point and six decimals: 301 + 1 + 6 = 308.
    EXPECT_EQ(crt::Format_Float(1e300, "%f").size(), 308u);
}

// Outside 0x80-0x9F each byte maps to the code point of the same number, as the 0x41, 0xA0 and
// 0xFF rows check. Inside that range, most bytes map elsewhere and a few map to themselves.
TEST(CrtCodePage, HighControlRangeFollowsWindows1252) {
    struct Case {
        unsigned char byte;
        char16_t wide;
    };
    const Case cases[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E},
        {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030},
        {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C},
        {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC},
        {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
        {0x9E, 0x017E}, {0x9F, 0x0178}, {0x41, 0x0041}, {0xA0, 0x00A0}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crt::Ansi_To_Wide_Char(static_cast<char>(c.byte)), c.wide) << int(c.byte);
    }
}

TEST(CrtCodePage, EveryByteRoundTrips) {
    std::string all;
    // Byte 0 is left out. Every other byte must come back unchanged without using the default, so
    // the mapping is one-to-one over 1..255.
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    std::u16string wide = crt::Ansi_To_Wide(all.data(), all.size());
    ASSERT_EQ(wide.size(), all.size());
    // used_default starts true, which proves that Wide_To_Ansi cleared it.
    bool used_default = true;
    EXPECT_EQ(crt::Wide_To_Ansi(wide.data(), wide.size(), '?', &used_default), all);
    EXPECT_FALSE(used_default);
}

TEST(CrtCodePage, UnmappableCharactersTakeTheDefault) {
    struct Case {
        std::u16string wide;
        std::string ansi;
    };
    // A surrogate pair becomes one default byte, not two, so "x?y" keeps three bytes. The last row
    // mixes an unmappable and a mappable character in one call.
    const Case cases[] = {
        {u"a\u0100b", "a?b"},                       // outside the code page
        {u"\u0080", "?"},                           // C1 control that 0x80 does not stand for
        {u"x\U0001F600y", "x?y"},                   // a surrogate pair is one character
        {std::u16string(1, char16_t(0xD800)), "?"}, // a lone surrogate
        {u"\u03A9\u20AC", "?\x80"},
    };
    for (const Case& c : cases) {
        bool used_default = false;
        EXPECT_EQ(crt::Wide_To_Ansi(c.wide.data(), c.wide.size(), '?', &used_default), c.ansi);
        EXPECT_TRUE(used_default);
    }
    bool used_default = false;
    // The default byte is whatever the caller passes.
    EXPECT_EQ(crt::Wide_To_Ansi(u"\u0100", 1, '*', &used_default), "*");
}

} // namespace
