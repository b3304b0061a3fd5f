#include "meshes/loading/mesh_prototype.h"

#include "engine/assets/asset_manager.h"
#include "foundation/refcount/joint_region.h"
#include "meshes/lighting_material.h"
#include "meshes/mesh/mesh.h"
#include "meshes/model/material_list.h"
#include "meshes/model/mesh_data.h"

MeshPrototypeClass::MeshPrototypeClass(Mesh* mesh) : Prototype(mesh) {}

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

namespace {

// Room the geometry arrays and coordinates of a small mesh take, asked of a region along with the
// prototype's so that they seldom fall outside its block.
constexpr size_t SMALL_MESH_PARTS = 1024;

} // namespace

AssetPrototypeClass* Load_Mesh_Prototype(ChunkReaderClass& reader) {
    // The prototype, its mesh, the mesh's model with its material list and first lighting
    // material in one joint allocation, carved from the region of the file being loaded when
    // there is one; the load places the model's small parts in it while it has room.
    const size_t room = JointAllocationClass::Room_For(sizeof(Mesh)) +
                        JointAllocationClass::Room_For(sizeof(MeshDataClass)) +
                        JointAllocationClass::Room_For(sizeof(MaterialListClass)) +
                        JointAllocationClass::Room_For(sizeof(LightingMaterialClass)) +
                        JointAllocationClass::Room_For(sizeof(MeshPrototypeClass));
    const OV3DAssetManager* manager = OV3DAssetManager::Get_Instance();
    JointRegionClass* region = manager != nullptr ? manager->Peek_Load_Region() : nullptr;
    JointAllocationClass& joint = region != nullptr ? region->Find_Room(room + SMALL_MESH_PARTS)
                                                    : *JointAllocationClass::Create(room);
    auto* mesh = new (joint) Mesh();
    auto* prototype = new (joint) MeshPrototypeClass(mesh);
    if (mesh->Load_Model(reader, new (joint) MeshDataClass(joint), &joint) !=
        MeshDataClass::LOAD_OK) {
        delete prototype;
        return nullptr;
    }
    return prototype;
}
