/*
 * A decal maker holds one reference to a new material pass and a list of the objects it has
 * decorated; its id and factory come from the factory that created it. Set_Object_Transform
 * combines the projector's projection, the inverse of its own transform and the object's transform
 * into one matrix. It hands that matrix and the texture width to the mapper, which Compute_UV then
 * uses.
 */
#include "meshes/decals/decal_maker.h"

#include "device/textures/texture.h"
#include "engine/objects/render_object_base.h"
#include "engine/ov3d.h"
#include "meshes/mappers/projection_mapper.h"
#include "meshes/model/material_pass.h"

namespace {

constexpr int DEFAULT_TEXTURE_SIZE = 64;

} // namespace

DecalMakerClass::DecalMakerClass(uint32_t id, DecalFactoryClass* factory)
    : Factory(factory), Id(id), Material_Pass(new MaterialPassClass()) {}

DecalMakerClass::~DecalMakerClass() {
    Material_Pass->Release_Ref();
    while (Decorated_Objects.Remove_First() != nullptr) {
    }
}

void DecalMakerClass::Set_Object_Transform(const Mat34Class& object_transform) {
    Mat34Class inverse;
    // The rigid inverse takes points from world space into the projector's frame, so object space
    // reaches projection in one matrix.
    Transform.Compute_Rigid_Inverse(inverse);
    Mat44Class matrix;
    Mat44Class::Multiply(Projection, Mat34Class::Product(inverse, object_transform), matrix);
    if (!OV3D::Is_Texturing_Enabled()) {
        return;
    }
    const TextureClass* texture = Material_Pass->Peek_Texture(0);
    // When stage 0 of the pass has no texture, the mapper is given 64 as the size.
    const int size = texture != nullptr ? texture->Get_Width() : DEFAULT_TEXTURE_SIZE;
    Mapper->Set_Projection(matrix, size);
}

void DecalMakerClass::Compute_UV(const Float3Class& point, Float3Class& out) const {
    Mapper->Transform_Point(point, out);
}

void DecalMakerClass::Record_Object(RenderObjectClass* object) {
    Decorated_Objects.Prepend(object, true);
}
