// Decals laid on a mesh through its decal set.

#include "engine/ov3d.h"
#include "meshes/decals/decal_system.h"
#include "meshes/mesh/mesh.h"
#include "meshes/mesh/mesh_space.h"
#include "meshes/model/mesh_data.h"

void Mesh::Create_Decal(DecalGeneratorClass* generator) {
    // A generator that is not a DecalMakerClass becomes null here, and Add_Decal rejects it.
    Add_Decal(dynamic_cast<DecalMakerClass*>(generator));
}

bool Mesh::Add_Decal(DecalMakerClass* maker) {
    if (maker == nullptr || Model == nullptr || !OV3D::Are_Decals_Enabled()) {
        return false;
    }
    // Translucent meshes take only makers that apply to translucent surfaces.
    if (Is_Translucent() != 0 && !maker->Is_Applied_To_Translucent()) {
        return false;
    }
    PodGrowArrayClass<uint32_t>& polygons = Polygon_Scratch();
    polygons.Remove_All();
    if ((Model->Get_Flags() & MeshShapeClass::SKINNED) != 0) {
        PodGrowArrayClass<Float3Class>& positions = Position_Scratch();
        const int32_t count = Model->Get_Vertex_Count();
        // The shared position scratch grows only when its capacity is below the vertex count; a
        // failed resize drops the decal.
        if (positions.Get_Capacity() < count && !positions.Resize(count)) {
            return false;
        }
        Get_Deformed_Vertices(positions.Peek_Items());
        // Skinned polygons are chosen by their deformed positions against the world box as it is,
        // with no carry into object space.
        Model->Collect_Deformed_Polygons_In_Box(maker->Get_World_Box(), polygons,
                                                positions.Peek_Items());
        if (polygons.Get_Count() == 0) {
            return false;
        }
        if (Decal_Set == nullptr) {
            // The decal set is made on the first decal, skinned or rigid by the model's flag, and
            // is reused afterwards.
            Decal_Set = new SkinMeshDecalSetClass(this, maker->Peek_Factory());
        }
        return Decal_Set->Create_Decal(maker, maker->Get_World_Box(), polygons,
                                       positions.Peek_Items());
    }
    Validate_Transform();
    // Rigid meshes test polygons against the maker's box carried into object space, and the decal
    // is made in that space.
    const OrientedBoxClass box = MeshSpace::To_Object_Space(maker->Get_World_Box(), Transform);
    Model->Collect_Polygons_In_Box(box, polygons);
    if (polygons.Get_Count() == 0) {
        return false;
    }
    if (Decal_Set == nullptr) {
        Decal_Set = new RigidMeshDecalSetClass(this, maker->Peek_Factory());
    }
    return Decal_Set->Create_Decal(maker, box, polygons, nullptr);
}

void Mesh::Delete_Decal(uint32_t decal_id) {
    if (Decal_Set != nullptr) {
        Decal_Set->Delete_Decal(decal_id);
    }
}

void Mesh::Release_Decal_Set() {
    if (Decal_Set != nullptr) {
        Decal_Set->Release_Ref();
        // Nulling the pointer lets a later Add_Decal create a fresh set.
        Decal_Set = nullptr;
    }
}
