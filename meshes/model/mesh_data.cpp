/*
 * Manages a mesh model's lifetime around its material description. Construction creates the
 * material list or places it in a joint allocation. Copying deep-copies the sets and remaps the
 * default set onto a cloned list. Reset and destruction unregister the model from the renderer
 * before freeing anything. Current_Set points either at the embedded default set or at the
 * heap-allocated alternate set, and the editing and replacement methods act on whichever one is
 * current. Switching sets re-derives the sort level and 2x lighting and then invalidates the
 * renderer.
 */
#include "meshes/model/mesh_data.h"

#include "device/caps/device_caps.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"
#include "meshes/model/material_copy_map.h"
#include "meshes/model/material_list.h"
#include "meshes/model/mesh_gap_filler.h"
#include "meshes/renderer/mesh_renderer.h"

#include <cstring>

namespace {

// A private copy of array when it is shared.
void Make_Array_Unique(SharedFloat3ArrayClass*& array) {
    // A null array, or one with a single holder, is already private. Otherwise the contents move
    // into a new array and this model's reference to the shared one is released.
    if (array == nullptr || array->Num_Refs() <= 1) {
        return;
    }
    auto* copy = new SharedFloat3ArrayClass(array->Get_Count());
    std::memcpy(static_cast<void*>(copy->Get_Array()), array->Get_Array(),
                sizeof(Float3Class) * static_cast<size_t>(array->Get_Count()));
    array->Release_Ref();
    array = copy;
}

} // namespace

MeshDataClass::MeshDataClass() : MeshDataClass(new MaterialListClass()) {}

MeshDataClass::MeshDataClass(JointAllocationClass& joint)
    : MeshDataClass(new(joint) MaterialListClass()) {}

// Default_Set points into this object's own storage, so it must never be deleted the way
// Alternate_Set is.
MeshDataClass::MeshDataClass(MaterialListClass* list)
    : Default_Set(&Default_Storage), Current_Set(Default_Set), Material_List(list) {
    Flags |= BOUNDS_STALE;
}

// Material_List starts null, so Copy_Model_Materials has no old list to release before it clones
// the source's.
MeshDataClass::MeshDataClass(const MeshDataClass& other)
    : MeshShapeClass(other), Default_Storage(*other.Default_Set), Default_Set(&Default_Storage),
      Alternate_Set(other.Alternate_Set != nullptr ? new MeshMaterialSetClass(*other.Alternate_Set)
                                                   : nullptr),
      Current_Set(Default_Set), Material_List(nullptr) {
    Copy_Materials_From(other);
}

MeshDataClass& MeshDataClass::operator=(const MeshDataClass& other) {
    if (&other == this) {
        return *this;
    }
    // Unregistering comes before the shape is overwritten, so the renderer keeps no links built
    // for the old geometry.
    DX8MeshRenderer::Unregister_Mesh_Model(this);
    MeshShapeClass::operator=(other);
    *Default_Set = *other.Default_Set;
    // The model always ends up on its default set, even when other was using its alternate.
    Current_Set = Default_Set;
    delete Alternate_Set;
    Alternate_Set =
        other.Alternate_Set != nullptr ? new MeshMaterialSetClass(*other.Alternate_Set) : nullptr;
    Copy_Materials_From(other);
    delete Gap_Filler;
    Gap_Filler =
        other.Gap_Filler != nullptr ? new MeshGapFillerClass(*other.Gap_Filler, this) : nullptr;
    return *this;
}

MeshDataClass::~MeshDataClass() {
    DX8MeshRenderer::Unregister_Mesh_Model(this);
    // Resetting to zero counts empties the geometry and the material list, unregisters the model
    // and deletes the alternate set. Only then is the list reference dropped.
    Reset(0, 0, 0);
    Material_List->Release_Ref();
    Material_List = nullptr;
    delete Alternate_Set;
    Alternate_Set = Current_Set = nullptr;
    // The batches own the links; they only leave this list.
    while (Render_Links.Remove_First() != nullptr) {
    }
}

void MeshDataClass::Copy_Materials_From(const MeshDataClass& other) {
    // The copy's set was copied from the source's default set; remapping from that same set keeps
    // every pass pointing at the counterpart of what it pointed at.
    Copy_Model_Materials(other.Material_List, *other.Default_Set, Material_List, *Default_Set);
}

void MeshDataClass::Reset(int32_t polygon_count, int32_t vertex_count, int32_t pass_count) {
    // Afterwards only the default set exists, sized to the new counts, and the model must be
    // registered again before it renders.
    Delete_Gap_Filler();
    MeshShapeClass::Reset(polygon_count, vertex_count);
    DX8MeshRenderer::Unregister_Mesh_Model(this);
    Material_List->Release_All();
    Default_Set->Reset(polygon_count, vertex_count, pass_count);
    delete Alternate_Set;
    Alternate_Set = nullptr;
    Current_Set = Default_Set;
}

