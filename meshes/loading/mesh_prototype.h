#pragma once
// The asset manager's prototype of a mesh chunk: the loaded model, shared by every mesh made
// from it. Meshes themselves (the render object) are not in this build yet: Create reports that
// and answers null, while the model is loaded and kept.

#include "engine/asset_loader.h"

class MeshDataClass;

class MeshPrototypeClass : public AssetPrototypeClass {
public:
    // Takes over the caller's reference to model.
    explicit MeshPrototypeClass(MeshDataClass* model);
    ~MeshPrototypeClass() override;

    const char* Get_Name() const override;
    int Get_Class_Id() const override;
    RenderObjectClass* Create() override;

    MeshDataClass* Peek_Model() const { return Model; }

private:
    MeshDataClass* Model;
};

// The entry the engine's mesh loader calls: a prototype of the mesh chunk the reader is in, or
// null when its header is missing or short.
AssetPrototypeClass* Load_Mesh_Prototype(ChunkReaderClass& reader);
