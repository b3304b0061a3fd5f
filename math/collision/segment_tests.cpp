/*
 * Casts a segment P0 + t D against planes, triangles, balls and boxes, and classifies it against
 * boxes. Each Sweep accepts a fraction only when it is strictly below hit.Fraction, so repeated
 * calls on one hit keep the nearest. Most sweeps write through Store, which adds the contact point
 * on request. Both box sweeps share Find_Slab_Entry; the oriented one first maps the segment into
 * the box's frame.
 */
#include "math/collision/segment_tests.h"

#include "math/classify/side_rules.h"
#include "math/shapes/axis_normals.h"

#include <algorithm>
#include <cmath>

namespace {

enum { SIDE_LOW, SIDE_MIDDLE, SIDE_HIGH };

// Slab entry of the ray p0 + t d into the box (center, extent).
struct SlabEntry {
    bool Inside;  // p0 lies in the closed box
    bool Hit;     // an entry point on the box was found (only when not inside)
    float T;      // entry fraction
    int32_t Axis; // entry axis
    int32_t Side; // SIDE_LOW or SIDE_HIGH
};

// Slab method: for each axis where p0 lies outside, find the fraction that reaches the nearer
// face. The largest of these is the entry, and the point there must lie within the other two
// slabs. E.g. centre 0, extent 1, p0 (-3, 0, 0) and d (4, 0, 0) give t = 0.5 on axis 0, SIDE_LOW.
SlabEntry Find_Slab_Entry(const Float3Class& p0, const Float3Class& d, const Float3Class& center,
                          const Float3Class& extent) {
    SlabEntry out{false, false, 0.0f, 0, SIDE_MIDDLE};
    int32_t side[3];
    float plane[3];
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float lo = center[i] - extent[i];
        const float hi = center[i] + extent[i];
        if (p0[i] < lo) {
            side[i] = SIDE_LOW;
            plane[i] = lo;
            inside = false;
        } else if (p0[i] > hi) {
            side[i] = SIDE_HIGH;
            plane[i] = hi;
            inside = false;
        } else {
            side[i] = SIDE_MIDDLE;
            plane[i] = 0.0f;
        }
    }
    if (inside) {
        out.Inside = true;
        return out;
    }
    float t[3];
    for (int i = 0; i < 3; ++i) {
        // Axes where p0 is inside, or where the direction is zero, get -1. They win the maximum
        // only when all three do, and that is then a miss.
        t[i] = (side[i] != SIDE_MIDDLE && d[i] != 0.0f) ? (plane[i] - p0[i]) / d[i] : -1.0f;
    }
    int w = 0;
    for (int i = 1; i < 3; ++i) {
        if (t[i] > t[w]) {
            w = i;
        }
    }
    if (t[w] < 0.0f) {
        return out;
    }
    for (int i = 0; i < 3; ++i) {
        if (i == w) {
            continue;
        }
        const float c = p0[i] + t[w] * d[i];
        if (c < center[i] - extent[i] || c > center[i] + extent[i]) {
            return out;
        }
    }
    out.Hit = true;
    out.T = t[w];
    out.Axis = w;
    out.Side = side[w];
    return out;
}

void Store(SweepHitStruct& hit, const SegmentClass& segment, float t, const Float3Class& normal) {
    hit.Fraction = t;
    hit.Normal = normal;
    if (hit.Compute_Contact) {
        hit.Contact_Point = segment.P0 + segment.D * hit.Fraction;
    }
}

} // namespace

