// The registry file text: what the reader takes, what it calls damage, and what the writer
// produces.
#include "win32/registry/registry.h"
#include "win32/registry/registry_file.h"
#include "win32/registry/registry_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using win32::registry::Format_Registry_File;
using win32::registry::Key;
using win32::registry::Parse_Registry_File;
using win32::registry::ParseError;
using win32::registry::Value;

// Every formatted file starts with this header line and a blank line, so tests prepend it to
// hand-written input and expected output.
const std::string Header = "Windows Registry Editor Version 5.00\n\n";

// Gives the stored REG_SZ bytes with the terminator: c_str() with size() + 1 copies the trailing
// NUL as well, so "ab" becomes 3 units, 6 bytes.
std::vector<BYTE> Wide_Bytes(const std::u16string& text) {
    return win32::registry::Utf16_To_Bytes(std::u16string(text.c_str(), text.size() + 1));
}

// On a failed parse it reports the line and reason through an EXPECT, then formats whatever tree
// was built, so the cases compare the writer's form of the input.
std::string Reformat(const std::string& text) {
    Key root;
    ParseError error;
    EXPECT_TRUE(Parse_Registry_File(text, root, &error))
        << "line " << error.line << ": " << error.reason;
    return Format_Registry_File(root);
}

// In the output, keys are written in case-insensitive name order (Empty Key before Valdrenn though
// added later), and Software gets a section of its own even with no values; values keep insertion
// order, the empty name is written as @, and backslashes and quotes in quoted text are escaped.
TEST(RegistryFile, WritesTheRegistryEditorFormat) {
    Key root;
    Key& key = root.Add_Sub_Key(u"Software").Add_Sub_Key(u"Valdrenn");
    key.Set_Value(u"", REG_SZ, Wide_Bytes(u"default"));
    key.Set_Value(u"Path", REG_SZ, Wide_Bytes(u"C:\\Games \"quoted\" caf\u00E9"));
    // Exactly 4 bytes are written as dword: with eight lowercase hex digits.
    key.Set_Value(u"Count", REG_DWORD, {0x0B, 0, 0, 0});
    key.Set_Value(u"Blob", REG_BINARY, {0x01, 0xAB});
    // These two REG_SZ values can't be written as quoted text, so they come out as hex(1) bytes.
    key.Set_Value(u"Open", REG_SZ, {'a', 0});                   // no terminator
    key.Set_Value(u"Lines", REG_SZ, Wide_Bytes(u"a\nb"));       // a line break
    // A REG_DWORD that isn't 4 bytes is written as hex(4) bytes.
    key.Set_Value(u"Big", REG_DWORD, {1, 2, 3, 4, 5, 6, 7, 8}); // not 4 bytes
    // A type with no word of its own is written as hex(n), with n in lowercase hex: 11 becomes b.
    key.Set_Value(u"Qword", 11, {1, 0, 0, 0, 0, 0, 0, 0});
    key.Set_Value(u"Empty", REG_BINARY, {});
    // Software is added twice but written once: the second Add_Sub_Key on that name leads to the
    // same key.
    root.Add_Sub_Key(u"Software").Add_Sub_Key(u"Empty Key");
    EXPECT_EQ(Header + "[HKEY_LOCAL_MACHINE\\Software]\n\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Empty Key]\n\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Valdrenn]\n"
                       "@=\"default\"\n"
                       "\"Path\"=\"C:\\\\Games \\\"quoted\\\" caf\xC3\xA9\"\n"
                       "\"Count\"=dword:0000000b\n"
                       "\"Blob\"=hex:01,ab\n"
                       "\"Open\"=hex(1):61,00\n"
                       "\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\n"
                       "\"Big\"=hex(4):01,02,03,04,05,06,07,08\n"
                       "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\n"
                       "\"Empty\"=hex:\n\n",
              Format_Registry_File(root));
}

