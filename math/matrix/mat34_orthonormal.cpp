// Orthonormality test and repair of Mat34Class, and the row reduction of its rotation part.

#include "math/matrix/mat34.h"

#include <cmath>

namespace {

Float3Class Rotation_Row(const Float4Class& row) {
    return Float3Class(row.x, row.y, row.z);
}

} // namespace

bool Mat34Class::Is_Orthogonal() const {
    const float tolerance = FloatConst::BOX_TOLERANCE;
    const Float3Class r0 = Rotation_Row(Row[0]);
    const Float3Class r1 = Rotation_Row(Row[1]);
    const Float3Class r2 = Rotation_Row(Row[2]);
    // Rows pointing opposite ways are not orthogonal either, so the dot products are compared by
    // magnitude.
    if (std::fabs(Float3Class::Dot_Product(r0, r1)) > tolerance ||
        std::fabs(Float3Class::Dot_Product(r1, r2)) > tolerance ||
        std::fabs(Float3Class::Dot_Product(r0, r2)) > tolerance) {
        return false;
    }
    if (std::fabs(r0.Length2() - 1.0f) > tolerance || std::fabs(r1.Length2() - 1.0f) > tolerance ||
        std::fabs(r2.Length2() - 1.0f) > tolerance) {
        return false;
    }
    return true;
}

void Mat34Class::Re_Orthogonalize() {
    const Float3Class x = Rotation_Row(Row[0]);
    const Float3Class z = Float3Class::Cross_Product(x, Rotation_Row(Row[1]));
    const Float3Class y = Float3Class::Cross_Product(z, x);
    const float lx = x.Length();
    const float ly = y.Length();
    const float lz = z.Length();
    const float tolerance = FloatConst::BOX_TOLERANCE;
    if (lx >= tolerance && ly >= tolerance && lz >= tolerance) {
        Row[0] = Float4Class(x.x / lx, x.y / lx, x.z / lx, Row[0].w);
        Row[1] = Float4Class(y.x / ly, y.y / ly, y.z / ly, Row[1].w);
        Row[2] = Float4Class(z.x / lz, z.y / lz, z.z / lz, Row[2].w);
    } else {
        *this = IDENTITY;
    }
}

namespace {

void Scale_Row(Float4Class& row, float k) {
    row.x *= k;
    row.y *= k;
    row.z *= k;
    row.w *= k;
}

// row -= factor x pivot, translation included, as an ordinary row operation.
void Eliminate(Float4Class& row, const Float4Class& pivot, int column) {
    const float factor = row[column];
    row.x -= factor * pivot.x;
    row.y -= factor * pivot.y;
    row.z -= factor * pivot.z;
    row.w -= factor * pivot.w;
}

} // namespace

// The translation column follows the same row operations, so after a true return it holds
// R^-1 t.
bool Mat34Class::Row_Reduce(Mat34Class& m) {
    if (m[0].x == 0.0f) {
        return false;
    }
    Scale_Row(m[0], 1.0f / m[0].x);
    Eliminate(m[1], m[0], 0);
    Eliminate(m[2], m[0], 0);

    if (m[1].y == 0.0f) {
        return false;
    }
    Scale_Row(m[1], 1.0f / m[1].y);
    Eliminate(m[2], m[1], 1);

    if (m[2].z == 0.0f) {
        return false;
    }
    Scale_Row(m[2], 1.0f / m[2].z);
    Eliminate(m[1], m[2], 2);
    Eliminate(m[0], m[2], 2);
    Eliminate(m[0], m[1], 1);
    return true;
}
