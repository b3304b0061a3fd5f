// Mat33Class: copies from Mat34Class, products and orthonormality.

#include "math/matrix/mat33.h"

#include "math/matrix/mat34.h"

#include <cmath>

Mat33Class::Mat33Class(const Mat34Class& m) {
    Set_From_Mat34(m);
}

Mat33Class& Mat33Class::operator=(const Mat34Class& m) {
    Set_From_Mat34(m);
    return *this;
}

void Mat33Class::Set_From_Mat34(const Mat34Class& m) {
    for (int r = 0; r < 3; ++r) {
        // Takes the first three entries of each source row.
        Row[r].Set(m[r].x, m[r].y, m[r].z);
    }
}

namespace {

// out = a x b over plain 3x3 arrays; out never aliases the inputs here.
void Multiply_3x3(const float a[3][3], const float b[3][3], Mat33Class& out) {
    // Entry (r, c) is the dot product of row r of a with column c of b.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
        }
    }
}

void Load(const Mat33Class& m, float out[3][3]) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[r][c] = m[r][c];
        }
    }
}

void Load(const Mat34Class& m, float out[3][3]) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[r][c] = m[r][c];
        }
    }
}

} // namespace

// Every form reads both operands completely before writing, so out may alias either.
void Mat33Class::Multiply(const Mat34Class& a, const Mat33Class& b, Mat33Class& out) {
    float fa[3][3], fb[3][3];
    Load(a, fa);
    Load(b, fb);
    Multiply_3x3(fa, fb, out);
}

void Mat33Class::Multiply(const Mat33Class& a, const Mat34Class& b, Mat33Class& out) {
    float fa[3][3], fb[3][3];
    Load(a, fa);
    Load(b, fb);
    Multiply_3x3(fa, fb, out);
}

void Mat33Class::Multiply(const Mat33Class& a, const Mat33Class& b, Mat33Class& out) {
    float fa[3][3], fb[3][3];
    Load(a, fa);
    Load(b, fb);
    Multiply_3x3(fa, fb, out);
}

bool Mat33Class::Is_Orthogonal() const {
    // BOX_TOLERANCE is 0.0001 and applies both to the row dot products and to each row length's
    // distance from 1.
    const float tolerance = FloatConst::BOX_TOLERANCE;
    // Rows pointing opposite ways are not orthogonal either, so the dot products are compared by
    // magnitude.
    if (std::fabs(Float3Class::Dot_Product(Row[0], Row[1])) > tolerance ||
        std::fabs(Float3Class::Dot_Product(Row[1], Row[2])) > tolerance ||
        std::fabs(Float3Class::Dot_Product(Row[0], Row[2])) > tolerance) {
        return false;
    }
    // Rows that are mutually perpendicular still fail if any length strays from 1 by more than the
    // tolerance; a row of length 1.001 fails.
    for (int r = 0; r < 3; ++r) {
        if (std::fabs(Row[r].Length() - 1.0f) > tolerance) {
            return false;
        }
    }
    return true;
}

void Mat33Class::Re_Orthogonalize() {
    const Float3Class x = Row[0];
    // Row 0 keeps its direction. z is perpendicular to rows 0 and 1, and y = z x x lies in their
    // plane on row 1's side. For rows (2,0,0) and (1,1,0), z = (0,0,2) and y = (0,4,0), which
    // normalize to the identity.
    const Float3Class z = Float3Class::Cross_Product(x, Row[1]);
    const Float3Class y = Float3Class::Cross_Product(z, x);
    const float lx = x.Length();
    const float ly = y.Length();
    const float lz = z.Length();
    const float tolerance = FloatConst::BOX_TOLERANCE;
    // A short vector means row 0 is near zero or rows 0 and 1 are nearly parallel; no stable frame
    // follows from them, so the identity is used instead.
    if (lx >= tolerance && ly >= tolerance && lz >= tolerance) {
        Row[0] = Float3Class(x.x / lx, x.y / lx, x.z / lx);
        Row[1] = Float3Class(y.x / ly, y.y / ly, y.z / ly);
        Row[2] = Float3Class(z.x / lz, z.y / lz, z.z / lz);
    } else {
        *this = IDENTITY;
    }
}
