#pragma once
// The lighting materials and textures that belong to one mesh model, each slot holding one
// reference; positions never change. A copy duplicates the lighting materials and shares the
// textures, so a copied model can change its materials without touching the source. A loaded
// model's list lives in the model's joint allocation.

#include "foundation/containers/small_vector.h"
#include "foundation/refcount/joint_allocation.h"
#include "foundation/refcount/ref_counted.h"
#include "meshes/lighting_material.h"
#include "meshes/model/texture_refs.h"

#include <cstddef>

class MaterialListClass : public RefCountedClass, public JointAllocatedClass {
public:
    MaterialListClass() = default;
    MaterialListClass(const MaterialListClass& other);
    MaterialListClass& operator=(const MaterialListClass&) = delete;
    ~MaterialListClass() override;

    // A new list copied from this one.
    MaterialListClass* Clone() const { return new MaterialListClass(*this); }

    // Room for this many more of each without reallocating.
    void Reserve(int materials, int textures);
    // Adds a reference and appends; the index of the new entry.
    int Add_Texture(TextureClass* texture);
    int Add_Material(LightingMaterialClass* material);
    // Appends, taking over the caller's reference; the index of the new entry.
    int Adopt_Texture(TextureClass* texture) {
        Textures.push_back(texture);
        return Texture_Count() - 1;
    }
    int Adopt_Material(LightingMaterialClass* material) {
        Materials.push_back(material);
        return Material_Count() - 1;
    }
    // Index of the first texture whose name matches without regard to case, or -1.
    int Find_Texture(const char* name) const;
    // With a reference added; null outside the list.
    TextureClass* Get_Texture(int index) const;

    int Texture_Count() const { return static_cast<int>(Textures.size()); }
    int Material_Count() const { return static_cast<int>(Materials.size()); }
    TextureClass* Peek_Texture(int index) const { return Textures[static_cast<size_t>(index)]; }
    LightingMaterialClass* Peek_Material(int index) const {
        return Materials[static_cast<size_t>(index)];
    }

    // Releases every material and texture and empties both lists.
    void Release_All();

private:
    // What most models hold fits the list itself.
    static constexpr size_t SHORT_LIST = 4;

    SmallVectorClass<LightingMaterialClass*, SHORT_LIST> Materials;
    SmallVectorClass<TextureClass*, SHORT_LIST> Textures;
};
