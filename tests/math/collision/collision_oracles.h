#pragma once
// Independent reference answers for the collision tests, worked in double precision from box
// corners and sampled points: signed separations, static overlap and time-stepped first contact.

#include "math/matrix/mat33.h"
#include "math/shapes/boxes.h"
#include "math/shapes/oriented_box.h"
#include "math/vector/float3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>

namespace oracle {

struct V3 {
    double x = 0, y = 0, z = 0;
    V3() = default;
    V3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit V3(const Float3Class& f) : x(f.x), y(f.y), z(f.z) {}
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
inline V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline double Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(V3 a) {
    return std::sqrt(Dot(a, a));
}

// A box as center, three unit axes and half sizes.
struct Box {
    V3 Center;
    std::array<V3, 3> Axis;
    V3 Extent;

    std::array<V3, 8> Corners(V3 offset = {}) const {
        std::array<V3, 8> out;
        for (int c = 0; c < 8; ++c) {
            V3 p = Center + offset;
            for (int k = 0; k < 3; ++k) {
                p = p + Axis[k] * (((c >> k) & 1) ? Extent[k] : -Extent[k]);
            }
            out[c] = p;
        }
        return out;
    }
};

inline Box From(const OrientedBoxClass& b) {
    Box out;
    out.Center = V3(b.Center);
    for (int k = 0; k < 3; ++k) {
        out.Axis[k] = V3(b.Get_Axis(k));
    }
    out.Extent = V3(b.Extent);
    return out;
}

inline Box From(const CenterBoxClass& b) {
    return From(OrientedBoxClass(Mat33Class::IDENTITY, b.Center, b.Extent));
}

// Largest gap between the corner projections over the 15 separating axes, each axis scaled to
// unit length: > 0 when the boxes are apart (by at least that much), <= 0 when they overlap.
inline double Separation(const Box& a, const Box& b, V3 offset_a = {}, V3 offset_b = {}) {
    const auto ca = a.Corners(offset_a);
    const auto cb = b.Corners(offset_b);
    std::array<V3, 15> axes;
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        axes[n++] = a.Axis[k];
        axes[n++] = b.Axis[k];
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const V3 l = Cross(a.Axis[i], b.Axis[j]);
            if (Length(l) > 1e-6) {
                axes[n++] = l * (1.0 / Length(l));
            }
        }
    }
    double best = -1e300;
    for (int m = 0; m < n; ++m) {
        double amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
        for (const V3& p : ca) {
            amin = std::min(amin, Dot(p, axes[m]));
            amax = std::max(amax, Dot(p, axes[m]));
        }
        for (const V3& p : cb) {
            bmin = std::min(bmin, Dot(p, axes[m]));
            bmax = std::max(bmax, Dot(p, axes[m]));
        }
        best = std::max(best, std::max(bmin - amax, amin - bmax));
    }
    return best;
}

// Signed distance-like measure of a point against a box: > 0 outside, <= 0 inside.
inline double Point_Separation(const Box& b, V3 p) {
    double best = -1e300;
    for (int k = 0; k < 3; ++k) {
        best = std::max(best, std::fabs(Dot(p - b.Center, b.Axis[k])) - b.Extent[k]);
    }
    return best;
}

// First time in [0, 1] at which sep(t) <= 0, found by stepping and refined by bisection
// (the times of overlap of two convex shapes moving linearly form one interval). -1 when the
// stepping finds none.
inline double First_Contact(const std::function<double(double)>& sep, int steps = 2000) {
    if (sep(0.0) <= 0.0) {
        return 0.0;
    }
    double prev = 0.0;
    for (int s = 1; s <= steps; ++s) {
        const double t = double(s) / steps;
        if (sep(t) <= 0.0) {
            double lo = prev, hi = t;
            for (int it = 0; it < 50; ++it) {
                const double mid = 0.5 * (lo + hi);
                (sep(mid) <= 0.0 ? hi : lo) = mid;
            }
            return hi;
        }
        prev = t;
    }
    return -1.0;
}

// Smallest value of sep over the stepped times.
inline double Min_Over_Steps(const std::function<double(double)>& sep, int steps = 2000) {
    double best = 1e300;
    for (int s = 0; s <= steps; ++s) {
        best = std::min(best, sep(double(s) / steps));
    }
    return best;
}

inline float Uniform(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

inline Float3Class Random_Vector(std::mt19937& rng, float range) {
    return Float3Class(Uniform(rng, -range, range), Uniform(rng, -range, range),
                       Uniform(rng, -range, range));
}

// A random rotation from a normalised random quaternion, right-handed.
inline Mat33Class Random_Basis(std::mt19937& rng) {
    std::normal_distribution<double> n(0.0, 1.0);
    double q[4], len = 0;
    do {
        len = 0;
        for (double& c : q) {
            c = n(rng);
            len += c * c;
        }
    } while (len < 1e-6);
    len = std::sqrt(len);
    const double x = q[0] / len, y = q[1] / len, z = q[2] / len, w = q[3] / len;
    return Mat33Class(Float3Class(float(1 - 2 * (y * y + z * z)), float(2 * (x * y - z * w)),
                                  float(2 * (x * z + y * w))),
                      Float3Class(float(2 * (x * y + z * w)), float(1 - 2 * (x * x + z * z)),
                                  float(2 * (y * z - x * w))),
                      Float3Class(float(2 * (x * z - y * w)), float(2 * (y * z + x * w)),
                                  float(1 - 2 * (x * x + y * y))));
}

} // namespace oracle
