// Mat34Class: set-up, rotation angles, inverse, products and box transforms.

#include "math/matrix/mat34.h"

#include <cmath>

// Delegates to Set_Rotation_Translation, which writes all twelve entries, so none is left unset as
// the default constructor would leave it.
Mat34Class::Mat34Class(const Mat33Class& r) {
    Set_Rotation_Translation(r, Float3Class(0, 0, 0));
}

void Mat34Class::Set_Rotation_Translation(const Mat33Class& r, const Float3Class& t) {
    for (int i = 0; i < 3; ++i) {
        // Row i takes rotation row i as x, y, z and the i-th component of t as w, its translation
        // entry.
        Row[i] = Float4Class(r[i].x, r[i].y, r[i].z, t[i]);
    }
}

// Only the x, y, z of each row are written, so the translation column in w keeps its value.
void Mat34Class::Set_Rotation(const Mat33Class& r) {
    for (int i = 0; i < 3; ++i) {
        Row[i].x = r[i].x;
        Row[i].y = r[i].y;
        Row[i].z = r[i].z;
    }
}

// Gives the angle exactly only when the matrix turns about X alone: ROTATE_X90 gives atan2(1, 0) =
// pi/2. The result lies in -pi..pi.
float Mat34Class::Get_X_Rotation() const {
    return std::atan2(Row[2].y, Row[1].y);
}
float Mat34Class::Get_Y_Rotation() const {
    return std::atan2(Row[0].z, Row[2].z);
}
float Mat34Class::Get_Z_Rotation() const {
    return std::atan2(Row[1].x, Row[0].x);
}

// Right-multiplying by RotX mixes only columns y and z of each row; x and the translation in w
// stay as they are.
void Mat34Class::Rotate_X(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int r = 0; r < 3; ++r) {
        // Both old values are saved first, because each new entry needs the old value of the
        // other.
        const float m1 = Row[r].y;
        const float m2 = Row[r].z;
        Row[r].y = m1 * c + m2 * s;
        Row[r].z = m2 * c - m1 * s;
    }
}

// Transposes the rotation, which inverts it only when it is orthonormal. out is written while this
// is still being read, which is why the two must be distinct.
void Mat34Class::Compute_Rigid_Inverse(Mat34Class& out) const {
    for (int r = 0; r < 3; ++r) {
        out[r].x = Row[0][r];
        out[r].y = Row[1][r];
        out[r].z = Row[2][r];
    }
    // From p' = R p + t follows p = R^T p' - R^T t. With R the identity and t = (1, 2, 3), out
    // gets translation (-1, -2, -3).
    const Float3Class t = Inverse_Rotate_Direction(Get_Translation());
    out.Set_Translation(-t);
}

Mat34Class Mat34Class::Product(const Mat34Class& a, const Mat34Class& b) {
    Mat34Class out;
    for (int r = 0; r < 3; ++r) {
        const Float4Class& ar = a[r];
        for (int c = 0; c < 4; ++c) {
            // For c = 3 this takes a's rotation row times b's translation column.
            out[r][c] = ar.x * b[0][c] + ar.y * b[1][c] + ar.z * b[2][c];
        }
        // b counts as a 4x4 with the fourth row (0, 0, 0, 1), so a's own translation is added
        // once. With identity rotations, a translation (1, 0, 0) and b translation (0, 2, 0) give
        // (1, 2, 0).
        out[r].w += ar.w;
    }
    return out;
}

void Mat34Class::Multiply(const Mat34Class& a, const Mat34Class& b, Mat34Class& out) {
    // The product is formed in a temporary, so out may be a or b.
    out = Product(a, b);
}

void Mat34Class::Transform_Corner_Box(const Float3Class& min, const Float3Class& max,
                                      Float3Class& out_min, Float3Class& out_max) const {
    Float3Class lo = Get_Translation();
    Float3Class hi = lo;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const float e = Row[i][j] * min[j];
            const float f = Row[i][j] * max[j];
            // Each term picks whichever box end gives the smaller product. For a row (-1, 0, 0)
            // with min.x = 1 and max.x = 3, e = -1 and f = -3, so lo gets -3 and hi gets -1.
            if (e < f) {
                lo[i] += e;
                hi[i] += f;
            } else {
                lo[i] += f;
                hi[i] += e;
            }
        }
    }
    out_min = lo;
    out_max = hi;
}

void Mat34Class::Transform_Center_Box(const Float3Class& center, const Float3Class& extent,
                                      Float3Class& out_center, Float3Class& out_extent) const {
    const Float3Class c = Transform_Point(center);
    Float3Class e;
    for (int i = 0; i < 3; ++i) {
        // The transformed half-size on each axis is the sum of the absolute entries times the
        // extents. ROTATE_Z90 with extent (2, 1, 0.5) gives (1, 2, 0.5).
        e[i] = std::fabs(Row[i].x * extent.x) + std::fabs(Row[i].y * extent.y) +
               std::fabs(Row[i].z * extent.z);
    }
    out_center = c;
    out_extent = e;
}
