#pragma once
// Every TextureClass alive, in no set order: a texture enters when it is made and leaves when it
// is destroyed. The idle release and the texture tallies (texture_table.h) walk it.

class TextureClass;

namespace LiveTextures {

void Add(TextureClass* texture);
void Remove(TextureClass* texture);
int Count();
TextureClass* Get(int index);

} // namespace LiveTextures
