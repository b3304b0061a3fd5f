#pragma once
// The engine settings the textures read (texturing switch, sync time, reduction, bit depth) and
// the walk over the asset manager's texture table, through the entries the engine installs in
// the device layer; each has its default when no entry is installed.

#include <cstdint>

class TextureClass;

namespace TextureSettings {

bool Is_Texturing_Enabled();
// The engine's sync time, the clock of idle release.
uint32_t Now();
int Get_Texture_Reduction();
bool Get_Large_Texture_Extra_Reduction();
int Get_Texture_Bit_Depth();
// Calls `visit` for every texture of the asset manager's table.
void For_Each_Texture(void (*visit)(TextureClass* texture, void* context), void* context);
// The asset manager's texture of that name (a reference for the caller), null without one.
TextureClass* Get_Texture(const char* name, int mip_count, int format, bool allow_compression);

} // namespace TextureSettings
