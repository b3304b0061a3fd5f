#pragma once
// The material the box objects draw with: fixed colours (ambient, diffuse and specular black,
// emissive white, diffuse alpha 1, power 0), lighting off, every colour from the material and
// stage i reading coordinate set i.

#include "device/state/vertex_material.h"

class BoxMaterialClass : public VertexMaterialClass {
public:
    BoxMaterialClass();

    const D3DMATERIAL8& Peek_Material() const { return Material; }
    void Apply() override;

private:
    D3DMATERIAL8 Material;
};
