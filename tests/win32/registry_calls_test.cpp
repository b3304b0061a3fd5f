// The registry calls: result codes, sizes, enumeration order and the ANSI/wide conversions.
#include "win32/registry/registry.h"
#include "win32/registry/registry_store.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture: each test gets a registry kept in a file named registry.reg inside its own temporary
// directory, and every handle opened through Create or Open is recorded in opened_ so TearDown can
// close it.
class RegistryCalls : public ::testing::Test {
protected:
    void SetUp() override {
        // The store takes its file location from VNCONFIG_REGISTRY (overwrite flag 1), so the
        // variable is set before Registry_Store_Reset; the reset then makes the store start from
        // that file rather than from state left over by an earlier test.
        setenv("VNCONFIG_REGISTRY", dir_.File("registry.reg").c_str(), 1);
        win32::Registry_Store_Reset();
    }
    // Closes every recorded handle, including those a test already closed itself or whose key was
    // deleted; the RegCloseKey results are ignored, so those second closes don't fail the test.
    void TearDown() override {
        for (HKEY key : opened_) {
            RegCloseKey(key);
        }
        win32::Registry_Store_Reset();
    }

    // Creates the key under HKEY_LOCAL_MACHINE, or opens it if it exists; a failure is only an
    // EXPECT so the test goes on, and the handle is pushed to opened_ whatever the result.
    HKEY Create(const char* path, REGSAM sam = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  sam, nullptr, &key, nullptr));
        opened_.push_back(key);
        return key;
    }
    HKEY Open(const char* path, REGSAM sam = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, sam, &key));
        opened_.push_back(key);
        return key;
    }
    // The size passed is strlen + 1, so the stored REG_SZ includes its terminator: "abc" is stored
    // as 4 bytes, which the size queries in ResultCodes rely on.
    static LONG Set_Text(HKEY key, const char* name, const char* text) {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>(std::strlen(text) + 1));
    }
    // Always passes exactly 4 bytes, the DWORD as laid out in memory; ResultCodes then reads the 7
    // back from the first byte.
    static LONG Set_Dword(HKEY key, const char* name, DWORD value) {
        return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    }
    // Walks indices upward and stops on any non-zero result, not only ERROR_NO_MORE_ITEMS; the
    // name is built from the returned length (characters without the terminator) rather than from
    // the first NUL.
    static std::vector<std::string> Value_Names(HKEY key) {
        std::vector<std::string> names;
        for (DWORD index = 0;; ++index) {
            char name[256];
            // Reset on every pass because the call overwrites length with the length of the name
            // it returned.
            DWORD length = sizeof(name);
            if (RegEnumValueA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != 0) {
                return names;
            }
            names.emplace_back(name, length);
        }
    }
    // Same stop rule as Value_Names, but RegEnumKeyA returns no length, so each name is taken up
    // to its first NUL.
    static std::vector<std::string> Sub_Key_Names(HKEY key) {
        std::vector<std::string> names;
        char name[256];
        for (DWORD index = 0; RegEnumKeyA(key, index, name, sizeof(name)) == 0; ++index) {
            names.emplace_back(name);
        }
        return names;
    }

    vn::test::TempDir dir_;
    std::vector<HKEY> opened_;
};

