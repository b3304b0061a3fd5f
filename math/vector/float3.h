/*
 * Plain three-float value type: operators return new vectors, while Set, Normalize and the
 * compound operators change this one in place. Normalize uses the library's fast reciprocal square
 * root, whereas Length takes a true square root.
 */
#pragma once
// Plain three-component float vector.

#include "math/mathlib/math_lib.h"

#include <cmath>

class Float3Class {
public:
    float x, y, z;

    Float3Class() = default; // components stay unset
    constexpr Float3Class(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float& operator[](int i) { return reinterpret_cast<float*>(this)[i]; }
    const float& operator[](int i) const { return reinterpret_cast<const float*>(this)[i]; }

    void Set(float x_, float y_, float z_) {
        x = x_;
        y = y_;
        z = z_;
    }

    // Squared length needs no square root, so comparing two Length2 values orders vectors by
    // length at lower cost.
    float Length2() const { return x * x + y * y + z * z; }
    // Exact length (a true square root).
    float Length() const { return std::sqrt(Length2()); }

    // Scales to unit length with the fast inverse square root; a zero vector stays unchanged.
    void Normalize() {
        // The zero test keeps a zero length from reaching the reciprocal square root; the result
        // is only as exact as Fast_Reciprocal_Sqrt.
        const float s = Length2();
        if (s != 0.0f) {
            const float k = MathLibClass::Fast_Reciprocal_Sqrt(s);
            x *= k;
            y *= k;
            z *= k;
        }
    }

    static float Dot_Product(const Float3Class& a, const Float3Class& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Right-handed order: (1, 0, 0) crossed with (0, 1, 0) gives (0, 0, 1); swapping the arguments
    // negates the result.
    static Float3Class Cross_Product(const Float3Class& a, const Float3Class& b) {
        return Float3Class(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }

    Float3Class& operator+=(const Float3Class& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Float3Class& operator-=(const Float3Class& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Float3Class& operator*=(float k) {
        x *= k;
        y *= k;
        z *= k;
        return *this;
    }
};

// Keeps the three floats packed with no padding.
static_assert(sizeof(Float3Class) == 12);

inline Float3Class operator+(const Float3Class& a, const Float3Class& b) {
    return Float3Class(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Float3Class operator-(const Float3Class& a, const Float3Class& b) {
    return Float3Class(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Float3Class operator-(const Float3Class& a) {
    return Float3Class(-a.x, -a.y, -a.z);
}
inline Float3Class operator*(const Float3Class& a, float k) {
    return Float3Class(a.x * k, a.y * k, a.z * k);
}
inline Float3Class operator*(float k, const Float3Class& a) {
    return Float3Class(k * a.x, k * a.y, k * a.z);
}
// Exact equality with no tolerance; -0 and 0 compare equal, and a NaN component makes any
// comparison false.
inline bool operator==(const Float3Class& a, const Float3Class& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
