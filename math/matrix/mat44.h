#pragma once
// 4x4 matrix, row major, column vectors. A Mat34Class used as a 4x4 has the fourth row (0, 0, 0,
// 1).

#include "math/matrix/mat34.h"
#include "math/vector/float4.h"

class Mat44Class {
public:
    Float4Class Row[4];

    Mat44Class() = default; // entries stay unset
    constexpr Mat44Class(const Float4Class& r0, const Float4Class& r1, const Float4Class& r2,
                         const Float4Class& r3)
        : Row{r0, r1, r2, r3} {}
    // The 3x4 with the fourth row (0, 0, 0, 1).
    explicit Mat44Class(const Mat34Class& m);

    Float4Class& operator[](int r) { return Row[r]; }
    const Float4Class& operator[](int r) const { return Row[r]; }

    // out = a x b; out must be a third matrix.
    static void Multiply(const Mat44Class& a, const Mat44Class& b, Mat44Class& out);
    static void Multiply(const Mat34Class& a, const Mat44Class& b, Mat44Class& out);
    static void Multiply(const Mat44Class& a, const Mat34Class& b, Mat44Class& out);

    // Bitwise comparison of the sixteen words: 0.0 and -0.0 differ, an identical NaN is equal.
    static bool Bits_Equal(const Mat44Class& a, const Mat44Class& b);
    static bool Bits_Differ(const Mat44Class& a, const Mat44Class& b) { return !Bits_Equal(a, b); }

    static const Mat44Class IDENTITY;
};
