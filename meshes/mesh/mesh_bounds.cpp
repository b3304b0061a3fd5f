// Bounds, scaling and the dependency list of a mesh.

#include "meshes/mesh/mesh.h"
#include "meshes/model/material_list.h"
#include "meshes/model/mesh_data.h"

// Without a model the sphere is a unit sphere at the origin.
void Mesh::Get_Local_Bounding_Sphere(BallClass& out) const {
    if (Model == nullptr) {
        out = BallClass(Float3Class(0, 0, 0), 1.0f);
        return;
    }
    out = Model->Get_Local_Bounding_Sphere();
}

// Without a model the box is centred on the origin with extent 1 on each axis, a 2 x 2 x 2 cube.
void Mesh::Get_Local_Bounding_Box(CenterBoxClass& out) const {
    if (Model == nullptr) {
        out = CenterBoxClass(Float3Class(0, 0, 0), Float3Class(1, 1, 1));
        return;
    }
    out = Model->Get_Local_Bounding_Box();
}

void Mesh::Update_Cached_Bounds() {
    // Transform must be current before it places the sphere centre and the box below.
    Validate_Transform();
    // The radius is not scaled by the transform.
    Get_Local_Bounding_Sphere(WorldSphere);
    WorldSphere.Center = Transform.Transform_Point(WorldSphere.Center);
    const uint32_t facing = MeshShapeClass::ALIGN_TO_VIEW | MeshShapeClass::POINT_AT_VIEWER;
    // A cube whose half-side equals the radius holds the sphere however the mesh turns: for r = 2
    // the extent is (2, 2, 2).
    if (Model != nullptr && (Model->Get_Flags() & facing) != 0) {
        // It turns to face the camera: any orientation about its centre.
        const float r = WorldSphere.Radius;
        WorldBox = CenterBoxClass(WorldSphere.Center, Float3Class(r, r, r));
    } else {
        CenterBoxClass local;
        Get_Local_Bounding_Box(local);
        // Otherwise the local box is carried through Transform into a world box that encloses it.
        Transform.Transform_Center_Box(local.Center, local.Extent, WorldBox.Center,
                                       WorldBox.Extent);
    }
    Flags |= BOUNDS_VALID;
}

void Mesh::Scale(float factor) {
    // A uniform factor of 1 returns before the model is touched; Scale_Xyz(1, 1, 1) has no such
    // shortcut.
    if (factor == 1.0f) {
        return;
    }
    Scale_Xyz(factor, factor, factor);
}

void Mesh::Scale_Xyz(float x, float y, float z) {
    if (Model == nullptr) {
        return;
    }
    Make_Unique();
    Model->Make_Geometry_Unique();
    Model->MeshShapeClass::Scale(Float3Class(x, y, z));
    // Clearing BOUNDS_VALID marks the cached world bounds stale; Update_Cached_Bounds sets the
    // flag again.
    Flags &= ~BOUNDS_VALID;
    // The containing object's local bounds depend on this mesh's geometry, so it recomputes them.
    if (RenderObjectClass* container = Get_Container()) {
        container->Update_Local_Bounds();
    }
}

void Mesh::Add_Dependencies(DependencyListType& list, bool textures_only) {
    if (MaterialListClass* materials = Get_Material_List()) {
        for (int i = 0; i < materials->Texture_Count(); ++i) {
            const TextureClass* texture = materials->Peek_Texture(i);
            if (texture == nullptr) {
                continue;
            }
            const char* path = texture->Get_Full_Path();
            // The full path is preferred, and a null or empty path falls back to the texture name.
            // Null texture slots add nothing.
            list.Add(PooledStringClass(
                path != nullptr && path[0] != '\0' ? path : texture->Get_Texture_Name()));
        }
        // The material list is released once the loop ends, and then the base class adds its own
        // dependencies.
        materials->Release_Ref();
    }
    RenderObjectClass::Add_Dependencies(list, textures_only);
}
