#pragma once
// Per-polygon work shared by the geometry's polygon loops and its box tree's leaves.

#include "math/shapes/tri_ref.h"
#include "math/vector/float3.h"
#include "math/vector/float4.h"

#include <cstdint>

namespace PolygonTests {

// Flag bits of one crossing count.
enum : uint8_t { CROSSED_EDGE = 0x2, ON_POLYGON = 0x4 };

// The unit normal of (p1 - p0) x (p2 - p0) by the fast reciprocal square root; (0, 0, 0) when the
// cross product is zero.
Float3Class Triangle_Normal(const Float3Class& p0, const Float3Class& p1, const Float3Class& p2);
// n and w with n.p + w = 0 on the plane.
Float4Class Triangle_Plane(const Float3Class& p0, const Float3Class& p1, const Float3Class& p2);

// Is p inside the triangle projected onto axes (b, c)? Sets edge when p lies on an edge (or the
// projection is degenerate and p lies on it).
bool Projected_Point_In_Triangle(const Float3Class& p, const Float3Class& p0, const Float3Class& p1,
                                 const Float3Class& p2, int32_t b, int32_t c, bool& edge);

// 1 when the ray from p along sign x axis crosses the polygon ahead of p or p lies on it; ORs
// CROSSED_EDGE and ON_POLYGON into flags.
int32_t Count_Crossing(const TriRefClass& tri, const Float4Class& plane, const Float3Class& p,
                       int32_t axis, int32_t b, int32_t c, float sign, uint8_t& flags);

// The two axes other than axis, as the crossing count orders them.
void Other_Axes(int32_t axis, int32_t& b, int32_t& c);

} // namespace PolygonTests