namespace ShapeTestClass {

bool Sweep(const SegmentClass& segment, const AxisPlaneClass& plane, SweepHitStruct& hit) {
    const int a = plane.Axis;
    const float da = segment.D[a];
    // A segment parallel to the plane never hits, even one lying in it.
    if (da == 0.0f) {
        return false;
    }
    const float t = -(segment.P0[a] - plane.D) / da;
    // Written as !(t < hit.Fraction), this also rejects a NaN fraction and a tie with the stored
    // hit.
    if (t < 0.0f || t > 1.0f || !(t < hit.Fraction)) {
        return false;
    }
    hit.Fraction = t;
    hit.Normal.Set(0, 0, 0);
    hit.Normal[a] = 1.0f;
    return true;
}

bool Sweep(const SegmentClass& segment, const PlaneEqClass& plane, SweepHitStruct& hit) {
    const float denom = Float3Class::Dot_Product(plane.N, segment.D);
    if (denom == 0.0f) {
        return false;
    }
    const float t = -(Float3Class::Dot_Product(plane.N, segment.P0) - plane.D) / denom;
    if (t < 0.0f || t > 1.0f || !(t < hit.Fraction)) {
        return false;
    }
    Store(hit, segment, t, plane.N);
    return true;
}

bool Sweep(const SegmentClass& segment, const TriRefClass& tri, SweepHitStruct& hit) {
    const Float3Class& n = *tri.N;
    const float denom = Float3Class::Dot_Product(n, segment.D);
    if (denom == 0.0f) {
        return false;
    }
    const float dist = Float3Class::Dot_Product(n, *tri.V[0]);
    const float t = -(Float3Class::Dot_Product(n, segment.P0) - dist) / denom;
    if (t < 0.0f || t > 1.0f) {
        return false;
    }
    if (!tri.Encloses_Point(segment.P0 + segment.D * t)) {
        return false;
    }
    if (!(t < hit.Fraction)) {
        return false;
    }
    Store(hit, segment, t, n);
    return true;
}

bool Sweep(const SegmentClass& segment, const BallClass& ball, SweepHitStruct& hit) {
    const Float3Class rel = ball.Center - segment.P0;
    // With Dir of unit length, proj is the distance along the ray to the point nearest the centre,
    // and disc is the squared half chord. E.g. centre (5, 0, 0), radius 1, P0 at the origin, Dir
    // along x and Length 10 give proj 5, s 1 and t 0.4.
    const float proj = Float3Class::Dot_Product(rel, segment.Dir);
    const float disc = ball.Radius * ball.Radius - (rel.Length2() - proj * proj);
    if (disc < 0.0f) {
        return false;
    }
    const float s = std::sqrt(disc);
    float t = (proj - s) / segment.Length;
    // When the near root lies behind P0, the far root is used. When both lie behind, the ball is
    // behind the start and there is no hit.
    if (t < 0.0f) {
        t = (proj + s) / segment.Length;
        if (t < 0.0f) {
            return false;
        }
    }
    if (!(t < hit.Fraction)) {
        return false;
    }
    // The normal always comes from the near root, even when t came from the far one.
    const Float3Class entry = segment.P0 + segment.Dir * (proj - s);
    const Float3Class offset = entry - ball.Center;
    const Float3Class normal(offset.x / ball.Radius, offset.y / ball.Radius,
                             offset.z / ball.Radius);
    Store(hit, segment, t, normal);
    return true;
}

bool Sweep(const SegmentClass& segment, const CenterBoxClass& box, SweepHitStruct& hit) {
    const SlabEntry entry = Find_Slab_Entry(segment.P0, segment.D, box.Center, box.Extent);
    if (entry.Inside) {
        hit.Start_Inside = true;
        return true;
    }
    if (!entry.Hit || !(entry.T < hit.Fraction)) {
        return false;
    }
    // The normal table index is 2 * axis for the low face and 2 * axis + 1 for the high face; e.g.
    // axis 1 high gives 3.
    const int index = 2 * entry.Axis + (entry.Side == SIDE_HIGH ? 1 : 0);
    Store(hit, segment, entry.T, AXIS_NORMALS[index]);
    return true;
}

bool Sweep(const SegmentClass& segment, const OrientedBoxClass& box, SweepHitStruct& hit) {
    // Into the box's axes about its center, where it is the axis-aligned box.
    const Float3Class rel = segment.P0 - box.Center;
    Float3Class p0;
    Float3Class d;
    for (int k = 0; k < 3; ++k) {
        const Float3Class axis = box.Get_Axis(k);
        // The local coordinates are shifted by the box centre, so Find_Slab_Entry can take the
        // box's own centre and extents. The map is linear, so t is the same fraction of the world
        // segment.
        p0[k] = Float3Class::Dot_Product(axis, rel) + box.Center[k];
        d[k] = Float3Class::Dot_Product(axis, segment.D);
    }
    const SlabEntry entry = Find_Slab_Entry(p0, d, box.Center, box.Extent);
    if (entry.Inside) {
        hit.Start_Inside = true;
        return true;
    }
    if (!entry.Hit || !(entry.T < hit.Fraction)) {
        return false;
    }
    const Float3Class axis = box.Get_Axis(entry.Axis);
    // Back to world space: +axis for the high face, -axis for the low one.
    Store(hit, segment, entry.T, entry.Side == SIDE_HIGH ? axis : -axis);
    return true;
}

int32_t Classify(const CenterBoxClass& box, const SegmentClass& segment) {
    const Float3Class& c = box.Center;
    const Float3Class& e = box.Extent;
    auto inside = [&](const Float3Class& p) {
        return std::fabs(p.x - c.x) <= e.x && std::fabs(p.y - c.y) <= e.y &&
               std::fabs(p.z - c.z) <= e.z;
    };
    // Both ends inside give SIDE_BACK and exactly one gives SIDE_SPAN; the separating-axis tests
    // below run only when neither end is inside.
    const int ends = int(inside(segment.P0)) + int(inside(segment.P1));
    if (ends == 2) {
        return SIDE_BACK;
    }
    if (ends == 1) {
        return SIDE_SPAN;
    }
    const Float3Class g = segment.P0 - c;
    const Float3Class& h = segment.D;
    const Float3Class& u = segment.Dir;
    // Face axes: along axis k the segment covers g[k] to g[k] + h[k], and if all of that lies
    // beyond the extent the two are apart. E.g. g.x 3, h.x -1 and e.x 1 give 2 > 1, so SIDE_FRONT.
    for (int k = 0; k < 3; ++k) {
        if (g[k] > 0.0f) {
            if (g[k] + std::min(h[k], 0.0f) > e[k]) {
                return SIDE_FRONT;
            }
        } else if (g[k] + std::max(h[k], 0.0f) < -e[k]) {
            return SIDE_FRONT;
        }
    }
    // Axes u x box axis: the segment projects to a single point on each of them, so only the box's
    // radius appears on the right.
    if (std::fabs(u.y * g.z - u.z * g.y) > e.y * std::fabs(u.z) + e.z * std::fabs(u.y)) {
        return SIDE_FRONT;
    }
    if (std::fabs(u.z * g.x - u.x * g.z) > e.x * std::fabs(u.z) + e.z * std::fabs(u.x)) {
        return SIDE_FRONT;
    }
    if (std::fabs(u.x * g.y - u.y * g.x) > e.x * std::fabs(u.y) + e.y * std::fabs(u.x)) {
        return SIDE_FRONT;
    }
    return SIDE_SPAN;
}

int32_t Classify(const OrientedBoxClass& box, const SegmentClass& segment) {
    SweepHitStruct hit;
    Sweep(segment, box, hit);
    return SideRules::From_Sweep(hit);
}

} // namespace ShapeTestClass
