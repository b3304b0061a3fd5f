#pragma once
// Merging of bounding spheres and boxes, shared by the models made of other models.

#include "math/shapes/ball.h"
#include "math/shapes/boxes.h"

#include <algorithm>
#include <cmath>

namespace BoundsMerge {

// Grows into to hold add. Spheres of radius 0 change nothing; at equal centres the larger radius
// wins; a sphere inside the other leaves that one.
inline void Add_Sphere(BallClass& into, const BallClass& add) {
    if (add.Radius == 0.0f) {
        return;
    }
    const Float3Class delta = add.Center - into.Center;
    const float d = std::sqrt(Float3Class::Dot_Product(delta, delta));
    if (d == 0.0f) {
        into.Radius = std::max(into.Radius, add.Radius);
        return;
    }
    const float radius = (d + add.Radius + into.Radius) * 0.5f;
    if (radius < into.Radius) {
        return;
    }
    if (radius < add.Radius) {
        into = add;
        return;
    }
    into.Center = into.Center + delta * ((radius - into.Radius) / d);
    into.Radius = radius;
}

// The running extremes of boxes.
class BoxExtremes {
public:
    // Always taken, whatever its extent.
    void Start(const CenterBoxClass& box) {
        Min = box.Center - box.Extent;
        Max = box.Center + box.Extent;
    }
    // Boxes of zero extent are ignored.
    void Add(const CenterBoxClass& box) {
        if (box.Extent.x == 0.0f && box.Extent.y == 0.0f && box.Extent.z == 0.0f) {
            return;
        }
        const Float3Class low = box.Center - box.Extent;
        const Float3Class high = box.Center + box.Extent;
        Min = Float3Class(std::min(Min.x, low.x), std::min(Min.y, low.y), std::min(Min.z, low.z));
        Max =
            Float3Class(std::max(Max.x, high.x), std::max(Max.y, high.y), std::max(Max.z, high.z));
    }
    CenterBoxClass Get() const { return CenterBoxClass((Max + Min) * 0.5f, (Max - Min) * 0.5f); }

private:
    Float3Class Min = Float3Class(0, 0, 0);
    Float3Class Max = Float3Class(0, 0, 0);
};

} // namespace BoundsMerge
