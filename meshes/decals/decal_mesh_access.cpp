// The decal sets' only contact with the Mesh class.
#include "meshes/decals/mesh_decal_set.h"
#include "meshes/mesh/mesh.h"

// The owning mesh as a render object; null when the set has no owner.
RenderObjectClass* MeshDecalSetClass::Peek_Mesh_Object() const {
    return Owner;
}

// Null when there is no owner, so callers check one pointer instead of two.
MeshDataClass* MeshDecalSetClass::Peek_Mesh_Model() const {
    return Owner != nullptr ? Owner->Peek_Model() : nullptr;
}

// Needs an owner: unlike the two peeks above, it does not check for null.
void MeshDecalSetClass::Get_Mesh_Deformed_Vertices(Float3Class* positions,
                                                   Float3Class* normals) const {
    Owner->Get_Deformed_Vertices_And_Normals(positions, normals);
}
