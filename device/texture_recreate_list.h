#pragma once
// Textures in the default pool that must be released before a device reset and made again after
// it, and the release of textures that have not been used for a while.

class TextureRecreateList {
public:
    static void Release_Textures();
    static void Recreate_Textures();
};

// Unloads every texture unused for the given number of milliseconds.
void Release_Idle_Textures(unsigned int idle_milliseconds);
