#pragma once
// The prototype loader of shader-mesh chunks (0xB00), a row of the prototype loader list, and
// the prototype it makes: the loaded mesh, cloned for every object made from it.

#include "engine/base/asset_prototype.h"

#include <cstdint>

class ChunkReaderClass;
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

class ShdMeshAssetLoaderClass {
public:
    static constexpr uint32_t CHUNK_ID = 0xB00;

    static uint32_t Chunk_Type() { return CHUNK_ID; }
    // A prototype of the mesh in the chunk the reader is in; null (the mesh freed) when the
    // mesh does not load.
    static AssetPrototypeClass* Load(ChunkReaderClass& reader);

    // Appends the loader's row to the prototype loader list; again, it changes nothing.
    static void Register_Loader();
};
