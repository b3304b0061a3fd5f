#pragma once
// The metal textures: one 16 x 16 texture per metal of an INI file (sections "Metal00",
// "Metal01", ... up to the first missing number), showing a sphere of that metal lit by one light
// and seen head-on. Textures are named "!m00.tga", "!m01.tga", ... so that models can name them.
// Their texels are undefined until Update_Textures runs; the owner sets the lighting and calls it
// again whenever the lighting changes.

#include "math/vector/float3.h"

#include <vector>

class INIClass;
class TextureClass;

class MetalTextureSetClass {
public:
    static constexpr int TEXTURE_SIZE = 16;
    static constexpr float MAX_SHININESS = 127.0f;

    // Colours 0..1, shininess 0..127.
    struct MetalStruct {
        Float3Class Ambient;
        Float3Class Diffuse;
        Float3Class Specular;
        float Shininess;
    };

    // Reads the metals and makes their textures: A4R4G4B4 on a display of 16 bits or fewer per
    // pixel, else A8R8G8B8.
    explicit MetalTextureSetClass(const INIClass& ini);
    ~MetalTextureSetClass();
    MetalTextureSetClass(const MetalTextureSetClass&) = delete;
    MetalTextureSetClass& operator=(const MetalTextureSetClass&) = delete;

    int Get_Count() const { return int(Metals.size()); }
    // With a reference added for the caller; null outside 0..count-1.
    TextureClass* Get_Texture(int index);
    const MetalStruct& Peek_Metal(int index) const { return Metals[size_t(index)]; }
    bool Is_16_Bit() const { return SixteenBit; }

    // The scene's ambient light, the light's colour, and the directions toward the light and
    // toward the viewer.
    void Set_Lighting(const Float3Class& ambient, const Float3Class& light_colour,
                      const Float3Class& light_direction, const Float3Class& view_direction);
    // Shades every texel: ambient + diffuse x max(0, N . L) + specular x max(0, N . H) raised to
    // the shininess (when above 1), per channel, at most 1.
    void Update_Textures();

private:
    void Shade(TextureClass* texture, const float* diffuse_terms, const float* specular_terms,
               const Float3Class& ambient, const Float3Class& diffuse,
               const Float3Class& specular) const;

    std::vector<TextureClass*> Textures;
    std::vector<MetalStruct> Metals;
    Float3Class AmbientLight{0.0f, 0.0f, 0.0f};
    Float3Class LightColour{0.0f, 0.0f, 0.0f};
    Float3Class LightDirection{1.0f, 0.0f, 0.0f};
    Float3Class ViewDirection{1.0f, 0.0f, 0.0f};
    bool SixteenBit = false;
};
