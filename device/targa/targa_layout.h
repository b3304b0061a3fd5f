#pragma once
// Offsets inside the Targa footer and extension area.

#include <cstdint>

namespace TargaLayout {

// Footer: extension offset, developer directory offset, signature, ".", 0.
constexpr int32_t FOOTER_EXTENSION = 0;
constexpr int32_t FOOTER_DIRECTORY = 4;
constexpr int32_t FOOTER_SIGNATURE = 8;
constexpr int32_t FOOTER_DOT = 24;
constexpr char SIGNATURE[] = "TRUEVISION-XFILE";
constexpr int32_t SIGNATURE_LENGTH = 16;

// Extension area fields the writer sets.
constexpr int32_t EXTENSION_SIZE_FIELD = 0;
constexpr int32_t EXTENSION_SOFTWARE_ID = 426;
constexpr int32_t EXTENSION_SOFTWARE_ID_LENGTH = 41;
constexpr int32_t EXTENSION_SOFTWARE_VERSION = 467;
constexpr int32_t EXTENSION_VERSION_LETTER = 469;
constexpr char SOFTWARE_ID[] = "Merrow's Targa Code";
constexpr uint16_t SOFTWARE_VERSION = 100;

static_assert(sizeof(SIGNATURE) - 1 == SIGNATURE_LENGTH);
static_assert(sizeof(SOFTWARE_ID) <= EXTENSION_SOFTWARE_ID_LENGTH);

} // namespace TargaLayout
