#include "meshes/loading/mesh_prototype.h"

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
    auto* mesh = new Mesh();
    AssetPrototypeClass* prototype = nullptr;
    if (mesh->Load_Model(reader) == MeshDataClass::LOAD_OK) {
        prototype = new MeshPrototypeClass(mesh);
    }
    mesh->Release_Ref();
    return prototype;
}
