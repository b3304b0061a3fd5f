#pragma once
// Collects the distinct render-state words, lighting materials and textures a mesh model uses,
// in order of first use; each held material and texture keeps a reference.

#include <cstddef>
#include <cstdint>
#include <vector>

class LightingMaterialClass;
class MeshDataClass;
class TextureClass;

class MaterialGathererClass {
public:
    MaterialGathererClass() = default;
    MaterialGathererClass(const MaterialGathererClass&) = delete;
    MaterialGathererClass& operator=(const MaterialGathererClass&) = delete;
    ~MaterialGathererClass();

    void Gather(const MeshDataClass& model);
    // Nothing for the value added last, for one already held, or for null.
    void Add_Shader(uint32_t word);
    void Add_Material(LightingMaterialClass* material);
    void Add_Texture(TextureClass* texture);
    int Find_Shader(uint32_t word) const;
    int Find_Material(const LightingMaterialClass* material) const;
    int Find_Texture(const TextureClass* texture) const;

    int Get_Shader_Count() const { return static_cast<int>(Shaders.size()); }
    int Get_Material_Count() const { return static_cast<int>(Materials.size()); }
    int Get_Texture_Count() const { return static_cast<int>(Textures.size()); }
    uint32_t Get_Shader(int i) const { return Shaders[static_cast<size_t>(i)]; }
    LightingMaterialClass* Get_Material(int i) const { return Materials[static_cast<size_t>(i)]; }
    TextureClass* Get_Texture(int i) const { return Textures[static_cast<size_t>(i)]; }

private:
    std::vector<uint32_t> Shaders;
    std::vector<LightingMaterialClass*> Materials;
    std::vector<TextureClass*> Textures;
    uint32_t Last_Shader = 0xFFFFFFFF;
    LightingMaterialClass* Last_Material = nullptr;
    TextureClass* Last_Texture = nullptr;
};