// Setup for the table: key Software\Codes holds the values sz ("abc"), dw (7) and bin (3 bytes),
// in that order, plus one sub-key Sub; there is also a read-only handle, a handle that is already
// closed and a handle whose key has been deleted.
TEST_F(RegistryCalls, ResultCodes) {
    HKEY key = Create("Software\\Codes");
    ASSERT_EQ(0, Set_Text(key, "sz", "abc"));
    ASSERT_EQ(0, Set_Dword(key, "dw", 7));
    const BYTE bytes[3] = {1, 2, 3};
    ASSERT_EQ(0, RegSetValueExA(key, "bin", 0, REG_BINARY, bytes, 3));
    Create("Software\\Codes\\Sub");
    // With KEY_READ, queries succeed but writes return ERROR_ACCESS_DENIED.
    HKEY read_only = Open("Software\\Codes", KEY_READ);
    // Closed at once so the cases can use a handle that is no longer valid; it stays in opened_,
    // so TearDown closes it again.
    HKEY closed = Open("Software\\Codes");
    ASSERT_EQ(0, RegCloseKey(closed));
    // The handle is kept while its key is deleted, so calls through it return ERROR_KEY_DELETED
    // rather than ERROR_INVALID_HANDLE.
    HKEY doomed = Create("Software\\Doomed");
    ASSERT_EQ(0, RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Doomed"));

    struct Case {
        const char* what;
        std::function<LONG()> call;
        LONG expected;
    };
    DWORD type = 0;
    DWORD size = 0;
    BYTE buffer[16] = {};
    char name[64];
    HKEY result = nullptr;
    // Sets size to the given capacity and fills buffer with 0xEE before each call, so a case can
    // see whether anything was written; with_data false passes a null data pointer to ask only for
    // the size and type.
    const auto query = [&](HKEY handle, const char* value, DWORD capacity, bool with_data) {
        size = capacity;
        std::memset(buffer, 0xEE, sizeof(buffer));
        return RegQueryValueExA(handle, value, nullptr, &type, with_data ? buffer : nullptr, &size);
    };
    // Each case that would change the stored keys or values is expected to fail, so the cases can
    // share one key and run in array order; the final sub-key check confirms that the refused
    // deletion left things as they were.
    const Case cases[] = {
        {"open a missing key",
         [&] { return RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\None", 0, KEY_READ, &result); },
         ERROR_FILE_NOT_FOUND},
        {"open with an empty component",
         [&] {
             // The doubled backslash makes an empty path component, which is refused even though
             // Software\Codes exists.
             return RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\\\Codes", 0, KEY_READ, &result);
         },
         ERROR_INVALID_PARAMETER},
        {"create with a '..' component",
         [&] {
             return RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\..\\X", 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &result, nullptr);
         },
         ERROR_INVALID_PARAMETER},
        {"create with a '.' component",
         [&] {
             return RegCreateKeyExA(HKEY_LOCAL_MACHINE, ".\\X", 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, &result, nullptr);
         },
         ERROR_INVALID_PARAMETER},
        {"create with a trailing backslash",
         [&] {
             return RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\X\\", 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &result, nullptr);
         },
         ERROR_INVALID_PARAMETER},
        {"query a missing value", [&] { return query(key, "none", 16, true); },
         ERROR_FILE_NOT_FOUND},
        {"query the size only",
         [&] {
             // With no data pointer and a capacity of 0, the call still succeeds and reports the
             // needed size: 3 characters plus the terminator, 4.
             const LONG code = query(key, "sz", 0, false);
             EXPECT_EQ(4u, size);
             EXPECT_EQ(REG_SZ, type);
             return code;
         },
         ERROR_SUCCESS},
        {"query into a short buffer",
         [&] {
             // A capacity of 3 is one byte short of 4: the call reports the needed size but writes
             // nothing, so the first byte is still the 0xEE fill.
             const LONG code = query(key, "sz", 3, true);
             EXPECT_EQ(4u, size);
             EXPECT_EQ(0xEE, buffer[0]);
             return code;
         },
         ERROR_MORE_DATA},
        {"query into an exact buffer",
         [&] {
             // A capacity that exactly matches the data succeeds, and the terminator is copied
             // with the text.
             const LONG code = query(key, "sz", 4, true);
             EXPECT_EQ(4u, size);
             EXPECT_EQ(0, std::memcmp(buffer, "abc", 4));
             return code;
         },
         ERROR_SUCCESS},
        {"query a DWORD",
         [&] {
             // Value names match regardless of case, so "DW" finds the value stored as "dw"; the
             // first byte of the result holds the 7.
             const LONG code = query(key, "DW", 16, true);
             EXPECT_EQ(4u, size);
             EXPECT_EQ(REG_DWORD, type);
             EXPECT_EQ(7, buffer[0]);
             return code;
         },
         ERROR_SUCCESS},
        {"query data without a size",
         [&] { return RegQueryValueExA(key, "sz", nullptr, &type, buffer, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"set through a read-only handle", [&] { return Set_Dword(read_only, "x", 1); },
         ERROR_ACCESS_DENIED},
        {"query through a read-only handle", [&] { return query(read_only, "dw", 16, true); },
         ERROR_SUCCESS},
        {"query through a closed handle", [&] { return query(closed, "dw", 16, true); },
         ERROR_INVALID_HANDLE},
        {"query through a null handle", [&] { return query(nullptr, "dw", 16, true); },
         ERROR_INVALID_HANDLE},
        {"query through a made-up handle",
         [&] { return query(reinterpret_cast<HKEY>(uintptr_t{0x1234567}), "dw", 16, true); },
         ERROR_INVALID_HANDLE},
        {"close a closed handle", [&] { return RegCloseKey(closed); }, ERROR_INVALID_HANDLE},
        {"set through a closed handle", [&] { return Set_Dword(closed, "x", 1); },
         ERROR_INVALID_HANDLE},
        {"query through a handle whose key was deleted",
         [&] { return query(doomed, "x", 16, true); }, ERROR_KEY_DELETED},
        {"enumerate values past the end",
         [&] {
             // Only three values exist (indices 0 to 2), so index 3 is past the end.
             DWORD length = sizeof(name);
             return RegEnumValueA(key, 3, name, &length, nullptr, nullptr, nullptr, nullptr);
         },
         ERROR_NO_MORE_ITEMS},
        {"enumerate a value into a short name buffer",
         [&] {
             DWORD length = 2; // "sz" needs 3 with its terminator
             return RegEnumValueA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
         },
         ERROR_MORE_DATA},
        {"enumerate a value into a short data buffer",
         [&] {
             // Values enumerate in insertion order, so index 2 is "bin"; its 3 bytes don't fit in
             // 2, so the call sets size to the 3 needed.
             DWORD length = sizeof(name);
             size = 2;
             const LONG code = RegEnumValueA(key, 2, name, &length, nullptr, &type, buffer, &size);
             EXPECT_EQ(3u, size);
             return code;
         },
         ERROR_MORE_DATA},
        {"enumerate a value",
         [&] {
             // The returned length counts only the name's characters, 3 for "bin", without its
             // terminator.
             DWORD length = sizeof(name);
             size = sizeof(buffer);
             const LONG code = RegEnumValueA(key, 2, name, &length, nullptr, &type, buffer, &size);
             EXPECT_STREQ("bin", name);
             EXPECT_EQ(3u, length);
             EXPECT_EQ(REG_BINARY, type);
             EXPECT_EQ(3u, size);
             return code;
         },
         ERROR_SUCCESS},
        {"enumerate sub-keys past the end", [&] { return RegEnumKeyA(key, 1, name, sizeof(name)); },
         ERROR_NO_MORE_ITEMS},
        {"enumerate a sub-key into a short buffer", [&] { return RegEnumKeyA(key, 0, name, 3); },
         ERROR_MORE_DATA},
        {"delete a key that has sub-keys",
         [&] { return RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Codes"); }, ERROR_ACCESS_DENIED},
        {"delete a missing key", [&] { return RegDeleteKeyA(key, "None"); }, ERROR_FILE_NOT_FOUND},
        {"delete a missing value", [&] { return RegDeleteValueA(key, "none"); },
         ERROR_FILE_NOT_FOUND},
        {"delete HKEY_LOCAL_MACHINE", [&] { return RegDeleteKeyA(HKEY_LOCAL_MACHINE, ""); },
         ERROR_ACCESS_DENIED},
    };
    // SCOPED_TRACE labels every failure with the case's text, including failures of the EXPECTs
    // inside a case's lambda.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(test.expected, test.call());
    }
    // The refused deletion changed nothing.
    EXPECT_EQ((std::vector<std::string>{"Sub"}), Sub_Key_Names(key));
}

// The disposition out-parameter tells a new key from an existing one; paths match regardless of
// case, and any missing intermediate keys are created along the way.
TEST_F(RegistryCalls, CreateReportsWhetherTheKeyIsNew) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(0, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\A\\B\\C", 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, &disposition));
    opened_.push_back(key);
    EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
    // The same path in another case opens the key made above. key is overwritten here, so each
    // handle is pushed to opened_ before it is replaced.
    ASSERT_EQ(0, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\a\\b\\c", 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, &disposition));
    opened_.push_back(key);
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
    // Intermediate keys exist, with the case they were created with.
    HKEY a = Open("software\\A");
    EXPECT_EQ((std::vector<std::string>{"B"}), Sub_Key_Names(a));
    // A relative create through an open key.
    ASSERT_EQ(0,
              RegCreateKeyExA(a, "D", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition));
    // The relative path "D" is resolved against the handle a, not against HKEY_LOCAL_MACHINE.
    opened_.push_back(key);
    EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
    EXPECT_EQ((std::vector<std::string>{"B", "D"}), Sub_Key_Names(a));
}

// Sub-keys are listed by name with case ignored, not in the order they were created.
TEST_F(RegistryCalls, SubKeysEnumerateInCaseInsensitiveOrder) {
    for (const char* name : {"beta", "Zeta", "_under", "Alpha", "gamma", "alpha2", "\xC9t\xE9"}) {
        Create((std::string("Software\\Order\\") + name).c_str());
    }
    HKEY key = Open("Software\\Order");
    // '_' sorts after 'Z' once names are upper-cased; "Été" (Windows-1252) after ASCII.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "alpha2", "beta", "gamma", "Zeta", "_under",
                                        "\xC9t\xE9"}),
              Sub_Key_Names(key));
    DWORD sub_keys = 0;
    // Starts at 9 so that the expected 0 proves RegQueryInfoKeyA wrote the count.
    DWORD values = 9;
    DWORD longest = 0;
    ASSERT_EQ(0, RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &sub_keys, &longest, nullptr,
                                  &values, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(7u, sub_keys);
    EXPECT_EQ(0u, values);
    // "alpha2" is the longest of the seven names at 6 characters; the length leaves out the
    // terminator.
    EXPECT_EQ(6u, longest);
}

// Unlike sub-keys, values list in the order they were first set. Setting a name again, in any
// case, replaces its type and data but keeps its place and its first spelling.
TEST_F(RegistryCalls, ValuesKeepInsertionOrderAndOverwriteKeepsPosition) {
    HKEY key = Create("Software\\Values");
    ASSERT_EQ(0, Set_Dword(key, "zulu", 1));
    ASSERT_EQ(0, Set_Dword(key, "alpha", 2));
    ASSERT_EQ(0, Set_Text(key, "Mike", "m"));
    // "ZULU" matches "zulu", so this replaces the DWORD with REG_SZ data, while the listed name
    // stays "zulu".
    ASSERT_EQ(0, Set_Text(key, "ZULU", "changed type")); // same value, other case
    EXPECT_EQ((std::vector<std::string>{"zulu", "alpha", "Mike"}), Value_Names(key));
    DWORD type = 0;
    // Null data and size pointers ask only for the type.
    ASSERT_EQ(0, RegQueryValueExA(key, "Zulu", nullptr, &type, nullptr, nullptr));
    EXPECT_EQ(REG_SZ, type);
    // A deleted value loses its place: setting "alpha" again appends it after "Mike".
    ASSERT_EQ(0, RegDeleteValueA(key, "ALPHA"));
    ASSERT_EQ(0, Set_Dword(key, "alpha", 3));
    EXPECT_EQ((std::vector<std::string>{"zulu", "Mike", "alpha"}), Value_Names(key));

    // Data lengths count the stored UTF-16 form: "changed type" is 12 characters plus a
    // terminator, 13 units of 2 bytes, 26, longer than the 4-byte DWORDs. The longest name is
    // "alpha", at 5 characters.
    DWORD values = 0;
    DWORD longest_name = 0;
    DWORD longest_data = 0;
    ASSERT_EQ(0, RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  &values, &longest_name, &longest_data, nullptr, nullptr));
    EXPECT_EQ(3u, values);
    EXPECT_EQ(5u, longest_name);
    EXPECT_EQ(26u, longest_data); // "changed type" and its terminator as UTF-16
}

// Data is stored and returned byte for byte, with no terminator added and no size check against
// the type, both from memory and after the store is reloaded from its file.
TEST_F(RegistryCalls, DataComesBackExactlyAsStored) {
    HKEY key = Create("Software\\Exact");
    // A text without its terminator, a text with an inner NUL, 8 bytes typed REG_DWORD.
    ASSERT_EQ(0, RegSetValueExA(key, "open", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3));
    ASSERT_EQ(0, RegSetValueExA(key, "inner", 0, REG_SZ, reinterpret_cast<const BYTE*>("a\0b"), 3));
    const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(0, RegSetValueExA(key, "wide", 0, REG_DWORD, eight, 8));
    // Zero bytes from a null pointer are accepted and read back as empty data.
    ASSERT_EQ(0, RegSetValueExA(key, "empty", 0, REG_BINARY, nullptr, 0));
    // A null name sets the default value, which is read back and listed under the empty name "".
    ASSERT_EQ(0, RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("d"), 2));

    // Reads without asking for the type and returns exactly size bytes, so an inner NUL or a
    // missing terminator shows in the string.
    const auto read = [&](const char* name) {
        BYTE data[32];
        DWORD size = sizeof(data);
        EXPECT_EQ(0, RegQueryValueExA(key, name, nullptr, nullptr, data, &size)) << name;
        return std::string(reinterpret_cast<char*>(data), size);
    };
    // Pass 0 checks the live store; the reset at the end of pass 0 makes pass 1 read from the
    // file, through the same handle key.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "from the file");
        EXPECT_EQ(std::string("abc"), read("open"));
        EXPECT_EQ(std::string("a\0b", 3), read("inner"));
        // \10 is octal, so the eighth byte is 8.
        EXPECT_EQ(std::string("\1\2\3\4\5\6\7\10"), read("wide"));
        EXPECT_EQ(std::string(), read("empty"));
        EXPECT_EQ(std::string("d\0", 2), read(""));
        win32::Registry_Store_Reset();
    }
    // The insertion order also survives the reload, with the default value last because it was set
    // last.
    EXPECT_EQ((std::vector<std::string>{"open", "inner", "wide", "empty", ""}), Value_Names(key));
}

// Text moves between the ANSI and wide calls through Windows-1252, checked both in memory and
// after a reload; the file itself holds UTF-8.
TEST_F(RegistryCalls, AnsiAndWideConvertThroughTheSystemCodePage) {
    HKEY key = Create("Software\\Text");
    // 6 bytes plus the terminator: sizeof(ansi) is 7, and Set_Text stores all 7.
    const char ansi[] = "caf\xE9 \x80"; // café €
    ASSERT_EQ(0, Set_Text(key, "ansi", ansi));
    const std::u16string wide = u"na\u00EFve \u20AC \u0416"; // naïve € Ж
    // wide has 9 UTF-16 units; the size passed counts the terminator too, (9 + 1) * 2 = 20 bytes.
    ASSERT_EQ(0, RegSetValueExW(key, u"w\u00EFde", 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(wide.c_str()),
                                static_cast<DWORD>((wide.size() + 1) * 2)));

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "from the file");
        // ANSI written, wide read.
        char16_t wide_buffer[32];
        DWORD size = sizeof(wide_buffer);
        DWORD type = 0;
        // The name is matched without regard to case across the conversion; the wide size comes
        // back in bytes, so size / 2 units are compared, 6 characters plus the terminator, 7.
        ASSERT_EQ(0, RegQueryValueExW(key, u"ANSI", nullptr, &type,
                                      reinterpret_cast<BYTE*>(wide_buffer), &size));
        EXPECT_EQ(REG_SZ, type);
        EXPECT_EQ(std::u16string(u"caf\u00E9 \u20AC", 7), std::u16string(wide_buffer, size / 2));
        // ANSI written, ANSI read: the same bytes.
        char buffer[32];
        size = sizeof(buffer);
        // An ANSI read of ANSI-written text gives back the same 7 bytes, terminator included.
        ASSERT_EQ(0, RegQueryValueExA(key, "ansi", nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                                      &size));
        EXPECT_EQ(std::string(ansi, sizeof(ansi)), std::string(buffer, size));
        // Wide written (name too), ANSI read; Ж has no Windows-1252 form.
        size = 0;
        // Found through the upper-case form of the non-ASCII letter too. The size-only query
        // reports 10 bytes, 9 characters plus a terminator, half of the 20 stored UTF-16 bytes.
        ASSERT_EQ(0, RegQueryValueExA(key,
                                      "W\xCF"
                                      "DE",
                                      nullptr, &type, nullptr, &size));
        EXPECT_EQ(10u, size);
        size = sizeof(buffer);
        ASSERT_EQ(0, RegQueryValueExA(key,
                                      "w\xEF"
                                      "de",
                                      nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size));
        // The character with no Windows-1252 form comes back as '?'; the 10 bytes compared include
        // the final NUL.
        EXPECT_EQ(std::string("na\xEFve \x80 ?", 10), std::string(buffer, size));
        // Wide written, wide read: exact.
        size = sizeof(wide_buffer);
        // A wide read of wide-written text returns all 20 bytes, terminator included.
        ASSERT_EQ(0, RegQueryValueExW(key, u"w\u00EFde", nullptr, &type,
                                      reinterpret_cast<BYTE*>(wide_buffer), &size));
        EXPECT_EQ(std::u16string(wide.c_str(), wide.size() + 1),
                  std::u16string(wide_buffer, size / 2));
        win32::Registry_Store_Reset();
    }
    EXPECT_EQ((std::vector<std::string>{"ansi", "w\xEF"
                                                "de"}),
              Value_Names(key));
    // The file holds UTF-8, so people can read and edit it.
    const std::string file = vn::test::TempDir::Read(dir_.File("registry.reg"));
    // The search strings are the UTF-8 forms of the same texts; the ANSI line is matched whole
    // down to its newline, while the wide one is matched only by its start.
    EXPECT_NE(std::string::npos, file.find("\"ansi\"=\"caf\xC3\xA9 \xE2\x82\xAC\"\n")) << file;
    EXPECT_NE(std::string::npos, file.find("\"w\xC3\xAF"
                                           "de\"=\"na\xC3\xAF"
                                           "ve"))
        << file;
}