// As one line, 100 hex pairs would run to about 300 characters; the writer breaks them with
// backslash continuations so no line is longer than 80, and the wrapped list reads back to the
// same bytes.
TEST(RegistryFile, LongHexListsWrapWithContinuations) {
    Key root;
    std::vector<BYTE> data(100);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<BYTE>(i);
    }
    root.Add_Sub_Key(u"K").Set_Value(u"data", REG_BINARY, data);
    const std::string text = Format_Registry_File(root);
    size_t lines = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        EXPECT_LE(end - start, 80u);
        start = end + 1;
        ++lines;
    }
    // At three characters per byte, the value alone needs at least four lines, on top of the
    // header and key lines.
    EXPECT_GT(lines, 6u);
    Key again;
    ASSERT_TRUE(Parse_Registry_File(text, again));
    // Lookups ignore case: "k" finds K and "DATA" finds data.
    EXPECT_EQ(data, again.Find_Sub_Key(u"k")->Find_Value(u"DATA")->data);
}

TEST(RegistryFile, TakesWhatPeopleWriteByHand) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected; // formatted after reading
    };
    const std::string key = "[HKEY_LOCAL_MACHINE\\A]\n";
    // As the expected texts show, the reader pads short or upper-case dword digits, accepts HEX(7)
    // and continuations with spaces or CRLF, and merges a repeated key section in another case
    // into the first; a value set again in another case keeps its place and first name and takes
    // the later data, and hex(1) holding terminated UTF-16 text comes back as quoted text.
    const Case cases[] = {
        {"CRLF line ends",
         "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n"
         "\"v\"=dword:00000001\r\n",
         Header + key + "\"v\"=dword:00000001\n\n"},
        {"comments, blanks and spaces",
         Header + "; settings\n\n  [HKEY_LOCAL_MACHINE\\A]   \n   ; inner comment\n"
                  "\t\"v\" = \"x\" ; trailing\n\"w\"=dword:1F ;\n",
         Header + key + "\"v\"=\"x\"\n\"w\"=dword:0000001f\n\n"},
        {"hex continuations and loose spacing",
         Header + key + "\"b\"=hex:01, 02,\\\n    03,\\\r\n  0A,\n\"c\"=HEX(7):41,00,00,00\n",
         Header + key + "\"b\"=hex:01,02,03,0a\n\"c\"=hex(7):41,00,00,00\n\n"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + Header + key + "\"v\"=\"\xE2\x82\xAC\"\n",
         Header + key + "\"v\"=\"\xE2\x82\xAC\"\n\n"},
        {"the same key twice, other case",
         Header + key + "\"v\"=dword:1\n[hkey_local_machine\\a]\n\"w\"=dword:2\n\"V\"=dword:3\n",
         Header + key + "\"v\"=dword:00000003\n\"w\"=dword:00000002\n\n"},
        {"values on the root key", Header + "[HKEY_LOCAL_MACHINE]\n@=\"r\"\n",
         Header + "[HKEY_LOCAL_MACHINE]\n@=\"r\"\n\n"},
        {"no line end at the end", Header + key + "\"v\"=\"x\"", Header + key + "\"v\"=\"x\"\n\n"},
        {"text of type 1 in hex", Header + key + "\"v\"=hex(1):78,00,00,00\n",
         Header + key + "\"v\"=\"x\"\n\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(test.expected, Reformat(test.text));
    }
}

// Files saved as UTF-16 little-endian behind the FF FE mark are read too; the loop writes each
// unit low byte first, and the output is UTF-8 with the parent key's section added.
TEST(RegistryFile, TakesUtf16FromTheWindowsEditor) {
    const std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n"
                                u"[HKEY_LOCAL_MACHINE\\Software\\W]\r\n\"v\"=\"\u00E9t\u00E9\"\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    EXPECT_EQ(Header + "[HKEY_LOCAL_MACHINE\\Software]\n\n[HKEY_LOCAL_MACHINE\\Software\\W]\n"
                       "\"v\"=\"\xC3\xA9t\xC3\xA9\"\n\n",
              Reformat(bytes));
}

