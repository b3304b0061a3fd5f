/*
 * Builds one metal texture per consecutive "MetalNN" section of an ini, starting at Metal00, with
 * ambient, diffuse and specular colours and a shininess read from each. Each texture is square,
 * clamped at its edges and named "!mNN.tga". Set_Lighting stores the light and view, and
 * Update_Textures then shades every texture as a lit sphere. It takes diffuse and specular dot
 * products against shared precomputed sphere normals, combines them per metal and writes the
 * result into the texture's surface. The destructor drops the set's reference to each texture.
 */
#include "engine/assets/metal_texture_set.h"

#include "bytes/byte_order.h"
#include "device/textures/image_surface.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/ini/ini.h"
#include "math/array/array_math.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int TEXEL_COUNT = MetalTextureSetClass::TEXTURE_SIZE * MetalTextureSetClass::TEXTURE_SIZE;
// Ini colours run from 0 to 255 and are scaled to 0..1. A missing key defaults to white, which
// becomes 1.
constexpr float COLOUR_SCALE = 0.003921569f; // 1 / 255
const Float3Class WHITE(255.0f, 255.0f, 255.0f);

// The value within low..high; NaN reads as low.
float Clamp(float value, float low, float high) {
    // The negated comparison is false for NaN, so NaN returns low.
    if (!(value > low)) {
        return low;
    }
    return value > high ? high : value;
}

Float3Class Read_Colour(const INIClass& ini, const char* section, const char* key) {
    const Float3Class value = ini.Get_Vector3(section, key, WHITE);
    return Float3Class(Clamp(value.x * COLOUR_SCALE, 0.0f, 1.0f),
                       Clamp(value.y * COLOUR_SCALE, 0.0f, 1.0f),
                       Clamp(value.z * COLOUR_SCALE, 0.0f, 1.0f));
}

Float3Class Times(const Float3Class& a, const Float3Class& b) {
    return Float3Class(a.x * b.x, a.y * b.y, a.z * b.z);
}

uint8_t Channel_Byte(float value) {
    // Multiplying by 255.99 lets 1.0 reach 255. For example, 0.5 gives 127.995, which floors to
    // 127.
    return uint8_t(std::floor(Clamp(value, 0.0f, 1.0f) * 255.99f));
}

// Unit normals of a sphere seen head-on, row i and column j at x = j / 8 - 1, y = i / 8 - 1;
// outside the sphere z is 0. Built once, shared by every set.
const Float3Class* Sphere_Normals() {
    static const std::array<Float3Class, TEXEL_COUNT> normals = [] {
        std::array<Float3Class, TEXEL_COUNT> built;
        for (int k = 0; k < TEXEL_COUNT; ++k) {
            // Column j maps to j / 8 - 1, so column 0 is -1 and column 8 is 0.
            const float x = float(k % MetalTextureSetClass::TEXTURE_SIZE) / 8.0f - 1.0f;
            const float y = float(k / MetalTextureSetClass::TEXTURE_SIZE) / 8.0f - 1.0f;
            // Outside the unit disc fmax keeps the root at zero, and Normalize still gives unit
            // length. The corner x = y = -1 becomes about (-0.707, -0.707, 0).
            built[size_t(k)].Set(x, y, std::sqrt(std::fmax(0.0f, 1.0f - x * x - y * y)));
            built[size_t(k)].Normalize();
        }
        return built;
    }();
    return normals.data();
}

} // namespace

MetalTextureSetClass::MetalTextureSetClass(const INIClass& ini) {
    char section[32];
    for (int i = 0;; ++i) {
        std::snprintf(section, sizeof section, "Metal%02d", i);
        if (ini.Find_Section(section) == nullptr) {
            break;
        }
        MetalStruct metal;
        metal.Ambient = Read_Colour(ini, section, "AmbientColor");
        metal.Diffuse = Read_Colour(ini, section, "DiffuseColor");
        metal.Specular = Read_Colour(ini, section, "SpecularColor");
        // A missing shininess reads as 0, and values are clamped to 0..MAX_SHININESS.
        metal.Shininess = Clamp(ini.Get_Float(section, "Shininess", 0.0f), 0.0f, MAX_SHININESS);
        Metals.push_back(metal);
    }

    int width = 0;
    int height = 0;
    int bits = 0;
    bool windowed = false;
    DX8Wrapper::Query_Resolution(width, height, bits, windowed);
    // A display depth of 16 bits or less picks the 4-4-4-4 format, and anything deeper picks
    // 8-8-8-8.
    SixteenBit = bits <= 16;

    const TextureFormatType format = SixteenBit ? TF_A4R4G4B4 : TF_A8R8G8B8;
    for (size_t i = 0; i < Metals.size(); ++i) {
        auto* texture = new TextureClass(TEXTURE_SIZE, TEXTURE_SIZE, format, 1,
                                         TextureClass::POOL_MANAGED, false);
        texture->Set_U_Address_Mode(TextureClass::ADDRESS_CLAMP);
        texture->Set_V_Address_Mode(TextureClass::ADDRESS_CLAMP);
        char name[32];
        // Names follow index order, so index 3 is named "!m03.tga".
        std::snprintf(name, sizeof name, "!m%02d.tga", int(i));
        texture->Set_Texture_Name(name);
        Textures.push_back(texture);
    }
}

