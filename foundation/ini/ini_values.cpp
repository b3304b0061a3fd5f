// Typed values that use the string and key types: pooled and 16-bit texts, keys.
#include "bytes/byte_order.h"
#include "foundation/crypto/public_key.h"
#include "foundation/crypto/secure_zero.h"
#include "foundation/ini/ini.h"
#include "foundation/ini/ini_decode.h"
#include "foundation/ini/ini_scan.h"
#include "foundation/streams/base64.h"
#include "foundation/streams/text_utils.h"
#include "foundation/strings/pooled_string.h"
#include "foundation/strings/unicode_string.h"
#include "win32/runtime/crt.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t WIDE_TEXT_SIZE = 1024;
constexpr int32_t WIDE_AREA_SIZE = 2048;
constexpr int32_t KEY_AREA_SIZE = 512;

} // namespace

// Returns the value, or default_value, as a pooled string. A null section or entry, or a missing
// entry with a null default, gives an empty one.
PooledStringClass INIClass::Get_String(const char* section, const char* entry,
                                       const char* default_value) const {
    if (section == nullptr || entry == nullptr) {
        return PooledStringClass();
    }
    const char* value = Value_Of(section, entry);
    const char* text = value != nullptr ? value : default_value;
    return text != nullptr ? PooledStringClass(text) : PooledStringClass();
}

// Stores 16-bit text as Base64 of its code units, each written low byte first, with the terminator
// included: "Hi" becomes 6 bytes. An empty text is stored as an empty value, and null arguments
// return false.
bool INIClass::Put_Wide_String(const char* section, const char* entry, const char16_t* text) {
    if (section == nullptr || entry == nullptr || text == nullptr) {
        return false;
    }
    const size_t length = crt::Wcslen(text);
    if (length == 0) {
        return Put_String(section, entry, "");
    }
    std::string bytes;
    bytes.reserve(2 * (length + 1));
    for (size_t i = 0; i <= length; ++i) {
        bytes.push_back(static_cast<char>(text[i] & 0xFF));
        bytes.push_back(static_cast<char>(text[i] >> 8));
    }
    // Base64 needs 4 characters for every 3 bytes, rounded up, plus one for a terminator: 6 bytes
    // need 8 + 1.
    std::string coded((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int32_t count = Encode_Base64(bytes.data(), static_cast<int32_t>(bytes.size()),
                                        coded.data(), static_cast<int32_t>(coded.size()));
    // Cuts the string to the length Encode_Base64 reports.
    coded.resize(static_cast<size_t>(count));
    return Put_String(section, entry, coded.c_str());
}

// Reverses Put_Wide_String: decodes at most 1023 characters of the value and rebuilds the 16-bit
// text in result, which is also returned. A missing or blank value assigns default_value when one
// is given; otherwise result is left as it was.
UnicodeStringClass& INIClass::Get_Wide_String(UnicodeStringClass& result, const char* section,
                                              const char* entry,
                                              const char16_t* default_value) const {
    const char* value = Value_Of(section, entry);
    char text[WIDE_TEXT_SIZE];
    std::strncpy(text, value != nullptr ? value : "", WIDE_TEXT_SIZE - 1);
    text[WIDE_TEXT_SIZE - 1] = '\0';
    Trim_Text(text);
    if (text[0] == '\0') {
        if (default_value != nullptr) {
            result = default_value;
        }
        return result;
    }
    // Zero-filled, with room kept for a terminator the text may lack.
    unsigned char area[WIDE_AREA_SIZE + 2] = {};
    const int32_t count = Decode_Into(area, WIDE_AREA_SIZE, [&](auto&& write) { write(text); });
    // Has one more slot than a full area can fill, so the text ends with zero even when 2048 bytes
    // decode with no terminator. An odd last byte is dropped by the loop.
    char16_t wide[WIDE_AREA_SIZE / 2 + 1] = {};
    for (int32_t i = 0; i + 1 < count; i += 2) {
        wide[i / 2] = static_cast<char16_t>(ByteOrder::Get_U16(area + i));
    }
    result = wide;
    return result;
}

// Reuses one buffer for both blocks, zeroing it after each so that neither the modulus nor the
// exponent stays in it afterwards. Returns true whatever the exports or writes gave.
bool INIClass::Put_Key(const PublicKeyClass& key) {
    uint8_t area[KEY_AREA_SIZE] = {};
    const int modulus = key.Export_Modulus(area);
    Put_Encoded_Block("PublicKey", area, modulus);
    Secure_Zero(area, sizeof area);
    const int exponent = key.Export_Exponent(area);
    Put_Encoded_Block("PrivateKey", area, exponent);
    Secure_Zero(area, sizeof area);
    return true;
}

// Sets the exponent first, either built from the constant below or read from the PrivateKey block,
// then the modulus from the PublicKey block. The buffer is zeroed after each import.
PublicKeyClass INIClass::Get_Key(bool public_exponent) const {
    PublicKeyClass key;
    uint8_t area[KEY_AREA_SIZE] = {};
    int32_t length = 0;
    if (public_exponent) {
        const BigNumberClass fermat(65537u);
        length = Encode_DER_Integer(fermat.Data(), area, BIG_NUMBER_WORDS);
    } else {
        length = Get_Encoded_Block("PrivateKey", area, KEY_AREA_SIZE);
    }
    key.Import_Exponent(area, static_cast<size_t>(length));
    Secure_Zero(area, sizeof area);
    length = Get_Encoded_Block("PublicKey", area, KEY_AREA_SIZE);
    key.Import_Modulus(area, static_cast<size_t>(length));
    Secure_Zero(area, sizeof area);
    return key;
}
