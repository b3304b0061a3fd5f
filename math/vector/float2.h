/*
 * Two packed floats with no invariant; the default constructor leaves them unset, so they must be
 * written before being read.
 */
#pragma once
// Plain two-component float vector.

class Float2Class {
public:
    float x, y;

    Float2Class() = default; // components stay unset
    constexpr Float2Class(float x_, float y_) : x(x_), y(y_) {}

    float& operator[](int i) { return reinterpret_cast<float*>(this)[i]; }
    const float& operator[](int i) const { return reinterpret_cast<const float*>(this)[i]; }
};

// Keeps the two floats packed with no padding.
static_assert(sizeof(Float2Class) == 8);

inline bool operator==(const Float2Class& a, const Float2Class& b) {
    return a.x == b.x && a.y == b.y;
}
