// Conversions between quaternions and the matrix classes, and Mat34Class::Interpolate.

#include "math/quaternion/quat.h"

#include <cmath>

namespace {

// Rotation rows of a unit quaternion.
void Rotation_Rows(const QuatClass& q, float m[3][3]) {
    // Standard rows for a unit quaternion; a non-unit one gives a scaled matrix. q = (0, 0,
    // 0.7071, 0.7071) gives the ROTATE_Z90 rows.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m[0][1] = 2.0f * (x * y - w * z);
    m[0][2] = 2.0f * (x * z + w * y);
    m[1][0] = 2.0f * (x * y + w * z);
    m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m[1][2] = 2.0f * (y * z - w * x);
    m[2][0] = 2.0f * (x * z - w * y);
    m[2][1] = 2.0f * (y * z + w * x);
    m[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

// Quaternion of a 3x3 rotation: from the trace when it is positive, else from the largest
// diagonal entry.
template <typename Matrix> QuatClass From_Rotation(const Matrix& m) {
    // Accepts any type indexed as m[r][c] and reads only the upper-left 3x3, so Mat34Class
    // translation and Mat44Class's fourth row and column are ignored.
    QuatClass q(0, 0, 0, 1);
    const float tr = m[0][0] + m[1][1] + m[2][2];
    // A positive trace makes s > 1 and w > 0.5, so the division is well away from zero. The
    // identity gives s = 2, w = 1 and x = y = z = 0.
    if (tr > 0.0f) {
        float s = std::sqrt(tr + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m[2][1] - m[1][2]) * s;
        q.y = (m[0][2] - m[2][0]) * s;
        q.z = (m[1][0] - m[0][1]) * s;
        return q;
    }
    static constexpr int next[3] = {1, 2, 0};
    int i = 0;
    // Otherwise the largest diagonal entry picks the component with the largest magnitude, so it
    // divides by the biggest value.
    if (m[1][1] > m[0][0]) {
        i = 1;
    }
    if (m[2][2] > m[i][i]) {
        i = 2;
    }
    const int j = next[i];
    const int k = next[j];
    // s equals 2|q_i|. ROTATE_X180 (diagonal 1, -1, -1) gives i = 0, s = 2, x = 1, and y, z and w
    // all 0.
    float s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1.0f);
    q[i] = s * 0.5f;
    // If s is zero, every other component is multiplied by zero, so the whole quaternion comes out
    // zero.
    if (s != 0.0f) {
        s = 0.5f / s;
    }
    q.w = (m[k][j] - m[j][k]) * s;
    q[j] = (m[j][i] + m[i][j]) * s;
    q[k] = (m[k][i] + m[i][k]) * s;
    return q;
}

} // namespace

QuatClass QuatClass::From_Mat33(const Mat33Class& m) {
    return From_Rotation(m);
}
QuatClass QuatClass::From_Mat34(const Mat34Class& m) {
    return From_Rotation(m);
}
QuatClass QuatClass::From_Mat44(const Mat44Class& m) {
    return From_Rotation(m);
}

Mat33Class QuatClass::To_Mat33(const QuatClass& q) {
    Mat33Class out;
    out.Set_Rotation(q);
    return out;
}

Mat34Class QuatClass::To_Mat34(const QuatClass& q) {
    Mat34Class out;
    // The translation is set to zero, since the default constructor leaves it unset.
    out.Set_Rotation_Translation(q, Float3Class(0, 0, 0));
    return out;
}

// The fourth row and column are those of the identity.
Mat44Class QuatClass::To_Mat44(const QuatClass& q) {
    float m[3][3];
    Rotation_Rows(q, m);
    return Mat44Class(Float4Class(m[0][0], m[0][1], m[0][2], 0),
                      Float4Class(m[1][0], m[1][1], m[1][2], 0),
                      Float4Class(m[2][0], m[2][1], m[2][2], 0), Float4Class(0, 0, 0, 1));
}

void Mat33Class::Set_Rotation(const QuatClass& q) {
    float m[3][3];
    Rotation_Rows(q, m);
    for (int r = 0; r < 3; ++r) {
        Row[r].Set(m[r][0], m[r][1], m[r][2]);
    }
}

// Leaves the translation in w unchanged, like the Mat33Class form.
void Mat34Class::Set_Rotation(const QuatClass& q) {
    float m[3][3];
    Rotation_Rows(q, m);
    for (int r = 0; r < 3; ++r) {
        Row[r].x = m[r][0];
        Row[r].y = m[r][1];
        Row[r].z = m[r][2];
    }
}

void Mat34Class::Set_Rotation_Translation(const QuatClass& q, const Float3Class& t) {
    Set_Rotation(q);
    Set_Translation(t);
}

Mat34Class& Mat34Class::Interpolate(Mat34Class& out, const Mat34Class& a, const Mat34Class& b,
                                    float t) {
    // All inputs are read before out is written, so out may be a or b. With t = 0.25, ta = (0, 0,
    // 0) and tb = (4, 0, 0), the translation is (1, 0, 0).
    const Float3Class ta = a.Get_Translation();
    const Float3Class tb = b.Get_Translation();
    const Float3Class translation = ta + (tb - ta) * t;
    QuatClass q;
    // Each rotation goes through its quaternion, so the translations of a and b play no part in
    // the blend of rotations.
    QuatClass::Slerp(q, QuatClass::From_Mat34(a), QuatClass::From_Mat34(b), t);
    out.Set_Rotation(q);
    out.Set_Translation(translation);
    return out;
}
