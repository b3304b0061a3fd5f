#pragma once
// The 16-byte shader record of mesh chunks and the render-state word it describes.

#include "device/state/shader_bits.h"

#include <cstdint>

namespace ShaderRecord {

constexpr uint32_t SIZE = 16;

// The word from the default word, the record's fields laid in; colour write always on, fog off.
ShaderBitsClass To_Word(const uint8_t* record);

} // namespace ShaderRecord
