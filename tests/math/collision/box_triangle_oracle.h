#pragma once
// Independent references for the box/triangle tests: the triangle clipped against the box's six
// slabs in double precision, random boxes and triangles, and a time-stepped sweep.

#include "../math_test_helpers.h"
#include "math/shapes/boxes.h"
#include "math/shapes/oriented_box.h"
#include "math/shapes/tri_ref.h"

#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace boxtri {

using D3 = std::array<double, 3>;

inline double Dot(const D3& a, const D3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A box in double: centre, unit axes, half sizes.
struct Box {
    D3 Center;
    D3 Axis[3];
    D3 Extent;
};

inline Box From(const OrientedBoxClass& b) {
    Box out;
    for (int k = 0; k < 3; ++k) {
        out.Center[k] = b.Center[k];
        out.Extent[k] = b.Extent[k];
        for (int r = 0; r < 3; ++r) {
            out.Axis[k][r] = b.Basis[r][k];
        }
    }
    return out;
}

inline Box From(const CenterBoxClass& b) {
    Box out;
    for (int k = 0; k < 3; ++k) {
        out.Center[k] = b.Center[k];
        out.Extent[k] = b.Extent[k];
        out.Axis[k] = {0, 0, 0};
        out.Axis[k][k] = 1;
    }
    return out;
}

// True when the triangle (moved by offset) meets the box (moved by shift) with every half size
// grown by pad (pad < 0 shrinks): the triangle is clipped against the six slabs in box
// coordinates and anything left means overlap.
inline bool Clip_Overlaps(const Box& box, const D3 shift, const std::array<D3, 3>& tri,
                          const D3 offset, double pad) {
    std::vector<D3> poly;
    for (const D3& v : tri) {
        D3 rel;
        for (int r = 0; r < 3; ++r) {
            rel[r] = v[r] + offset[r] - box.Center[r] - shift[r];
        }
        poly.push_back({Dot(rel, box.Axis[0]), Dot(rel, box.Axis[1]), Dot(rel, box.Axis[2])});
    }
    for (int k = 0; k < 3; ++k) {
        const double limit = box.Extent[k] + pad;
        if (limit < 0) {
            return false;
        }
        for (double sign : {1.0, -1.0}) {
            std::vector<D3> out;
            for (size_t a = 0; a < poly.size(); ++a) {
                const D3& p = poly[a];
                const D3& q = poly[(a + 1) % poly.size()];
                const double dp = limit - sign * p[k];
                const double dq = limit - sign * q[k];
                if (dp >= 0) {
                    out.push_back(p);
                }
                if ((dp >= 0) != (dq >= 0)) {
                    const double u = dp / (dp - dq);
                    out.push_back({p[0] + u * (q[0] - p[0]), p[1] + u * (q[1] - p[1]),
                                   p[2] + u * (q[2] - p[2])});
                }
            }
            poly.swap(out);
            if (poly.empty()) {
                return false;
            }
        }
    }
    return true;
}

// A triangle held with its vertices and its unit normal (from the winding).
struct Triangle {
    Float3Class V[3];
    Float3Class N;
    TriRefClass Ref() const { return TriRefClass(&N, &V[0], &V[1], &V[2]); }
    std::array<D3, 3> Points() const {
        std::array<D3, 3> out;
        for (int k = 0; k < 3; ++k) {
            out[k] = {V[k].x, V[k].y, V[k].z};
        }
        return out;
    }
};

inline Triangle Make_Triangle(const Float3Class& a, const Float3Class& b, const Float3Class& c) {
    Triangle t{{a, b, c}, Float3Class(0, 0, 0)};
    const Float3Class n = Float3Class::Cross_Product(b - a, c - a);
    const double len = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
    if (len > 0) {
        t.N = Float3Class(float(n.x / len), float(n.y / len), float(n.z / len));
    }
    return t;
}

// A triangle near the origin whose edges are at least 0.3 long.
inline Triangle Random_Triangle(std::mt19937& rng, float range) {
    for (;;) {
        const Float3Class a = mathtest::Random_Vector(rng, range);
        const Float3Class b = a + mathtest::Random_Vector(rng, 2.0f);
        const Float3Class c = a + mathtest::Random_Vector(rng, 2.0f);
        if ((b - a).Length() > 0.3f && (c - a).Length() > 0.3f && (c - b).Length() > 0.3f &&
            Float3Class::Cross_Product(b - a, c - a).Length() > 0.1f) {
            return Make_Triangle(a, b, c);
        }
    }
}

inline OrientedBoxClass Random_Oriented_Box(std::mt19937& rng, float range) {
    Mat33Class basis;
    basis.Set_Rotation(mathtest::Random_Quat(rng));
    return OrientedBoxClass(basis, mathtest::Random_Vector(rng, range),
                            Float3Class(mathtest::Uniform(rng, 0.1f, 1.5f),
                                        mathtest::Uniform(rng, 0.1f, 1.5f),
                                        mathtest::Uniform(rng, 0.1f, 1.5f)));
}

inline CenterBoxClass Random_Center_Box(std::mt19937& rng, float range) {
    return CenterBoxClass(mathtest::Random_Vector(rng, range),
                          Float3Class(mathtest::Uniform(rng, 0.1f, 1.5f),
                                      mathtest::Uniform(rng, 0.1f, 1.5f),
                                      mathtest::Uniform(rng, 0.1f, 1.5f)));
}

// What a fine time-stepped sweep sees: the first step at which the box grown by pad meets the
// triangle, and the first at which the box shrunk by pad does (as fractions; empty when none).
struct SteppedSweep {
    std::optional<double> First_Touch;
    std::optional<double> First_Deep;
    double Step;
};

inline SteppedSweep Step_Sweep(const Box& box, const Float3Class& box_move, const Triangle& tri,
                               const Float3Class& tri_move, double pad, int steps) {
    SteppedSweep out{{}, {}, 1.0 / steps};
    const auto points = tri.Points();
    for (int k = 0; k <= steps && !out.First_Deep; ++k) {
        const double t = double(k) / steps;
        const D3 shift = {t * box_move.x, t * box_move.y, t * box_move.z};
        const D3 offset = {t * tri_move.x, t * tri_move.y, t * tri_move.z};
        if (!out.First_Touch && Clip_Overlaps(box, shift, points, offset, pad)) {
            out.First_Touch = t;
        }
        if (out.First_Touch && Clip_Overlaps(box, shift, points, offset, -pad)) {
            out.First_Deep = t;
        }
    }
    return out;
}

// Largest gap between the box (at fraction t) and the triangle along unit direction n, with
// the box on the side n points to: positive when n separates them.
inline double Gap_Along(const Box& box, const Float3Class& box_move, const Triangle& tri,
                        const Float3Class& tri_move, double t, const Float3Class& normal) {
    const D3 n = {normal.x, normal.y, normal.z};
    double center = 0;
    for (int r = 0; r < 3; ++r) {
        center += n[r] * (box.Center[r] + t * box_move[r]);
    }
    double radius = 0;
    for (int k = 0; k < 3; ++k) {
        radius += std::fabs(Dot(n, box.Axis[k])) * box.Extent[k];
    }
    double tri_max = -1e300;
    for (const Float3Class& v : tri.V) {
        const double p = n[0] * (v.x + t * tri_move.x) + n[1] * (v.y + t * tri_move.y) +
                         n[2] * (v.z + t * tri_move.z);
        tri_max = std::max(tri_max, p);
    }
    return (center - radius) - tri_max;
}

// Distance from p to the triangle moved by t times tri_move: the nearest sample of a fine
// barycentric grid, refined once around the best sample.
inline double Distance_To_Triangle(const Float3Class& p, const Triangle& tri,
                                   const Float3Class& tri_move, double t) {
    D3 a, b, c, q;
    for (int r = 0; r < 3; ++r) {
        a[r] = tri.V[0][r] + t * tri_move[r];
        b[r] = tri.V[1][r] + t * tri_move[r];
        c[r] = tri.V[2][r] + t * tri_move[r];
        q[r] = p[r];
    }
    double best = 1e300, bu = 0, bv = 0;
    auto eval = [&](double u, double v) {
        if (u < 0 || v < 0 || u + v > 1) {
            return;
        }
        double d2 = 0;
        for (int r = 0; r < 3; ++r) {
            const double x = a[r] + u * (b[r] - a[r]) + v * (c[r] - a[r]) - q[r];
            d2 += x * x;
        }
        if (d2 < best) {
            best = d2;
            bu = u;
            bv = v;
        }
    };
    const int n = 200;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; i + j <= n; ++j) {
            eval(double(i) / n, double(j) / n);
        }
    }
    const double cu = bu, cv = bv, h = 1.0 / n;
    for (int i = -20; i <= 20; ++i) {
        for (int j = -20; j <= 20; ++j) {
            eval(cu + i * h / 20, cv + j * h / 20);
        }
    }
    return std::sqrt(best);
}