TEST(RegistryFile, FindsDamage) {
    struct Case {
        const char* what;
        std::string text;
        size_t line;
    };
    const std::string key = "[HKEY_LOCAL_MACHINE\\A]\n";
    const Case cases[] = {
        {"empty file", "", 1},
        {"no header", "[HKEY_LOCAL_MACHINE\\A]\n", 1},
        {"old header", "REGEDIT4\n\n" + key, 1},
        {"value before any key", Header + "\"v\"=dword:1\n", 3},
        {"cut inside a text", Header + key + "\"v\"=\"abc", 4},
        {"cut inside a name", Header + key + "\"v", 4},
        {"cut inside a key line", Header + "[HKEY_LOCAL_MA", 3},
        {"cut after a continuation", Header + key + "\"v\"=hex:01,\\\n", 4},
        {"unknown escape", Header + key + "\"v\"=\"a\\nb\"\n", 4},
        {"text after a value", Header + key + "\"v\"=\"a\" b\n", 4},
        {"text after a key line", Header + "[HKEY_LOCAL_MACHINE\\A] x\n", 3},
        {"another root", Header + "[HKEY_CURRENT_USER\\A]\n", 3},
        {"a key removal", Header + "[-HKEY_LOCAL_MACHINE\\A]\n", 3},
        {"a value removal", Header + key + "\"v\"=-\n", 4},
        {"empty path component", Header + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", 3},
        {"trailing backslash", Header + "[HKEY_LOCAL_MACHINE\\]\n", 3},
        {"dot-dot component", Header + "[HKEY_LOCAL_MACHINE\\A\\..\\B]\n", 3},
        {"dword too long", Header + key + "\"v\"=dword:123456789\n", 4},
        {"dword without digits", Header + key + "\"v\"=dword:\n", 4},
        {"three-digit hex byte", Header + key + "\"v\"=hex:123\n", 4},
        {"double comma", Header + key + "\"v\"=hex:01,,02\n", 4},
        {"bytes without commas", Header + key + "\"v\"=hex:01 02\n", 4},
        {"bad type", Header + key + "\"v\"=hex(x):01\n", 4},
        {"unknown value form", Header + key + "\"v\"=qword:1\n", 4},
        {"missing '='", Header + key + "\"v\" dword:1\n", 4},
        {"stray line", Header + key + "v=1\n", 4},
        {"NUL byte", Header + key + std::string("\"v\"=\"a\0b\"\n", 11), 4},
        {"not UTF-8", Header + key + "\"v\"=\"caf\xE9\"\n", 4},
        {"stray carriage return", Header + key + "\"v\"=\"a\rb\"\n", 4},
        {"odd UTF-16 length", "\xFF\xFE\x57", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Key root;
        ParseError error;
        EXPECT_FALSE(Parse_Registry_File(test.text, root, &error));
        EXPECT_EQ(test.line, error.line) << error.reason;
        EXPECT_FALSE(error.reason.empty());
    }
}

// A file far larger than any the program writes: 80,000 values in one key (some set again further
// down in another case) and 20,000 sub-keys in shuffled order. Reading stays linear in the size
// (see the registry benchmark); here the result is checked whole.
TEST(RegistryFile, BigKeysReadWhole) {
    constexpr size_t VALUES = 80000;
    constexpr size_t SUB_KEYS = 20000;
    std::string text = Header + "[HKEY_LOCAL_MACHINE\\Big]\n";
    for (size_t i = 0; i < VALUES; ++i) {
        // Values are named Value0 to Value79999, each with a one-digit dword that the reader pads.
        text += "\"Value" + std::to_string(i) + "\"=dword:" + std::to_string(i % 10) + "\n";
    }
    for (size_t i = 0; i < VALUES; i += 1000) { // set again: the value keeps its place and case
        text += "\"VALUE" + std::to_string(i) + "\"=\"again\"\n";
    }
    // The sub-key numbers are shuffled with a fixed seed, so every run gets the same order; even
    // numbers get a lowercase k and odd ones an upper-case K, so only a case-insensitive sort
    // gives the order checked below.
    std::vector<size_t> order(SUB_KEYS);
    for (size_t i = 0; i < SUB_KEYS; ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    for (size_t i : order) {
        text += "[HKEY_LOCAL_MACHINE\\Big\\" + std::string(i % 2 == 0 ? "k" : "K") +
                std::to_string(i) + "]\n";
    }
    // Confirms the generated input really is over 2,000,000 bytes.
    ASSERT_GT(text.size(), 2000000u);

    Key root;
    ParseError error;
    ASSERT_TRUE(Parse_Registry_File(text, root, &error))
        << "line " << error.line << ": " << error.reason;
    const Key* big = root.Find_Sub_Key(u"BIG");
    ASSERT_NE(nullptr, big);
    ASSERT_EQ(VALUES, big->Value_Count());
    size_t index = 0;
    // Values() walks in insertion order, and Value_At(index) must return that same object,
    // compared by address.
    for (const Value& value : big->Values()) {
        const std::string digits = std::to_string(index);
        ASSERT_EQ(value.name, u"Value" + std::u16string(digits.begin(), digits.end()));
        // Values 0, 1000, 2000 and so on were set again as text, so they turned REG_SZ while
        // keeping their place.
        ASSERT_EQ(value.type, index % 1000 == 0 ? REG_SZ : REG_DWORD) << index;
        ASSERT_EQ(&value, big->Value_At(index));
        ++index;
    }
    EXPECT_EQ(nullptr, big->Value_At(VALUES));
    EXPECT_EQ(REG_SZ, big->Find_Value(u"value5000")->type);
    // The name keeps its first spelling, "Value79999".
    EXPECT_EQ(u"Value79999", big->Find_Value(u"VALUE79999")->name);
    EXPECT_EQ(nullptr, big->Find_Value(u"Value80000"));

    // Sub-keys in case-insensitive order, the case kept.
    ASSERT_EQ(SUB_KEYS, big->Sub_Key_Count());
    std::vector<std::string> expected;
    for (size_t i = 0; i < SUB_KEYS; ++i) {
        expected.push_back(std::to_string(i));
    }
    // A plain string sort of the decimal numbers ("0", "1", "10", "100", ...) matches the
    // case-insensitive order of the names, since each name starts with k or K.
    std::sort(expected.begin(), expected.end());
    for (size_t i = 0; i < SUB_KEYS; ++i) {
        const std::u16string& name = big->Sub_Key_At(i)->Name();
        // Drops the leading k or K, compares the digits to the expected number, then checks that
        // letter's case against the number's parity.
        ASSERT_EQ(win32::registry::Utf16_To_Utf8(name.substr(1)), expected[i]);
        ASSERT_EQ(name[0], std::stoul(expected[i]) % 2 == 0 ? u'k' : u'K');
    }
    EXPECT_EQ(nullptr, big->Sub_Key_At(SUB_KEYS));

    // Formatting the tree and formatting it again after a reparse must give the same text.
    const std::string formatted = Format_Registry_File(root);
    EXPECT_EQ(formatted, Reformat(formatted));
}

// Values keep their first place through changes and deletions; walks by index may go either way.
TEST(RegistryFile, ValueOrderThroughChanges) {
    Key key;
    for (const char16_t* name : {u"a", u"B", u"c", u"D", u"e"}) {
        // Set_Value returns true when it changes the key.
        EXPECT_TRUE(key.Set_Value(name, REG_DWORD, {1, 0, 0, 0}));
    }
    // The same data under the name in another case changes nothing, so it returns false.
    EXPECT_FALSE(key.Set_Value(u"b", REG_DWORD, {1, 0, 0, 0})); // the same: no change
    EXPECT_TRUE(key.Set_Value(u"b", REG_DWORD, {2, 0, 0, 0}));
    // Delete_Value returns whether a value was removed, so a second delete, even in another case,
    // returns false.
    EXPECT_TRUE(key.Delete_Value(u"C"));
    EXPECT_FALSE(key.Delete_Value(u"c"));
    // Set again after its deletion, "C" goes to the end with the new spelling.
    EXPECT_TRUE(key.Set_Value(u"C", REG_SZ, {}));
    const std::vector<std::u16string> expected = {u"a", u"B", u"D", u"e", u"C"};
    ASSERT_EQ(expected.size(), key.Value_Count());
    // Indices are visited out of order, forward and backward, so Value_At must not depend on being
    // walked in sequence after a deletion.
    for (size_t index : {0, 4, 2, 3, 1, 0, 4}) {
        EXPECT_EQ(expected[index], key.Value_At(index)->name) << index;
    }
    // b kept its first place and has the data from the second set.
    EXPECT_EQ(2, key.Find_Value(u"b")->data[0]);
    // Emptying from the front, as Clear_Key_Values does.
    while (const Value* first = key.Value_At(0)) {
        EXPECT_TRUE(key.Delete_Value(first->name));
    }
    EXPECT_EQ(0u, key.Value_Count());
    EXPECT_EQ(nullptr, key.Find_Value(u"a"));
}

// Random trees written and read back give the same tree.
TEST(RegistryFile, RandomTreesSurviveTheRoundTrip) {
    // A fixed seed, so every run builds the same 50 trees.
    std::mt19937 random(20240611);
    // The alphabet holds characters the format escapes or uses in its syntax, non-ASCII letters,
    // and one character outside the BMP that takes two UTF-16 units.
    const std::u16string alphabet = u"aB_ .-\\\"[];=@\u00E9\u20AC\U0001F600#";
    // Builds names of 1 to max_length units; key names skip the backslash, which separates path
    // components, and "." or ".." get an x added because those components are refused.
    const auto name = [&](size_t max_length, bool key_name) {
        std::u16string text;
        const size_t length = 1 + random() % max_length;
        while (text.size() < length) {
            char16_t unit = alphabet[random() % alphabet.size()];
            if (key_name && unit == u'\\') {
                continue;
            }
            // A high surrogate is followed at once by the next unit in the alphabet, its low half,
            // so no pair is split; the name may then run one unit over length.
            if (unit >= 0xD800 && unit <= 0xDBFF) { // keep the pair together
                text.push_back(unit);
                unit = alphabet[alphabet.find(unit) + 1];
            }
            text.push_back(unit);
        }
        if (key_name && (text == u"." || text == u"..")) {
            text += u"x";
        }
        return text;
    };
    for (int round = 0; round < 50; ++round) {
        Key root;
        for (int k = 0; k < 10; ++k) {
            Key* key = &root;
            for (size_t depth = 1 + random() % 4; depth > 0; --depth) {
                key = &key->Add_Sub_Key(name(8, true));
            }
            for (int v = random() % 5; v > 0; --v) {
                // Types 0 and 0x1234 have no named form; about half the REG_SZ values get real
                // terminated UTF-16 text, and the rest keep random bytes.
                const DWORD types[] = {REG_SZ, REG_DWORD, REG_BINARY, REG_MULTI_SZ, 0, 0x1234};
                std::vector<BYTE> data(random() % 12);
                for (BYTE& byte : data) {
                    byte = static_cast<BYTE>(random());
                }
                const DWORD type = types[random() % 6];
                if (type == REG_SZ && random() % 2 == 0) {
                    data = Wide_Bytes(name(10, false));
                }
                // About one value in six goes under the empty name.
                key->Set_Value(random() % 6 == 0 ? u"" : name(10, false), type, data);
            }
        }
        const std::string text = Format_Registry_File(root);
        Key again;
        ParseError error;
        ASSERT_TRUE(Parse_Registry_File(text, again, &error))
            << text << "\nline " << error.line << ": " << error.reason;
        // The trees are compared through their text: formatting the reread tree must give back
        // exactly what was read.
        ASSERT_EQ(text, Format_Registry_File(again));
    }
}

} // namespace