MetalTextureSetClass::~MetalTextureSetClass() {
    for (TextureClass* texture : Textures) {
        texture->Release_Ref();
    }
}

// The caller gets its own reference, and an index out of range gives null.
TextureClass* MetalTextureSetClass::Get_Texture(int index) {
    if (index < 0 || index >= Get_Count()) {
        return nullptr;
    }
    TextureClass* texture = Textures[size_t(index)];
    texture->Add_Ref();
    return texture;
}

void MetalTextureSetClass::Set_Lighting(const Float3Class& ambient, const Float3Class& light_colour,
                                        const Float3Class& light_direction,
                                        const Float3Class& view_direction) {
    AmbientLight = ambient;
    LightColour = light_colour;
    LightDirection = light_direction;
    ViewDirection = view_direction;
}

void MetalTextureSetClass::Update_Textures() {
    // The half vector between light and view drives the specular term.
    Float3Class half = LightDirection + ViewDirection;
    half.Normalize();
    float diffuse_terms[TEXEL_COUNT];
    float specular_terms[TEXEL_COUNT];
    float raised_terms[TEXEL_COUNT];
    // Both terms are computed once for all metals and clamped at zero, so normals facing away add
    // nothing.
    ArrayMathClass::Dot_Products(diffuse_terms, LightDirection, Sphere_Normals(), TEXEL_COUNT);
    ArrayMathClass::Clamp_Min(diffuse_terms, diffuse_terms, 0.0f, TEXEL_COUNT);
    ArrayMathClass::Dot_Products(specular_terms, half, Sphere_Normals(), TEXEL_COUNT);
    ArrayMathClass::Clamp_Min(specular_terms, specular_terms, 0.0f, TEXEL_COUNT);

    for (size_t i = 0; i < Metals.size(); ++i) {
        const MetalStruct& metal = Metals[i];
        const float* shine = specular_terms;
        // A shininess of 1 or less uses the plain dot product. The raised_terms buffer is reused
        // for each metal.
        if (metal.Shininess > 1.0f) {
            ArrayMathClass::Raise_To_Power(raised_terms, specular_terms, metal.Shininess,
                                           TEXEL_COUNT);
            shine = raised_terms;
        }
        // Each metal's colours are the light colours multiplied channel by channel by the metal's
        // own.
        Shade(Textures[i], diffuse_terms, shine, Times(AmbientLight, metal.Ambient),
              Times(LightColour, metal.Diffuse), Times(LightColour, metal.Specular));
    }
}

void MetalTextureSetClass::Shade(TextureClass* texture, const float* diffuse_terms,
                                 const float* specular_terms, const Float3Class& ambient,
                                 const Float3Class& diffuse, const Float3Class& specular) const {
    ImageSurfaceClass* surface = texture->Get_Surface_Level(0);
    if (surface == nullptr) {
        return;
    }
    // Written as the surface holds its texels, whatever the device made of the format asked for.
    const TextureFormatType format = surface->Get_Surface_Format();
    int pitch = 0;
    auto* rows = static_cast<uint8_t*>(
        format == TF_A4R4G4B4 || format == TF_A8R8G8B8 ? surface->Lock(&pitch) : nullptr);
    if (rows != nullptr) {
        for (int i = 0; i < TEXTURE_SIZE; ++i) {
            // Rows advance by pitch, which can exceed the row's texel bytes.
            uint8_t* texel = rows + i * pitch;
            for (int j = 0; j < TEXTURE_SIZE; ++j) {
                const int k = i * TEXTURE_SIZE + j;
                const Float3Class v =
                    ambient + diffuse * diffuse_terms[k] + specular * specular_terms[k];
                const uint8_t red = Channel_Byte(v.x);
                const uint8_t green = Channel_Byte(v.y);
                const uint8_t blue = Channel_Byte(v.z);
                if (format == TF_A4R4G4B4) {
                    // Keeps each channel's high nibble and sets alpha opaque. Red 0xFF, green 0x80
                    // and blue 0x10 give 0xFF81.
                    ByteOrder::Put_U16(texel, uint16_t(0xF000u | (red & 0xF0u) << 4 |
                                                       (green & 0xF0u) | blue >> 4));
                    texel += 2;
                } else {
                    // The 8-8-8-8 texels are stored blue, green, red, then opaque alpha.
                    texel[0] = blue;
                    texel[1] = green;
                    texel[2] = red;
                    texel[3] = 255;
                    texel += 4;
                }
            }
        }
        surface->Unlock();
    }
    // The surface reference is released even when nothing was written.
    surface->Release_Ref();
}
