/*
 * Fills in the box material's fixed colours and applies them with lighting off.
 */
#include "engine/objects/box_material.h"

BoxMaterialClass::BoxMaterialClass() : Material{} {
    Material.Diffuse.a = 1.0f;
    Material.Emissive = {1.0f, 1.0f, 1.0f, 0.0f};
}

void BoxMaterialClass::Apply() {
    Apply_Unlit(Material);
}
