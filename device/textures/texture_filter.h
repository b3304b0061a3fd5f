#pragma once
// The per-stage filter tables: for each of the 8 texture stages, 4 slots of minification,
// magnification and mip filters. Slot 0 is point, slot 1 linear, slot 2 the best the filter
// setting (0 bilinear, 1 trilinear, 2 anisotropic) and the device allow (anisotropic on stage 0
// only), slot 3 the default, which textures use unless told otherwise.

#include "d3d8/d3d8.h"

enum class TextureFilterKind : int { MIN = 0, MAG = 1, MIP = 2 };

constexpr int TEXTURE_FILTER_STAGES = 8;
constexpr int TEXTURE_FILTER_SLOTS = 4;

// Fills the tables for the setting and the current device's caps, and sets the maximum
// anisotropy of every stage to 2.
void Init_Texture_Filters(int filter_mode);
int Get_Texture_Filter_Mode();
// The filter at (stage, slot); point for a slot or stage outside the tables.
D3DTEXTUREFILTERTYPE Get_Texture_Filter(TextureFilterKind kind, int stage, int slot);
// Copies a slot of every stage into the default slot (3).
void Set_Default_Texture_Filter(TextureFilterKind kind, int slot);
