#pragma once
// One extra rendering pass laid over meshes: up to eight stage textures, a render-state word and
// a lighting material. Apply writes it into the device layer's pending state; nothing reaches
// the device before the next draw.

#include "device/state/shader_bits.h"
#include "foundation/refcount/ref_counted.h"

#include <cstdint>

class LightingMaterialClass;
class OrientedBoxClass;
class TextureClass;

class MaterialPassClass : public RefCountedClass {
public:
    static constexpr int MAX_TEXTURES = 8;

    MaterialPassClass() = default;
    MaterialPassClass(const MaterialPassClass&) = delete;
    MaterialPassClass& operator=(const MaterialPassClass&) = delete;
    ~MaterialPassClass() override;

    // Stages 0-7; others are ignored.
    void Set_Texture(TextureClass* texture, int stage = 0);
    // With a reference added.
    TextureClass* Get_Texture(int stage = 0) const;
    TextureClass* Peek_Texture(int stage = 0) const;
    // Stores the word with its fog matched to its blend.
    void Set_Shader(ShaderBitsClass word);
    ShaderBitsClass Get_Shader() const { return Shader; }
    void Set_Material(LightingMaterialClass* material);
    // With a reference added.
    LightingMaterialClass* Get_Material() const;
    LightingMaterialClass* Peek_Material() const { return Material; }

    void Apply();

    // 0: not drawn on translucent meshes.
    uint8_t Draw_On_Translucent = 1;
    // When set (world space, not owned), the pass is drawn only on polygons that overlap it.
    const OrientedBoxClass* Limit_Box = nullptr;

private:
    TextureClass* Textures[MAX_TEXTURES] = {};
    ShaderBitsClass Shader{0};
    LightingMaterialClass* Material = nullptr;
};
