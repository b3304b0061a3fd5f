// Shapes against a view volume: a plane answering SIDE_FRONT ends the test (outside); otherwise
// the codes are ORed and only a clean SIDE_BACK means inside.

#include "math/classify/shape_classify.h"
#include "math/classify/side_rules.h"

namespace {

// Planes are tried in order; the first SIDE_FRONT returns at once, and the other codes are ORed.
// Only when every code was exactly SIDE_BACK is the result SIDE_BACK, so codes back, back, on give
// SIDE_SPAN.
template <typename PlaneTest>
int32_t Classify_Planes(const ViewVolumeClass& volume, PlaneTest test) {
    int32_t combined = 0;
    for (const PlaneEqClass& plane : volume.Planes) {
        const int32_t side = test(plane);
        if (side == SIDE_FRONT) {
            return SIDE_FRONT;
        }
        combined |= side;
    }
    return combined == SIDE_BACK ? SIDE_BACK : SIDE_SPAN;
}

} // namespace

namespace ShapeTestClass {

int32_t Classify(const ViewVolumeClass& volume, const Float3Class& point) {
    return Classify_Planes(
        volume, [&](const PlaneEqClass& plane) { return SideRules::Point(plane.Distance(point)); });
}

int32_t Classify(const ViewVolumeClass& volume, const TriRefClass& tri) {
    // Each plane uses the PlaneEqClass triangle overload, so a triangle lying on a plane yields
    // SIDE_ON there and hence SIDE_SPAN overall.
    return Classify_Planes(volume, [&](const PlaneEqClass& plane) { return Classify(plane, tri); });
}

int32_t Classify(const ViewVolumeClass& volume, const BallClass& ball) {
    return Classify_Planes(volume, [&](const PlaneEqClass& plane) {
        return SideRules::Ball(plane.Distance(ball.Center), ball.Radius);
    });
}

int32_t Classify(const ViewVolumeClass& volume, const CenterBoxClass& box) {
    return Classify_Planes(volume, [&](const PlaneEqClass& plane) {
        return SideRules::Corners(plane, box.Center, box.Extent);
    });
}

int32_t Classify(const ViewVolumeClass& volume, const OrientedBoxClass& box) {
    return Classify_Planes(volume, [&](const PlaneEqClass& plane) {
        return SideRules::Corners(plane, box.Basis, box.Center, box.Extent);
    });
}

int32_t Classify(const ViewVolumeClass& volume, const OrientedBoxClass& box, int32_t& plane_mask) {
    // With all six low bits set, the box is already known to be inside every plane and nothing is
    // tested.
    if ((plane_mask & 0x3F) == 0x3F) {
        return SIDE_BACK;
    }
    int32_t combined = 0;
    for (int i = 0; i < 6; ++i) {
        const int32_t bit = 1 << i;
        if (plane_mask & bit) {
            // A plane skipped by the mask counts as SIDE_BACK in the combination.
            combined |= SIDE_BACK;
            continue;
        }
        const int32_t side =
            SideRules::Corners(volume.Planes[i], box.Basis, box.Center, box.Extent);
        if (side == SIDE_FRONT) {
            return SIDE_FRONT;
        }
        if (side == SIDE_BACK) {
            // Only a clean SIDE_BACK marks the plane for later calls; after an early SIDE_FRONT
            // return, the planes beyond it keep their old bits.
            plane_mask |= bit;
        }
        combined |= side;
    }
    return combined == SIDE_BACK ? SIDE_BACK : SIDE_SPAN;
}

} // namespace ShapeTestClass
