// D3DXMatrixMultiply: row-vector product, output may alias an input.
#include "d3dx8/d3dx8.h"

#include <gtest/gtest.h>

namespace {

D3DXMATRIX Translation(float x, float y, float z) {
    return D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

D3DXMATRIX Scaling(float s) {
    return D3DXMATRIX(s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1);
}

// The point (x, y, z, 1) as a row vector times the matrix.
void Transform(const D3DXMATRIX& m, float x, float y, float z, float out[3]) {
    for (int c = 0; c < 3; ++c) {
        out[c] = x * m(0, c) + y * m(1, c) + z * m(2, c) + m(3, c);
    }
}

const D3DXMATRIX A(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
const D3DXMATRIX B(17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
// A * B worked out by hand (row i of A dotted with column j of B).
const D3DXMATRIX AB(250, 260, 270, 280, 618, 644, 670, 696, 986, 1028, 1070, 1112, 1354, 1412, 1470,
                    1528);

TEST(MatrixMultiplyTest, ProductOfRowsAndColumns) {
    D3DXMATRIX out;
    EXPECT_EQ(D3DXMatrixMultiply(&out, &A, &B), &out);
    EXPECT_TRUE(out == AB);
    EXPECT_TRUE(A * B == AB);
    EXPECT_FALSE(B * A == AB);
}

TEST(MatrixMultiplyTest, TheLeftMatrixAppliesFirst) {
    // Scale by 2, then move by (10, 0, 0): the point (1, 1, 1) goes to (12, 2, 2).
    const D3DXMATRIX scale = Scaling(2);
    const D3DXMATRIX move = Translation(10, 0, 0);
    D3DXMATRIX both;
    D3DXMatrixMultiply(&both, &scale, &move);
    float p[3];
    Transform(both, 1, 1, 1, p);
    EXPECT_FLOAT_EQ(p[0], 12);
    EXPECT_FLOAT_EQ(p[1], 2);
    EXPECT_FLOAT_EQ(p[2], 2);
    EXPECT_FLOAT_EQ(both._41, 10);
}

TEST(MatrixMultiplyTest, OutputMayBeEitherInput) {
    D3DXMATRIX left = A;
    D3DXMatrixMultiply(&left, &left, &B);
    EXPECT_TRUE(left == AB);
    D3DXMATRIX right = B;
    D3DXMatrixMultiply(&right, &A, &right);
    EXPECT_TRUE(right == AB);
    D3DXMATRIX square = A;
    D3DXMatrixMultiply(&square, &square, &square);
    EXPECT_TRUE(square == A * A);
    D3DXMATRIX product = A;
    product *= B;
    EXPECT_TRUE(product == AB);
}

TEST(MatrixMultiplyTest, IdentityAndAccess) {
    D3DXMATRIX identity(A);
    EXPECT_EQ(D3DXMatrixIdentity(&identity), &identity);
    EXPECT_TRUE(A * identity == A);
    EXPECT_TRUE(identity * A == A);
    EXPECT_FLOAT_EQ(A(3, 0), 13);
    EXPECT_FLOAT_EQ(A._43, 15);
    const float* values = A;
    EXPECT_FLOAT_EQ(values[4], 5);
    EXPECT_TRUE(D3DXMATRIX(values) == A);
    const D3DMATRIX plain = A;
    EXPECT_TRUE(D3DXMATRIX(plain) == A);
}

} // namespace
