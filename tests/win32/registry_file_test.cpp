// The registry file text: what the reader takes, what it calls damage, and what the writer
// produces.
#include "win32/registry.h"
#include "win32/registry_file.h"
#include "win32/registry_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using win32::registry::Format_Registry_File;
using win32::registry::Key;
using win32::registry::Parse_Registry_File;
using win32::registry::ParseError;

const std::string Header = "Windows Registry Editor Version 5.00\n\n";

std::vector<BYTE> Wide_Bytes(const std::u16string& text) {
    return win32::registry::Utf16_To_Bytes(std::u16string(text.c_str(), text.size() + 1));
}

std::string Reformat(const std::string& text) {
    Key root;
    ParseError error;
    EXPECT_TRUE(Parse_Registry_File(text, root, &error))
        << "line " << error.line << ": " << error.reason;
    return Format_Registry_File(root);
}

TEST(RegistryFile, WritesTheRegistryEditorFormat) {
    Key root;
    Key& key = root.Add_Sub_Key(u"Software").Add_Sub_Key(u"Valdrenn");
    key.Set_Value(u"", REG_SZ, Wide_Bytes(u"default"));
    key.Set_Value(u"Path", REG_SZ, Wide_Bytes(u"C:\\Games \"quoted\" caf\u00E9"));
    key.Set_Value(u"Count", REG_DWORD, {0x0B, 0, 0, 0});
    key.Set_Value(u"Blob", REG_BINARY, {0x01, 0xAB});
    key.Set_Value(u"Open", REG_SZ, {'a', 0});                   // no terminator
    key.Set_Value(u"Lines", REG_SZ, Wide_Bytes(u"a\nb"));       // a line break
    key.Set_Value(u"Big", REG_DWORD, {1, 2, 3, 4, 5, 6, 7, 8}); // not 4 bytes
    key.Set_Value(u"Qword", 11, {1, 0, 0, 0, 0, 0, 0, 0});
    key.Set_Value(u"Empty", REG_BINARY, {});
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
    EXPECT_GT(lines, 6u);
    Key again;
    ASSERT_TRUE(Parse_Registry_File(text, again));
    EXPECT_EQ(data, again.Find_Sub_Key(u"k")->Find_Value(u"DATA")->data);
}

TEST(RegistryFile, TakesWhatPeopleWriteByHand) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected; // formatted after reading
    };
    const std::string key = "[HKEY_LOCAL_MACHINE\\A]\n";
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

// Random trees written and read back give the same tree.
TEST(RegistryFile, RandomTreesSurviveTheRoundTrip) {
    std::mt19937 random(20240611);
    const std::u16string alphabet = u"aB_ .-\\\"[];=@\u00E9\u20AC\U0001F600#";
    const auto name = [&](size_t max_length, bool key_name) {
        std::u16string text;
        const size_t length = 1 + random() % max_length;
        while (text.size() < length) {
            char16_t unit = alphabet[random() % alphabet.size()];
            if (key_name && unit == u'\\') {
                continue;
            }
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
                const DWORD types[] = {REG_SZ, REG_DWORD, REG_BINARY, REG_MULTI_SZ, 0, 0x1234};
                std::vector<BYTE> data(random() % 12);
                for (BYTE& byte : data) {
                    byte = static_cast<BYTE>(random());
                }
                const DWORD type = types[random() % 6];
                if (type == REG_SZ && random() % 2 == 0) {
                    data = Wide_Bytes(name(10, false));
                }
                key->Set_Value(random() % 6 == 0 ? u"" : name(10, false), type, data);
            }
        }
        const std::string text = Format_Registry_File(root);
        Key again;
        ParseError error;
        ASSERT_TRUE(Parse_Registry_File(text, again, &error))
            << text << "\nline " << error.line << ": " << error.reason;
        ASSERT_EQ(text, Format_Registry_File(again));
    }
}

} // namespace
