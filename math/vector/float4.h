#pragma once
// Plain four-component float vector; the rows of the 3x4 and 4x4 matrices.

class Float4Class {
public:
    float x, y, z, w;

    Float4Class() = default; // components stay unset
    constexpr Float4Class(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    float& operator[](int i) { return reinterpret_cast<float*>(this)[i]; }
    const float& operator[](int i) const { return reinterpret_cast<const float*>(this)[i]; }
};

static_assert(sizeof(Float4Class) == 16);
