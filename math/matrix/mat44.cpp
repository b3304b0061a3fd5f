// Mat44Class products and the bitwise comparison.

#include "math/matrix/mat44.h"

#include <cstring>

// constinit forces constant initialisation, so IDENTITY is ready before any dynamic static
// initialiser uses it.
constinit const Mat44Class Mat44Class::IDENTITY(Float4Class(1, 0, 0, 0), Float4Class(0, 1, 0, 0),
                                                Float4Class(0, 0, 1, 0), Float4Class(0, 0, 0, 1));

Mat44Class::Mat44Class(const Mat34Class& m) : Row{m[0], m[1], m[2], Float4Class(0, 0, 0, 1)} {}

void Mat44Class::Multiply(const Mat44Class& a, const Mat44Class& b, Mat44Class& out) {
    for (int r = 0; r < 4; ++r) {
        const Float4Class& ar = a[r];
        for (int c = 0; c < 4; ++c) {
            out[r][c] = ar.x * b[0][c] + ar.y * b[1][c] + ar.z * b[2][c] + ar.w * b[3][c];
        }
    }
}

// a acts as a 4x4 whose fourth row is (0, 0, 0, 1).
void Mat44Class::Multiply(const Mat34Class& a, const Mat44Class& b, Mat44Class& out) {
    for (int r = 0; r < 3; ++r) {
        const Float4Class& ar = a[r];
        for (int c = 0; c < 4; ++c) {
            out[r][c] = ar.x * b[0][c] + ar.y * b[1][c] + ar.z * b[2][c] + ar.w * b[3][c];
        }
    }
    // That implicit row times b is just b's fourth row.
    out[3] = b[3];
}

void Mat44Class::Multiply(const Mat44Class& a, const Mat34Class& b, Mat44Class& out) {
    for (int r = 0; r < 4; ++r) {
        const Float4Class& ar = a[r];
        for (int c = 0; c < 3; ++c) {
            // b's implicit fourth row (0, 0, 0, 1) contributes nothing to the first three columns.
            out[r][c] = ar.x * b[0][c] + ar.y * b[1][c] + ar.z * b[2][c];
        }
        // In the w column that implicit row adds ar.w times 1.
        out[r].w = ar.x * b[0].w + ar.y * b[1].w + ar.z * b[2].w + ar.w;
    }
}

bool Mat44Class::Bits_Equal(const Mat44Class& a, const Mat44Class& b) {
    // Sixteen four-byte words leave no room for padding, so memcmp compares only the matrix
    // entries.
    static_assert(sizeof(Mat44Class) == 16 * sizeof(uint32_t));
    return std::memcmp(&a, &b, sizeof(Mat44Class)) == 0;
}
