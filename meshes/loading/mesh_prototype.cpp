#include "meshes/loading/mesh_prototype.h"

#include "meshes/lighting_material.h"
#include "meshes/mesh/mesh.h"
#include "meshes/model/mesh_data.h"

MeshPrototypeClass::MeshPrototypeClass(Mesh* mesh) : Prototype(mesh) {
    Prototype->Add_Ref();
}

MeshPrototypeClass::~MeshPrototypeClass() {
    Prototype->Release_Ref();
}

const char* MeshPrototypeClass::Get_Name() const {
    return Prototype->Get_Name();
}

int MeshPrototypeClass::Get_Class_Id() const {
    return Prototype->Get_Class_Id();
}

RenderObjectClass* MeshPrototypeClass::Create() {
    return Prototype->Clone();
}

MeshDataClass* MeshPrototypeClass::Peek_Model() const {
    return Prototype->Peek_Model();
}

AssetPrototypeClass* Load_Mesh_Prototype(ChunkReaderClass& reader) {
    // The prototype, its mesh, the mesh's model and its first lighting material in one
    // allocation, freed with the last of them.
    JointAllocationClass& joint = *JointAllocationClass::Create(
        JointAllocationClass::Room_For(sizeof(Mesh)) +
        JointAllocationClass::Room_For(sizeof(MeshDataClass)) +
        JointAllocationClass::Room_For(sizeof(LightingMaterialClass)) +
        JointAllocationClass::Room_For(sizeof(MeshPrototypeClass)));
    auto* mesh = new (joint) Mesh();
    auto* prototype = new (joint) MeshPrototypeClass(mesh);
    mesh->Release_Ref(); // the prototype's reference remains
    if (mesh->Load_Model(reader, new (joint) MeshDataClass(), &joint) != MeshDataClass::LOAD_OK) {
        delete prototype;
        return nullptr;
    }
    return prototype;
}