MaterialListClass* MeshDataClass::Get_Material_List() const {
    Material_List->Add_Ref();
    return Material_List;
}

void MeshDataClass::Make_Geometry_Unique() {
    Make_Array_Unique(Positions);
    Make_Array_Unique(Normals);
}

void MeshDataClass::Make_UV_Array_Unique(int pass, int stage) {
    Current_Set->Make_UV_Array_Unique(pass, stage);
}

void MeshDataClass::Make_Color_Array_Unique(int index) {
    Current_Set->Make_Color_Array_Unique(index);
}

void MeshDataClass::Use_Alternate_Materials(bool on) {
    // Asking for the alternate set when there is none falls back to the default. When the result
    // is already current, nothing is recomputed and the renderer is not invalidated.
    MeshMaterialSetClass* wanted = on && Alternate_Set != nullptr ? Alternate_Set : Default_Set;
    if (wanted == Current_Set) {
        return;
    }
    Current_Set = wanted;
    // Only sorted models with automatic sort levels recompute theirs, because the new set's words
    // can give a different blend class.
    if ((Flags & SORTED) != 0 && OV3D::Are_Sort_Levels_Automatic()) {
        Update_Sort_Level();
    }
    if (OV3D::Is_Lighting_Modulated_2X()) {
        Apply_Modulate2X();
    }
    DX8MeshRenderer::Invalidate();
}

void MeshDataClass::Register_For_Rendering() {
    // Already held, perhaps as having nothing to draw: nothing to build again.
    if (DX8MeshRenderer::Is_Registered(this)) {
        return;
    }
    const int mode = OV3D::Get_NPatches_Gap_Filling();
    // With an N-patch level of 2, any nonzero mode builds the filler. At level 1 or below, only
    // mode 2 does.
    const bool wanted = OV3D::Get_NPatches_Level() > 1 ? mode != 0 : mode == 2;
    if (wanted) {
        Build_Gap_Filler();
    } else {
        Delete_Gap_Filler();
    }
    DX8MeshRenderer::Register_Mesh_Model(this);
}

VertexFormatBucketClass* MeshDataClass::Peek_Link_Bucket() const {
    const MeshRenderLinkClass* link = Render_Links.Peek_Head();
    // Only the first link is inspected. The result is null when the model has no links yet or the
    // first link has no batch.
    return link != nullptr && link->Batch != nullptr ? link->Batch->Peek_Bucket() : nullptr;
}

void MeshDataClass::Delete_Gap_Filler() {
    delete Gap_Filler;
    Gap_Filler = nullptr;
}

void MeshDataClass::Replace_Texture(TextureClass* old, TextureClass* replacement) {
    MeshMaterialSetClass& set = *Current_Set;
    for (int stage = 0; stage < MeshMaterialSetClass::MAX_STAGES; ++stage) {
        for (int pass = 0; pass < set.Get_Pass_Count(); ++pass) {
            if (SharedTextureArrayClass* array = set.Get_Texture_Array(pass, stage)) {
                // The texture array is changed in place and is not made unique first.
                for (int32_t p = 0; p < array->Get_Count(); ++p) {
                    if (array->Peek(p) == old) {
                        array->Set(p, replacement);
                    }
                }
            } else if (set.Peek_Single_Texture(pass, stage) == old) {
                set.Set_Single_Texture(replacement, pass, stage);
            }
            // The bucket is updated once for each pass and stage, so batches that are already
            // built follow the replacement without re-registering the model.
            if (VertexFormatBucketClass* bucket = Peek_Link_Bucket()) {
                bucket->Replace_Texture(Render_Links, old, replacement, pass, stage);
            }
        }
    }
}

void MeshDataClass::Replace_Material(LightingMaterialClass* old,
                                     LightingMaterialClass* replacement) {
    MeshMaterialSetClass& set = *Current_Set;
    for (int pass = 0; pass < set.Get_Pass_Count(); ++pass) {
        if (SharedMaterialArrayClass* array = set.Get_Material_Array(pass)) {
            for (int32_t v = 0; v < array->Get_Count(); ++v) {
                if (array->Peek(v) == old) {
                    array->Set(v, replacement);
                }
            }
        } else if (set.Peek_Single_Material(pass) == old) {
            set.Set_Single_Material(replacement, pass);
        }
        if (VertexFormatBucketClass* bucket = Peek_Link_Bucket()) {
            bucket->Replace_Material(Render_Links, old, replacement, pass);
        }
    }
}

bool MeshDataClass::Needs_Vertex_Normals() const {
    // A model with none of the prelit flags always needs normals. A prelit model needs them only
    // for N-patches above level 1 on an initialized device that supports them, or when its current
    // set uses normal mappers.
    if ((Flags & PRELIT_MASK) == 0) {
        return true;
    }
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    if (DX8Wrapper::Is_Initialized() && caps != nullptr && caps->Support_NPatches() &&
        OV3D::Get_NPatches_Level() > 1) {
        return true;
    }
    return Current_Set->Uses_Normal_Mappers();
}
