// Shapes against a plane and against an axis-aligned plane.

#include "math/classify/shape_classify.h"
#include "math/classify/side_rules.h"

namespace ShapeTestClass {

// The distance from the axis plane is read through SideRules::Point with its default tolerance, so
// a point within it counts as SIDE_ON.
int32_t Classify(const AxisPlaneClass& plane, const Float3Class& point) {
    return SideRules::Point(plane.Distance(point));
}

int32_t Classify(const AxisPlaneClass& plane, const SegmentClass& segment) {
    // The two end codes are ORed and combined: on and on stay SIDE_ON, front with on is
    // SIDE_FRONT, front with back is SIDE_SPAN.
    return SideRules::Combine(SideRules::Point(plane.Distance(segment.P0)) |
                              SideRules::Point(plane.Distance(segment.P1)));
}

int32_t Classify(const AxisPlaneClass& plane, const TriRefClass& tri) {
    // All three vertex pointers are dereferenced, so none may be null.
    return SideRules::Combine(SideRules::Point(plane.Distance(*tri.V[0])) |
                              SideRules::Point(plane.Distance(*tri.V[1])) |
                              SideRules::Point(plane.Distance(*tri.V[2])));
}

int32_t Classify(const AxisPlaneClass& plane, const BallClass& ball) {
    return SideRules::Ball(plane.Distance(ball.Center), ball.Radius);
}

int32_t Classify(const AxisPlaneClass& plane, const CenterBoxClass& box) {
    // Only the box's component along the plane's axis matters: its two faces sit at c - e and c +
    // e, measured from plane.D with BOX_TOLERANCE; c = 5, e = 1, D = 3 puts both faces ahead and
    // gives SIDE_FRONT.
    const float c = box.Center[plane.Axis];
    const float e = box.Extent[plane.Axis];
    const float tolerance = FloatConst::BOX_TOLERANCE;
    return SideRules::Combine(SideRules::Point(c - e - plane.D, tolerance) |
                              SideRules::Point(c + e - plane.D, tolerance));
}

int32_t Classify(const PlaneEqClass& plane, const SegmentClass& segment) {
    return SideRules::Combine(SideRules::Point(plane.Distance(segment.P0)) |
                              SideRules::Point(plane.Distance(segment.P1)));
}

int32_t Classify(const PlaneEqClass& plane, const TriRefClass& tri) {
    return SideRules::Combine(SideRules::Point(plane.Distance(*tri.V[0])) |
                              SideRules::Point(plane.Distance(*tri.V[1])) |
                              SideRules::Point(plane.Distance(*tri.V[2])));
}

int32_t Classify(const PlaneEqClass& plane, const BallClass& ball) {
    return SideRules::Ball(plane.Distance(ball.Center), ball.Radius);
}

int32_t Classify(const PlaneEqClass& plane, const OrientedBoxClass& box) {
    // This goes by the near and far corners, so this overload never answers SIDE_ON.
    return SideRules::Corners(plane, box.Basis, box.Center, box.Extent);
}

} // namespace ShapeTestClass
