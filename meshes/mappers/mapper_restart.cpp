/*
 * Walks a render object's tree. For each mesh whose material list holds an animated mapper, it
 * restarts the mapper in every stage of every material. When asked, the mesh and its materials are
 * first made unique. The code treats Get_Material_List and Get_Sub_Object as handing over a
 * reference, and releases it on every path.
 */
#include "meshes/mappers/mapper_restart.h"

#include "meshes/mappers/uv_mapper.h"
#include "meshes/mesh/mesh.h"
#include "meshes/model/material_list.h"

namespace {

// Returns at the first animated mapper found; null materials and empty stages are skipped.
bool Has_Animated_Mapper(const MaterialListClass& list) {
    for (int i = 0; i < list.Material_Count(); ++i) {
        const LightingMaterialClass* material = list.Peek_Material(i);
        if (material == nullptr) {
            continue;
        }
        for (int stage = 0; stage < LightingMaterialClass::STAGE_COUNT; ++stage) {
            const UVMapperClass* mapper = material->Peek_Mapper(stage);
            if (mapper != nullptr && mapper->Is_Animated()) {
                return true;
            }
        }
    }
    return false;
}

void Restart_Mesh(Mesh& mesh, bool make_unique) {
    MaterialListClass* list = mesh.Get_Material_List();
    if (list == nullptr) {
        return;
    }
    // A mesh with nothing animated is left untouched, so it never pays for a unique copy.
    if (!Has_Animated_Mapper(*list)) {
        list->Release_Ref();
        return;
    }
    if (make_unique) {
        // Must come before the list is fetched again, since Make_Unique can give the mesh a
        // different material list.
        mesh.Make_Unique();
        // The copy's list: the list taken above may still be the shared model's.
        list->Release_Ref();
        list = mesh.Get_Material_List();
        if (list == nullptr) {
            return;
        }
        for (int i = 0; i < list->Material_Count(); ++i) {
            if (LightingMaterialClass* material = list->Peek_Material(i)) {
                // Each material is also made unique, so restarting its mappers does not touch
                // mappers that other meshes still share.
                material->Make_Unique();
            }
        }
    }
    for (int i = 0; i < list->Material_Count(); ++i) {
        const LightingMaterialClass* material = list->Peek_Material(i);
        if (material == nullptr) {
            continue;
        }
        for (int stage = 0; stage < LightingMaterialClass::STAGE_COUNT; ++stage) {
            // Every mapper present is restarted, not only the animated ones.
            if (UVMapperClass* mapper = material->Peek_Mapper(stage)) {
                mapper->Restart();
            }
        }
    }
    list->Release_Ref();
}

} // namespace

void Restart_Animated_Mappers(RenderObjectClass* object, bool make_unique) {
    if (object == nullptr) {
        return;
    }
    // A mesh is a leaf here; its sub-objects are not visited.
    if (object->Get_Class_Id() == RenderObjectClass::CLASSID_MESH) {
        Restart_Mesh(*static_cast<Mesh*>(object), make_unique);
        return;
    }
    for (int i = 0; i < object->Get_Sub_Object_Count(); ++i) {
        RenderObjectClass* sub = object->Get_Sub_Object(i);
        if (sub != nullptr) {
            Restart_Animated_Mappers(sub, make_unique);
            // Releases the reference Get_Sub_Object handed over, after the recursive call is done
            // with it.
            sub->Release_Ref();
        }
    }
}
