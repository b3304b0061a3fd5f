/*
 * Each BSTR is one malloc block: a 32-bit byte length, the characters, then a zero terminator. The
 * BSTR points at the characters, and Header_Of steps back to the length. LiveStrings goes up on
 * each allocation and down on each free.
 */
#include "com/com.h"

#include "com/com_internal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Longest text a 32-bit byte length can describe.
constexpr UINT MAX_LENGTH = (UINT32_MAX - sizeof(uint32_t) - sizeof(OLECHAR)) / sizeof(OLECHAR);

uint32_t* Header_Of(BSTR text) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(text) - sizeof(uint32_t));
}

} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    if (length > MAX_LENGTH) {
        return nullptr;
    }
    const size_t bytes = size_t(length) * sizeof(OLECHAR);
    auto* block = static_cast<char*>(std::malloc(sizeof(uint32_t) + bytes + sizeof(OLECHAR)));
    if (block == nullptr) {
        return nullptr;
    }
    // The stored length is in bytes: five 2-byte characters store 10.
    const uint32_t stored = uint32_t(bytes);
    std::memcpy(block, &stored, sizeof stored);
    auto* characters = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
    if (text != nullptr) {
        std::memcpy(characters, text, bytes);
    } else {
        // A null text gives a string of zero characters of the given length.
        std::memset(characters, 0, bytes);
    }
    // The terminator is not counted in the stored length.
    characters[length] = 0;
    ComInternal::Counters().LiveStrings.fetch_add(1);
    return characters;
}

BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) {
        return nullptr;
    }
    UINT length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
    if (text == nullptr) {
        return;
    }
    ComInternal::Counters().LiveStrings.fetch_sub(1);
    std::free(Header_Of(text));
}

UINT SysStringLen(BSTR text) {
    if (text == nullptr) {
        return 0;
    }
    uint32_t bytes = 0;
    std::memcpy(&bytes, Header_Of(text), sizeof bytes);
    return bytes / sizeof(OLECHAR);
}
