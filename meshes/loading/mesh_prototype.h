#pragma once
// The asset manager's prototype of a mesh chunk: the loaded mesh, whose copies (sharing its
// model) are the meshes placed in scenes.

#include "engine/base/asset_prototype.h"
#include "foundation/refcount/joint_allocation.h"

class ChunkReaderClass;
class Mesh;
class MeshDataClass;

class MeshPrototypeClass : public AssetPrototypeClass, public JointAllocatedClass {
public:
    // Takes over the caller's reference to mesh.
    explicit MeshPrototypeClass(Mesh* mesh);
    ~MeshPrototypeClass() override;

    const char* Get_Name() const override;
    int Get_Class_Id() const override;
    // A copy of the loaded mesh with one reference.
    RenderObjectClass* Create() override;

    Mesh* Peek_Mesh() const { return Prototype; }
    MeshDataClass* Peek_Model() const;

private:
    Mesh* Prototype;
};

// The entry the engine's mesh loader calls: a prototype of the mesh chunk the reader is in, or
// null when its header is missing or short.
AssetPrototypeClass* Load_Mesh_Prototype(ChunkReaderClass& reader);
