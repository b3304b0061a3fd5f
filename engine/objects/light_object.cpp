/*
 * Copies lights and gives the device their values, taking the position from the transform's
 * translation and turning the spot direction by the transform.
 */
#include "engine/objects/light_object.h"

#include <new>

RenderObjectClass* LightClass::Clone() const {
    return new (std::nothrow) LightClass(*this);
}

LightValuesStruct LightClass::Get_Light_Values() const {
    LightValuesStruct values = Values;
    const Mat34Class& transform = Get_Transform();
    values.Position = transform.Get_Translation();
    values.Direction = transform.Rotate_Direction(SpotDirection);
    return values;
}
