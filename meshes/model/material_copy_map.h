#pragma once
// Pairs the materials and textures of a source list with those of its copy (same counts, same
// order) and rewrites a copied material set to point at the copies. A value the map does not
// know maps to null.

#include <utility>
#include <vector>

class LightingMaterialClass;
class MaterialListClass;
class MeshMaterialSetClass;
class TextureClass;

class MaterialCopyMapClass {
public:
    MaterialCopyMapClass(MaterialListClass* source, MaterialListClass* copy);
    MaterialCopyMapClass(const MaterialCopyMapClass&) = delete;
    MaterialCopyMapClass& operator=(const MaterialCopyMapClass&) = delete;
    ~MaterialCopyMapClass();

    LightingMaterialClass* Map_Material(LightingMaterialClass* material);
    TextureClass* Map_Texture(TextureClass* texture);
    // Rewrites destination's materials and textures from source's through the map.
    void Remap_Material_Set(const MeshMaterialSetClass& source, MeshMaterialSetClass& destination);

private:
    MaterialListClass* Source;
    MaterialListClass* Copy;
    std::vector<std::pair<LightingMaterialClass*, LightingMaterialClass*>> Material_Pairs;
    std::vector<std::pair<TextureClass*, TextureClass*>> Texture_Pairs;
    std::pair<LightingMaterialClass*, LightingMaterialClass*> Last_Material{};
    std::pair<TextureClass*, TextureClass*> Last_Texture{};
};

// Replaces the copy's list by a clone of the source's and remaps the copy's set onto it.
void Copy_Model_Materials(MaterialListClass* source_list, const MeshMaterialSetClass& source_set,
                          MaterialListClass*& copy_list, MeshMaterialSetClass& copy_set);
