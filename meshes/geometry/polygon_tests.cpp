/*
 * Builds triangle normals and planes, and tells whether a ray from a point along one axis crosses
 * a triangle. Count_Crossing projects the point and triangle onto the two axes that Other_Axes
 * gives, tests containment there, then uses the plane's signed distance to find whether the
 * crossing lies ahead of the point. Edge and on-polygon hits are ORed into the caller's flag byte,
 * so they gather over many triangles.
 */
#include "meshes/geometry/polygon_tests.h"

#include "math/mathlib/math_lib.h"

namespace PolygonTests {

Float3Class Triangle_Normal(const Float3Class& p0, const Float3Class& p1, const Float3Class& p2) {
    Float3Class n = Float3Class::Cross_Product(p1 - p0, p2 - p0);
    const float length2 = n.Length2();
    if (length2 != 0.0f) {
        n *= MathLibClass::Fast_Reciprocal_Sqrt(length2);
    }
    return n;
}

Float4Class Triangle_Plane(const Float3Class& p0, const Float3Class& p1, const Float3Class& p2) {
    const Float3Class n = Triangle_Normal(p0, p1, p2);
    // With w set this way, n.p0 + w is zero, so points of the triangle lie at distance 0; a
    // degenerate triangle gets (0, 0, 0, 0).
    return Float4Class(n.x, n.y, n.z, -Float3Class::Dot_Product(n, p0));
}

namespace {

struct Point2 {
    float X1;
    float X2;
};

Point2 Sub(const Point2& a, const Point2& b) {
    return {a.X1 - b.X1, a.X2 - b.X2};
}
float Cross(const Point2& u, const Point2& w) {
    return u.X1 * w.X2 - u.X2 * w.X1;
}
float Length2(const Point2& u) {
    return u.X1 * u.X1 + u.X2 * u.X2;
}

bool Point_On_Degenerate(const Point2& p, const Point2 v[3], bool& edge) {
    const Point2 e01 = Sub(v[1], v[0]);
    const Point2 e12 = Sub(v[2], v[1]);
    const Point2 e20 = Sub(v[0], v[2]);
    const float l0 = Length2(e01);
    const float l1 = Length2(e12);
    const float l2 = Length2(e20);
    // The test uses the longest of the three edges; ties fall to e12 or e20, e.g. l0 == l1 > l2
    // picks e12.
    Point2 start = v[2];
    Point2 e = e20;
    if (l0 > l1) {
        if (l0 > l2) {
            start = v[0];
            e = e01;
        }
    } else if (l1 > l2) {
        start = v[1];
        e = e12;
    }
    const float length = Length2(e);
    const Point2 r = Sub(p, start);
    // All three corners coincide, so only that exact point lies on it.
    if (length == 0.0f) {
        if (r.X1 == 0.0f && r.X2 == 0.0f) {
            edge = true;
            return true;
        }
        return false;
    }
    // The point must be collinear with the edge and no farther than its length from either end,
    // which puts it between them.
    if (Cross(r, e) != 0.0f || Length2(r) > length || Length2(Sub(r, e)) > length) {
        return false;
    }
    edge = true;
    return true;
}

} // namespace

bool Projected_Point_In_Triangle(const Float3Class& p, const Float3Class& p0, const Float3Class& p1,
                                 const Float3Class& p2, int32_t b, int32_t c, bool& edge) {
    const Point2 q = {p[b], p[c]};
    const Point2 v[3] = {{p0[b], p0[c]}, {p1[b], p1[c]}, {p2[b], p2[c]}};
    // The area's sign fixes the winding; every edge's cross product must not oppose it, so either
    // winding is accepted.
    const float area = Cross(Sub(v[2], v[0]), Sub(v[1], v[0]));
    if (area == 0.0f) {
        return Point_On_Degenerate(q, v, edge);
    }
    const float o = area > 0.0f ? 1.0f : -1.0f;
    bool on_edge = false;
    for (int i = 0; i < 3; ++i) {
        const Point2& s = v[i];
        const float k = Cross(Sub(q, s), Sub(v[(i + 1) % 3], s));
        if (k * o < 0.0f) {
            return false;
        }
        on_edge = on_edge || k == 0.0f;
    }
    // edge is only set here, never cleared, so it can gather over several calls.
    edge = edge || on_edge;
    return true;
}

int32_t Count_Crossing(const TriRefClass& tri, const Float4Class& plane, const Float3Class& p,
                       int32_t axis, int32_t b, int32_t c, float sign, uint8_t& flags) {
    bool edge = false;
    if (!Projected_Point_In_Triangle(p, *tri.V[0], *tri.V[1], *tri.V[2], b, c, edge)) {
        return 0;
    }
    const uint8_t edge_bit = edge ? CROSSED_EDGE : 0;
    const float n_axis = (&plane.x)[axis];
    const float dist = plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
    // Negative q means the ray meets the plane ahead of p: plane z = 0 with n = (0, 0, 1), p.z =
    // -1 and sign 1 give dist -1, so q is -1.
    const float q = dist * sign * n_axis;
    if (q < 0.0f) {
        flags |= edge_bit;
        return 1;
    }
    if (q == 0.0f) {
        // A zero n_axis means the plane runs along the ray, so there is no crossing; ON_POLYGON is
        // set only when the triangle encloses p.
        if (n_axis != 0.0f) {
            flags |= edge_bit | ON_POLYGON;
            return 1;
        }
        if (tri.Encloses_Point(p)) {
            flags |= ON_POLYGON;
        }
    }
    return 0;
}

void Other_Axes(int32_t axis, int32_t& b, int32_t& c) {
    // The axes go cyclically: axis 2 gives b = 0 and c = 1.
    b = (axis + 1) % 3;
    c = (axis + 2) % 3;
}

} // namespace PolygonTests
