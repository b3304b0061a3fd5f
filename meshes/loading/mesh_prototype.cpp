#include "meshes/loading/mesh_prototype.h"

#include "engine/render_object_base.h"
#include "foundation/diagnostics/debug_hooks.h"
#include "meshes/model/mesh_data.h"

MeshPrototypeClass::MeshPrototypeClass(MeshDataClass* model) : Model(model) {}

MeshPrototypeClass::~MeshPrototypeClass() {
    Model->Release_Ref();
}

const char* MeshPrototypeClass::Get_Name() const {
    return Model->Get_Name();
}

int MeshPrototypeClass::Get_Class_Id() const {
    return RenderObjectClass::CLASSID_MESH;
}

RenderObjectClass* MeshPrototypeClass::Create() {
    Debug_Warning("Mesh %s: mesh render objects are not supported yet.\n",
                  Get_Name() != nullptr ? Get_Name() : "");
    return nullptr;
}

AssetPrototypeClass* Load_Mesh_Prototype(ChunkReaderClass& reader) {
    auto* model = new MeshDataClass();
    if (model->Load(reader) != MeshDataClass::LOAD_OK) {
        model->Release_Ref();
        return nullptr;
    }
    return new MeshPrototypeClass(model);
}