// An axis-aligned box whose path passes beside a triangle edge, clear of it only along the
// motion crossed with that edge.
struct PassingCase {
    Float3Class center;
    Float3Class extent;
    Float3Class move;
    Triangle tri;
};

inline PassingCase Passing_Beside_Edge() {
    return {Float3Class(-0.244506598f, -2.65149832f, -2.40015054f),
            Float3Class(0.318392336f, 0.724165857f, 0.318426102f),
            Float3Class(3.5084219f, 2.65954113f, 1.77599001f),
            Make_Triangle(Float3Class(0.303344965f, -0.498874187f, 1.09852839f),
                          Float3Class(0.906898975f, 0.333416224f, -0.330004334f),
                          Float3Class(2.18298435f, -2.27322793f, -0.819133639f))};
}

// An axis-aligned box whose every gap on the thirteen axes closes within the move while the
// triangle lies clear of its path along the move crossed with a box axis.
inline PassingCase Passing_Clear_On_Motion_Axis() {
    return {Float3Class(-0.793705225f, 0.0528845787f, -2.43795156f),
            Float3Class(0.859556377f, 0.895632029f, 0.531285107f),
            Float3Class(1.04910898f, 3.24879026f, 3.13637257f),
            Make_Triangle(Float3Class(-0.74861455f, -0.70439291f, 0.408997893f),
                          Float3Class(1.14342761f, -0.34490943f, -0.615043521f),
                          Float3Class(-0.801645994f, -1.132002f, 2.32456923f))};
}

} // namespace boxtri