// Each of these names is refused with ERROR_INVALID_PARAMETER: a line break in a value name, a
// 256-character key name and a tab in a key name.
TEST_F(RegistryCalls, NamesThatTheFileCannotHoldAreRefused) {
    HKEY key = Create("Software\\Names");
    EXPECT_EQ(ERROR_INVALID_PARAMETER, Set_Dword(key, "two\nlines", 1));
    const std::string long_name(256, 'k');
    HKEY result = nullptr;
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyExA(key, long_name.c_str(), 0, nullptr, 0,
                                                       KEY_ALL_ACCESS, nullptr, &result, nullptr));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyExA(key, "tab\there", 0, nullptr, 0,
                                                       KEY_ALL_ACCESS, nullptr, &result, nullptr));
    // Neither refused create wrote a handle into result.
    EXPECT_EQ(nullptr, result);
    // Quotes, backslashes in value names and odd characters in key names are fine.
    EXPECT_EQ(0, Set_Dword(key, "a \"quoted\" \\ name", 1));
    EXPECT_NE(nullptr, Create("Software\\Names\\[odd] key; =\"x\""));
    // Reloading from the file means the names checked next have gone through writing and reading;
    // the handle key still works after it.
    win32::Registry_Store_Reset();
    EXPECT_EQ((std::vector<std::string>{"a \"quoted\" \\ name"}), Value_Names(key));
    EXPECT_EQ((std::vector<std::string>{"[odd] key; =\"x\""}), Sub_Key_Names(key));
}

// A key with sub-keys can't be deleted, so the leaf goes first; writes through an open handle to a
// deleted key then return ERROR_KEY_DELETED.
TEST_F(RegistryCalls, DeletingKeysLeafFirst) {
    HKEY key = Create("Software\\Tree\\Leaf");
    ASSERT_EQ(0, Set_Dword(key, "v", 1));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Tree"));
    // The path is matched regardless of case, so "LEAF" removes the key created as "Leaf".
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Tree\\LEAF"));
    EXPECT_EQ(ERROR_KEY_DELETED, Set_Dword(key, "v", 2));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Tree"));
    HKEY result = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tree", 0, KEY_READ, &result));
    // Closing a handle whose key was deleted still succeeds; TearDown closes it a second time and
    // ignores that result.
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
}

} // namespace
