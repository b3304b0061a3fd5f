#pragma once
// A decal maker: a texture projector with a material pass that dresses every decal it makes and
// an id that every such decal carries. It remembers the render objects that received a decal.

#include "engine/objects/decal_generator.h"
#include "foundation/containers/multi_list.h"
#include "meshes/decals/projection_source.h"

#include <cstdint>

class DecalFactoryClass;
class MaterialPassClass;
class RenderObjectClass;

class DecalMakerClass : public ProjectionSourceClass, public DecalGeneratorClass {
public:
    DecalMakerClass(uint32_t id, DecalFactoryClass* factory);
    ~DecalMakerClass() override;

    // Makes the mapper project onto an object placed by object_transform (identity for points
    // already in world space). Does nothing while the engine's texturing switch is off.
    void Set_Object_Transform(const Mat34Class& object_transform);
    // The mapper's projection of the point; decals use its first two components as (u, v).
    void Compute_UV(const Float3Class& point, Float3Class& out) const;
    // Puts the object at the head of the decorated list unless it is already listed.
    void Record_Object(RenderObjectClass* object);

    uint32_t Get_Decal_ID() const { return Id; }
    DecalFactoryClass* Peek_Factory() const { return Factory; }
    MaterialPassClass* Peek_Material_Pass() const { return Material_Pass; }
    const ObjectListClass& Peek_Decorated_Objects() const { return Decorated_Objects; }
    ObjectListClass& Peek_Decorated_Objects() { return Decorated_Objects; }

    // A rigid polygon receives a decal only when its normal . the box's Z axis exceeds this.
    float Get_Facing_Threshold() const { return Facing_Threshold; }
    void Set_Facing_Threshold(float threshold) { Facing_Threshold = threshold; }
    // When false, translucent meshes receive no decal.
    bool Is_Applied_To_Translucent() const { return Translucent != 0; }
    void Set_Applied_To_Translucent(bool on) { Translucent = on ? 1 : 0; }

private:
    DecalFactoryClass* Factory; // no reference
    uint32_t Id;
    float Facing_Threshold = 0.0f;
    uint8_t Translucent = 0;
    MaterialPassClass* Material_Pass; // one reference
    TypedObjectListClass<RenderObjectClass> Decorated_Objects;
};
