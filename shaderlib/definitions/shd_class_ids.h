#pragma once
// The five shader classes: their ids and display names, one table.

#include <cstdint>

enum ShdClassId : uint32_t {
    SHD_CLASS_SIMPLE = 1,
    SHD_CLASS_GLOSS_MASK = 2,
    SHD_CLASS_BUMP_SPECULAR = 3,
    SHD_CLASS_BUMP_DIFFUSE = 4,
    SHD_CLASS_CUBE_MAP = 5,
};

inline constexpr int SHD_CLASS_COUNT = 5;

// Indexed by class id; entry 0 is no class.
inline constexpr const char* SHD_CLASS_NAMES[SHD_CLASS_COUNT + 1] = {
    nullptr, "Simple", "Gloss Mask", "Bump Specular", "Bump Diffuse", "Cube Map (unsupported)"};
