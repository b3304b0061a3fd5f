/*
 * Implements D3DXMATRIX construction and comparison and the two matrix helpers, all on the
 * row-major m[4][4] array of D3DMATRIX; operator* and *= both go through D3DXMatrixMultiply.
 */
#include "d3dx8/d3dx8_math.h"

#include <cstring>

// A null pointer leaves the zero matrix from D3DMATRIX{}; otherwise sixteen floats are copied row
// by row.
D3DXMATRIX::D3DXMATRIX(const float* values) : D3DMATRIX{} {
    if (values != nullptr) {
        std::memcpy(&m[0][0], values, sizeof m);
    }
}

D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
                       float m24, float m31, float m32, float m33, float m34, float m41, float m42,
                       float m43, float m44)
    : D3DMATRIX{} {
    const float values[16] = {m11, m12, m13, m14, m21, m22, m23, m24,
                              m31, m32, m33, m34, m41, m42, m43, m44};
    std::memcpy(&m[0][0], values, sizeof m);
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const {
    D3DXMATRIX result;
    D3DXMatrixMultiply(&result, this, &other);
    return result;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other) {
    D3DXMatrixMultiply(this, this, &other);
    return *this;
}

// Exact float comparison: 0.0f and -0.0f compare equal, and a matrix holding NaN never equals
// anything, itself included.
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (m[row][column] != other.m[row][column]) {
                return false;
            }
        }
    }
    return true;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2) {
    // The product is built in a local array and copied out last, so out may alias m1 or m2, as
    // operator*= needs. Entry [r][c] is row r of m1 dotted with column c of m2, so when m1 is the
    // identity each entry reduces to m2[r][c].
    float product[4][4];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            product[row][column] =
                m1->m[row][0] * m2->m[0][column] + m1->m[row][1] * m2->m[1][column] +
                m1->m[row][2] * m2->m[2][column] + m1->m[row][3] * m2->m[3][column];
        }
    }
    std::memcpy(&out->m[0][0], &product[0][0], sizeof product);
    return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    std::memset(&out->m[0][0], 0, sizeof out->m);
    for (int i = 0; i < 4; ++i) {
        out->m[i][i] = 1.0f;
    }
    return out;
}
