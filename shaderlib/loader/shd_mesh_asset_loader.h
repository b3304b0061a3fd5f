#pragma once
// The prototype loader of shader-mesh chunks (0xB00), one static object that the asset manager
// registers when it is built.

#include "engine/asset_loader.h"

#include <cstdint>

class OV3DAssetManager;

class ShdMeshAssetLoaderClass : public AssetLoaderClass {
public:
    static constexpr uint32_t CHUNK_ID = 0xB00;

    uint32_t Chunk_Type() const { return CHUNK_ID; }
    uint32_t Chunk_Id() const override { return Chunk_Type(); }
    // Shader meshes are not in this build: the chunk is refused ("not supported yet").
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;

    // Hands the static loader to the manager's Register_Prototype_Loader.
    static void Register_Loader(OV3DAssetManager* manager);
    static ShdMeshAssetLoaderClass& Get_Static_Loader();
};
