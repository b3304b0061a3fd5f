#pragma once
// What a visibility pass in mask mode draws into: a square mask whose pixels the projected
// triangles of the objects clear (the meshes' mask rasterizer).

#include <cstdint>

class VisibilityMaskClass {
public:
    virtual ~VisibilityMaskClass() = default;
    // Keeps the array (not owned) of 2 x count floats, projected x and y in the range -1..1.
    virtual void Set_Vertices(float* pairs, int count) = 0;
    // 16-bit indices, three per triangle.
    virtual void Rasterize_Triangles(const uint16_t* triangles, int index_count) = 0;
};
