/*
 * Exercises INIClass's typed readers and writers: integers in three styles, booleans, reals parsed
 * the way the C library parses them, rectangles, points, triples and vectors, names and flags,
 * integer lists, strings cut into buffers, text spread over several entries, encoded blocks and
 * values, wide strings and keys. Each test stores a value through a Put_ method or as raw text
 * through Put_String, then reads it back through the matching Get_ method. The raw stored text is
 * checked separately through Value, so the written format and the parsing are tested on their own.
 */
#include "foundation/crypto/public_key.h"
#include "foundation/ini/ini.h"
#include "foundation/strings/pooled_string.h"
#include "foundation/strings/unicode_string.h"
#include "ini_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using ini_test::Load_Text;
using ini_test::Save_Text;

namespace {

// Vectors of the shape the vector readers take.
struct Float2 {
    Float2(float x_, float y_) : x(x_), y(y_) {}
    float x, y;
};
struct Float3 {
    Float3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    float x, y, z;
};

// Returns the raw stored text of an entry, or nullptr when the entry is missing, without any of
// the typed readers' parsing or defaults.
const char* Value(const INIClass& ini, const char* section, const char* entry) {
    const INIEntryClass* found = ini.Find_Entry(section, entry);
    return found != nullptr ? found->Get_Value() : nullptr;
}

TEST(IniValuesTest, IntegersInThreeStyles) {
    INIClass ini;
    // Style 0 writes plain decimal, style 1 hex with a trailing h, and style 2 hex with a leading
    // $; all three must read back as 255.
    const std::pair<int32_t, const char*> styles[] = {{0, "255"}, {1, "FFh"}, {2, "$FF"}};
    for (const auto& [style, text] : styles) {
        ini.Put_Int("S", "n", 255, style);
        EXPECT_STREQ(Value(ini, "S", "n"), text);
        EXPECT_EQ(ini.Get_Int("S", "n", 0), 255);
    }
    // "10h" is hex, so 16; leading blanks are skipped and parsing stops at the first non-digit ("
    // 42xyz" gives 42); plain text with no digits gives 0, but a hex-marked text that fails
    // ("$zz", "xh") gives the default 99.
    const std::pair<const char*, int32_t> reads[] = {
        {"10h", 16}, {"-7", -7}, {"  42xyz", 42}, {"abc", 0}, {"$zz", 99}, {"xh", 99}, {"$-1", -1},
    };
    for (const auto& [text, expected] : reads) {
        ini.Put_String("S", "n", text);
        EXPECT_EQ(ini.Get_Int("S", "n", 99), expected) << text;
    }
    EXPECT_EQ(ini.Get_Int("S", "missing", 5), 5);
    // A null section is treated like a missing entry and gives the default.
    EXPECT_EQ(ini.Get_Int(nullptr, "n", 5), 5);
    // Put_Hex writes upper-case digits with no h or $ marker, and Get_Hex falls back to its
    // default when the text is not hex.
    ini.Put_Hex("S", "h", 0xBEEF);
    EXPECT_STREQ(Value(ini, "S", "h"), "BEEF");
    EXPECT_EQ(ini.Get_Hex("S", "h", 0), 0xBEEF);
    ini.Put_String("S", "h", "nothex");
    EXPECT_EQ(ini.Get_Hex("S", "h", 3), 3);
    // A negative value in style 1 is written as its 32-bit pattern, so -1 becomes FFFFFFFFh.
    ini.Put_Int("S", "neg", -1, 1);
    EXPECT_STREQ(Value(ini, "S", "neg"), "FFFFFFFFh");
}

TEST(IniValuesTest, Booleans) {
    INIClass ini;
    // Recognised words are matched without regard to case; "maybe" matches neither list.
    const std::pair<const char*, int> cases[] = {
        {"yes", 1}, {"Yes", 1},   {"TRUE", 1}, {"1", 1},
        {"no", 0},  {"False", 0}, {"0", 0},    {"maybe", -1},
    };
    for (const auto& [text, expected] : cases) {
        ini.Put_String("S", "b", text);
        // For unrecognised text the default must come back unchanged, whichever way it points.
        if (expected < 0) {
            EXPECT_TRUE(ini.Get_Bool("S", "b", true)) << text;
            EXPECT_FALSE(ini.Get_Bool("S", "b", false)) << text;
        } else {
            // The default passed is the opposite of the expected result, so falling back to it
            // would fail the check.
            EXPECT_EQ(ini.Get_Bool("S", "b", expected == 0), expected == 1) << text;
        }
    }
    // Put_Bool writes the words "yes" and "no", not 1 and 0.
    ini.Put_Bool("S", "b", true);
    EXPECT_STREQ(Value(ini, "S", "b"), "yes");
    ini.Put_Bool("S", "b", false);
    EXPECT_STREQ(Value(ini, "S", "b"), "no");
}

TEST(IniValuesTest, RealsInTheCLocale) {
    INIClass ini;
    // Put_Float writes six decimals, as "%f" does.
    ini.Put_Float("S", "f", 1.5f);
    EXPECT_STREQ(Value(ini, "S", "f"), "1.500000");
    // A trailing % divides by 100: 12.5% reads as 0.125 and 50% as 0.5.
    ini.Put_String("S", "f", "12.5%");
    EXPECT_FLOAT_EQ(ini.Get_Float("S", "f", 0.0f), 0.125f);
    ini.Put_String("S", "f", "50%");
    EXPECT_FLOAT_EQ(ini.Get_Float("S", "f", 0.0f), 0.5f);
    ini.Put_String("S", "f", "abc");
    EXPECT_FLOAT_EQ(ini.Get_Float("S", "f", 7.0f), 7.0f);
    // Surrounding blanks and an exponent are accepted: -2.25e1 is -22.5.
    ini.Put_String("S", "f", " -2.25e1 ");
    EXPECT_FLOAT_EQ(ini.Get_Float("S", "f", 0.0f), -22.5f);
    ini.Put_Double("S", "d", 0.1);
    EXPECT_STREQ(Value(ini, "S", "d"), "0.100000");
    EXPECT_NEAR(ini.Get_Double("S", "d", 0.0), 0.1, 1e-6);
    ini.Put_Float("S", "big", 1e20f);
    EXPECT_FLOAT_EQ(ini.Get_Float("S", "big", 0.0f), 1e20f);
}

// Numbers out of range read as the C library's "%f" and "%lf" read them, in every reader.
TEST(IniValuesTest, RealsOutOfRangeReadAsTheCLibraryReadsThem) {
    // Texts that overflow, underflow to zero or to a subnormal, sit at the edge of float range, or
    // carry a sign or leading blank.
    const char* const texts[] = {"1e40",  "-1e40",  "1e400",         "-1e400",
                                 "1e-50", "-1e-50", "1e-400",        "-1e-400",
                                 "1e-40", "4e-45",  "3.4028236e38",  "-3.5e38",
                                 "2e308", " +1e40", "1e99999999999", "0.0000001e-320"};
    // Bits are compared rather than values, so a negative zero such as "-1e-400" must keep its
    // sign and a subnormal must match exactly.
    const auto same_bits = [](auto a, auto b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    INIClass ini;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        float c_float = 0.0f;
        double c_double = 0.0;
        // The reference results come from sscanf with "%f" and "%lf" on the same text.
        ASSERT_EQ(std::sscanf(text, "%f", &c_float), 1);
        ASSERT_EQ(std::sscanf(text, "%lf", &c_double), 1);
        ini.Put_String("S", "n", text);
        EXPECT_TRUE(same_bits(ini.Get_Float("S", "n", 7.0f), c_float))
            << ini.Get_Float("S", "n", 7.0f) << " " << c_float;
        EXPECT_TRUE(same_bits(ini.Get_Double("S", "n", 7.0), c_double))
            << ini.Get_Double("S", "n", 7.0) << " " << c_double;
        // The vector reader must parse each component the same way; the third component "1" shows
        // parsing carries on past an out-of-range number.
        ini.Put_String("S", "v", (std::string(text) + "," + text + ",1").c_str());
        const Float3 v = ini.Get_Vector3("S", "v", Float3(7.0f, 7.0f, 7.0f));
        EXPECT_TRUE(same_bits(v.x, c_float) && same_bits(v.y, c_float)) << v.x << " " << v.y;
        EXPECT_EQ(v.z, 1.0f);
    }
    // Spelled out: float overflow is positive infinity, double overflow of "-1e400" is negative
    // infinity.
    ini.Put_String("S", "n", "1e40");
    EXPECT_EQ(ini.Get_Float("S", "n", 0.0f), std::numeric_limits<float>::infinity());
    ini.Put_String("S", "n", "-1e400");
    EXPECT_EQ(ini.Get_Double("S", "n", 0.0), -std::numeric_limits<double>::infinity());
    // With a % suffix an infinite value stays infinite after the division by 100.
    ini.Put_String("S", "n", "1e40%");
    EXPECT_EQ(ini.Get_Float("S", "n", 0.0f), std::numeric_limits<float>::infinity());
}

TEST(IniValuesTest, Shapes) {
    INIClass ini;
    const INIClass::RectType rect{1, 2, 3, 4};
    EXPECT_EQ(ini.Get_Rect("S", "r", rect).X, 0); // missing: the default text "0,0,0,0"
    // Only two numbers are given, so X and Y come from the text and Width and Height keep the
    // default's 3 and 4.
    ini.Put_String("S", "r", "5,6");
    const auto partial = ini.Get_Rect("S", "r", rect);
    EXPECT_EQ(partial.X, 5);
    EXPECT_EQ(partial.Y, 6);
    EXPECT_EQ(partial.Width, 3);
    EXPECT_EQ(partial.Height, 4);
    // Rectangles are written as four comma-separated integers.
    ini.Put_Rect("S", "r", INIClass::RectType{-1, 20, 300, 4000});
    EXPECT_STREQ(Value(ini, "S", "r"), "-1,20,300,4000");
    EXPECT_EQ(ini.Get_Rect("S", "r", rect).Height, 4000);

    const INIClass::PointType point{7, 8};
    EXPECT_EQ(ini.Get_Point("S", "p", point).X, 7);
    ini.Put_Point("S", "p", INIClass::PointType{9, -9});
    EXPECT_STREQ(Value(ini, "S", "p"), "9,-9");
    EXPECT_EQ(ini.Get_Point("S", "p", point).Y, -9);
    // Triples are written as three comma-separated integers.
    ini.Put_Int_Triple("S", "t", INIClass::TripleType{1, 2, 3});
    EXPECT_STREQ(Value(ini, "S", "t"), "1,2,3");
    EXPECT_EQ(ini.Get_Int_Triple("S", "t", INIClass::TripleType{0, 0, 0}).C, 3);

    const Float3 fallback(9.0f, 9.0f, 9.0f);
    // A partial vector fills x and y from the text and keeps z from the fallback, 9.
    ini.Put_String("S", "v", "1.5,2");
    const Float3 v = ini.Get_Vector3("S", "v", fallback);
    EXPECT_FLOAT_EQ(v.x, 1.5f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    EXPECT_FLOAT_EQ(v.z, 9.0f);
    // Unlike Get_Rect, a missing vector entry gives back the whole fallback.
    EXPECT_FLOAT_EQ(ini.Get_Vector3("S", "missing", fallback).x, 9.0f);
    ini.Put_Vector3("S", "v", Float3(0.5f, -1.0f, 2.0f));
    EXPECT_STREQ(Value(ini, "S", "v"), "0.500000,-1.000000,2.000000");
    // The two-component reader takes the first two numbers of a three-number text.
    const Float2 v2 = ini.Get_Vector2("S", "v", Float2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(v2.y, -1.0f);
    // Over-long texts are cut before parsing, never read past.
    ini.Put_String("S", "long", (std::string(200, '1') + ",2").c_str());
    ini.Get_Rect("S", "long", rect);
}

TEST(IniValuesTest, ChoicesFlagsAndLists) {
    INIClass ini;
    // The name table ends with a null pointer.
    const char* names[] = {"Red", "Green", "Blue", nullptr};
    ini.Put_String("S", "c", "blue");
    // Names match without regard to case: "blue" is index 2.
    EXPECT_EQ(ini.Get_Name_Index("S", "c", -1, names), 2);
    ini.Put_String("S", "c", "purple");
    EXPECT_EQ(ini.Get_Name_Index("S", "c", -1, names), -1);
    // With a null section the result is 0, not the default -1.
    EXPECT_EQ(ini.Get_Name_Index(nullptr, "c", -1, names), 0);
    EXPECT_EQ(ini.Get_Name_Index("S", "missing", -1, names), -1);

    // Both | and + separate flag names; Red, Blue and Green are bits 0, 2 and 1, so 1 + 4 + 2 = 7.
    ini.Put_String("S", "f", "Red|blue+GREEN");
    EXPECT_EQ(ini.Get_Flags("S", "f", -1, names), 7);
    // Blanks around the separator keep the names from matching, so no bit is set and the result is
    // 0 rather than the default.
    ini.Put_String("S", "f", "Red | Blue");
    EXPECT_EQ(ini.Get_Flags("S", "f", -1, names), 0);
    EXPECT_EQ(ini.Get_Flags("S", "missing", -1, names), -1);

    // Numbers are separated by blanks, and a run of blanks counts as one separator.
    ini.Put_String("S", "l", "1 2  3");
    // The result is an array made with new[], ended by the value passed as the terminator; the
    // caller frees it with delete[].
    int32_t* list = ini.Get_Int_List("S", "l", -1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::vector<int32_t>(list, list + 4), (std::vector<int32_t>{1, 2, 3, -1}));
    delete[] list;
    // A missing entry still gives an array, holding only the terminator.
    list = ini.Get_Int_List("S", "missing", -1);
    EXPECT_EQ(list[0], -1);
    delete[] list;
}

TEST(IniValuesTest, Texts) {
    INIClass ini;
    ini.Put_String("S", "t", "  padded value  ");
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // The return value is the length after trimming, 5.
    EXPECT_EQ(ini.Get_String("S", "t", "d", buffer, 8), 5);
    EXPECT_STREQ(buffer, "padde"); // cut to 7 characters, then trimmed
    // The default text is trimmed too: " dflt " gives 4 characters.
    EXPECT_EQ(ini.Get_String("S", "missing", " dflt ", buffer, 8), 4);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(ini.Get_String("S", "missing", nullptr, buffer, 8), 0);
    EXPECT_STREQ(buffer, "");
    std::strcpy(buffer, "keep");
    // A one-byte buffer has no room for any text, so 0 comes back and the buffer is left as it
    // was.
    EXPECT_EQ(ini.Get_String("S", "t", "d", buffer, 1), 0);
    EXPECT_STREQ(buffer, "keep");

    // This overload returns the stored text untrimmed.
    EXPECT_STREQ(ini.Get_String("S", "t", "d").Peek_Buffer(), "  padded value  ");
    EXPECT_STREQ(ini.Get_String("S", "missing", "d").Peek_Buffer(), "d");
    // A null section gives an empty string, not the default.
    EXPECT_STREQ(ini.Get_String(nullptr, "t", "d").Peek_Buffer(), "");
    // The copy is made with new[] and freed by the caller; a null default gives nullptr.
    char* copy = ini.Get_String_Copy("S", "missing", "dflt");
    EXPECT_STREQ(copy, "dflt");
    delete[] copy;
    EXPECT_EQ(ini.Get_String_Copy("S", "missing", nullptr), nullptr);
}

TEST(IniValuesTest, TextLinesCutAtWhiteSpace) {
    std::string text;
    // Words are added until the text reaches 200 characters; the trailing blank is then dropped so
    // the joined text can match it exactly.
    for (int i = 0; text.size() < 200; ++i) {
        text += "word" + std::to_string(i) + " ";
    }
    text.pop_back();
    INIClass ini;
    // The text is cut at blanks into entries of at most 74 characters each.
    EXPECT_TRUE(ini.Put_Text_Lines("Text", text.c_str()));
    ASSERT_GE(ini.Entry_Count("Text"), 3);
    for (INIEntryClass* e = ini.Find_Section("Text")->First_Entry(); e; e = e->Next_Entry()) {
        EXPECT_LE(std::strlen(e->Get_Value()), 74u);
    }
    char joined[512];
    // The count returned equals the original length, so the blanks removed at each cut are put
    // back when the entries are joined.
    EXPECT_EQ(ini.Get_Text_Lines("Text", joined, sizeof joined), static_cast<int32_t>(text.size()));
    EXPECT_EQ(std::string(joined), text);
    char small[10];
    // A 10-byte buffer holds 9 characters plus the terminator.
    EXPECT_EQ(ini.Get_Text_Lines("Text", small, sizeof small), 9);

    // A run of 75 characters without white space cannot be stored; the loss is reported.
    EXPECT_FALSE(ini.Put_Text_Lines("Text", std::string(80, 'x').c_str()));
    // A failed store leaves no section behind, not a partial one.
    EXPECT_EQ(ini.Find_Section("Text"), nullptr);
    // A null section is refused.
    EXPECT_FALSE(ini.Put_Text_Lines(nullptr, "x"));
}

TEST(IniValuesTest, EncodedBlockOf100BytesMakesTwoLines) {
    unsigned char data[100];
    for (int i = 0; i < 100; ++i) {
        // The byte pattern is i * 29 + 3, wrapped to 8 bits.
        data[i] = static_cast<unsigned char>(i * 29 + 3);
    }
    INIClass ini;
    ASSERT_TRUE(ini.Put_Encoded_Block("Blob", data, 100));
    EXPECT_EQ(ini.Entry_Count("Blob"), 2);
    // 100 bytes encode to ceil(100 / 3) * 4 = 136 characters, stored as a line of 70 and a line of
    // 66.
    EXPECT_EQ(std::strlen(Value(ini, "Blob", "1")), 70u);
    EXPECT_EQ(std::strlen(Value(ini, "Blob", "2")), 66u);
    unsigned char back[128] = {};
    EXPECT_EQ(ini.Get_Encoded_Block("Blob", back, sizeof back), 100);
    EXPECT_EQ(std::memcmp(back, data, 100), 0);
    unsigned char part[60];
    // A buffer smaller than the block gets only its first 60 bytes.
    EXPECT_EQ(ini.Get_Encoded_Block("Blob", part, 60), 60);
    EXPECT_EQ(std::memcmp(part, data, 60), 0);
    // An empty block is refused, and a zero-size buffer or null section reads nothing.
    EXPECT_FALSE(ini.Put_Encoded_Block("Blob", data, 0));
    EXPECT_EQ(ini.Get_Encoded_Block("Blob", back, 0), 0);
    EXPECT_EQ(ini.Get_Encoded_Block(nullptr, back, 10), 0);

    // Saved layout of a block is byte-exact.
    INIClass small;
    small.Put_Encoded_Block("B", "abcd", 4);
    // Entries are numbered from 1, lines end in CR LF and a blank line follows the section; the
    // block text keeps its = padding.
    EXPECT_EQ(Save_Text(small), "[B]\r\n1=YWJjZA==\r\n\r\n");
}

TEST(IniValuesTest, EncodedValues) {
    INIClass ini;
    const unsigned char one = 0xA5;
    ASSERT_TRUE(ini.Put_Encoded_Value("S", "v", &one, 1));
    // One byte becomes the two characters "pQ"; unlike the block text, no = padding is written.
    EXPECT_STREQ(Value(ini, "S", "v"), "pQ");
    unsigned char back[8] = {};
    EXPECT_EQ(ini.Get_Encoded_Value("S", "v", back, 1), 1);
    EXPECT_EQ(back[0], 0xA5);
    EXPECT_EQ(ini.Get_Encoded_Value("S", "missing", back, 8), 0);
    // Characters outside the encoding alphabet decode to nothing.
    ini.Put_String("S", "bad", "!!@@##$$");
    EXPECT_EQ(ini.Get_Encoded_Value("S", "bad", back, 8), 0);
    // A null data pointer or a zero size is refused.
    EXPECT_FALSE(ini.Put_Encoded_Value("S", "v", nullptr, 1));
    EXPECT_FALSE(ini.Put_Encoded_Value("S", "v", &one, 0));
}

TEST(IniValuesTest, WideStrings) {
    INIClass ini;
    const char16_t text[] = u"Wide \u00e9\u4e2d text";
    ASSERT_TRUE(ini.Put_Wide_String("S", "w", text));
    UnicodeStringClass result;
    ini.Get_Wide_String(result, "S", "w", u"default");
    EXPECT_EQ(std::u16string(result.Peek_Buffer()), text);
    // Storing an empty wide string removes the entry, so later reads fall back to the default.
    EXPECT_TRUE(ini.Put_Wide_String("S", "w", u""));
    EXPECT_EQ(ini.Find_Entry("S", "w"), nullptr);
    ini.Get_Wide_String(result, "S", "w", u"default");
    EXPECT_EQ(std::u16string(result.Peek_Buffer()), u"default");
    // A null entry name is refused.
    EXPECT_FALSE(ini.Put_Wide_String("S", nullptr, text));
    // Decoded text without a terminator still ends inside the area.
    ini.Put_String("S", "raw", std::string(1200, 'Q').c_str());
    ini.Get_Wide_String(result, "S", "raw", nullptr);
    // Decoding 1200 raw characters must stay within the result's 1024-character limit.
    EXPECT_LE(std::u16string(result.Peek_Buffer()).size(), 1024u);
}

TEST(IniValuesTest, KeysRoundTrip) {
    // Exponent and modulus are given as DER INTEGERs (tag 0x02, then a length byte); the modulus's
    // leading zero byte keeps its high bit from reading as a sign.
    const uint8_t exponent_der[] = {0x02, 0x03, 0x01, 0x00, 0x01};
    const uint8_t modulus_der[] = {0x02, 0x05, 0x00, 0xC3, 0x4F, 0x21, 0x9B};
    const PublicKeyClass key(exponent_der, modulus_der);
    INIClass ini;
    // Put_Key writes both a PublicKey and a PrivateKey section.
    ASSERT_TRUE(ini.Put_Key(key));
    EXPECT_NE(ini.Find_Section("PublicKey"), nullptr);
    EXPECT_NE(ini.Find_Section("PrivateKey"), nullptr);
    // Reading back the private side must give the same modulus and exponent bytes as the key
    // written.
    const PublicKeyClass back = ini.Get_Key(false);
    uint8_t a[PublicKeyClass::MAX_DER_SIZE];
    uint8_t b[PublicKeyClass::MAX_DER_SIZE];
    const int n = key.Export_Modulus(a);
    ASSERT_EQ(back.Export_Modulus(b), n);
    EXPECT_EQ(std::memcmp(a, b, static_cast<size_t>(n)), 0);
    const int e = key.Export_Exponent(a);
    ASSERT_EQ(back.Export_Exponent(b), e);
    EXPECT_EQ(std::memcmp(a, b, static_cast<size_t>(e)), 0);
    // The public side's exported exponent must equal the 5 DER bytes it was built from.
    const PublicKeyClass public_key = ini.Get_Key(true);
    EXPECT_EQ(public_key.Export_Exponent(b), 5);
    EXPECT_EQ(std::memcmp(b, exponent_der, 5), 0);
}

} // namespace
