#pragma once
// The prototype loader of shader-mesh chunks (0xB00), one static object that the asset manager
// registers when it is built, and the prototype it makes: the loaded mesh, cloned for every
// object made from it.

#include "engine/assets/asset_loader.h"

#include <cstdint>

class OV3DAssetManager;
class ShdMeshClass;

class ShdMeshPrototypeClass : public AssetPrototypeClass {
public:
    // Holds its own reference to the mesh.
    explicit ShdMeshPrototypeClass(ShdMeshClass* mesh);
    ~ShdMeshPrototypeClass() override;

    const char* Get_Name() const override;
    int Get_Class_Id() const override;
    // A clone of the mesh sharing its parts, with one reference.
    RenderObjectClass* Create() override;

    ShdMeshClass* Peek_Mesh() const { return Mesh; }

private:
    ShdMeshClass* Mesh;
};

class ShdMeshAssetLoaderClass : public AssetLoaderClass {
public:
    static constexpr uint32_t CHUNK_ID = 0xB00;

    uint32_t Chunk_Type() const { return CHUNK_ID; }
    uint32_t Chunk_Id() const override { return Chunk_Type(); }
    // A prototype of the mesh in the chunk the reader is in; null (the mesh freed) when the
    // mesh does not load.
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;

    // Hands the static loader to the manager's Register_Prototype_Loader.
    static void Register_Loader(OV3DAssetManager* manager);
    static ShdMeshAssetLoaderClass& Get_Static_Loader();
};
