#pragma once
// 3x4 affine transform: a rotation and a translation column, row major. A point transforms as
// p' = R p + t; in a product A x B, B is applied first.

#include "math/matrix/mat33.h"
#include "math/vector/float3.h"
#include "math/vector/float4.h"

class QuatClass;

class Mat34Class {
public:
    Float4Class Row[3];

    Mat34Class() = default; // entries stay unset
    constexpr Mat34Class(const Float4Class& r0, const Float4Class& r1, const Float4Class& r2)
        : Row{r0, r1, r2} {}
    // Rotation copied, translation (0, 0, 0).
    explicit Mat34Class(const Mat33Class& r);

    Float4Class& operator[](int r) { return Row[r]; }
    const Float4Class& operator[](int r) const { return Row[r]; }

    Float3Class Get_Translation() const { return Float3Class(Row[0].w, Row[1].w, Row[2].w); }
    void Set_Translation(const Float3Class& t) {
        Row[0].w = t.x;
        Row[1].w = t.y;
        Row[2].w = t.z;
    }

    void Set_Rotation_Translation(const Mat33Class& r, const Float3Class& t);
    void Set_Rotation(const Mat33Class& r);
    // Quaternion forms.
    void Set_Rotation_Translation(const QuatClass& q, const Float3Class& t);
    void Set_Rotation(const QuatClass& q);

    float Get_X_Rotation() const;
    float Get_Y_Rotation() const;
    float Get_Z_Rotation() const;

    // R p + t.
    Float3Class Transform_Point(const Float3Class& p) const {
        return Float3Class(Row[0].x * p.x + Row[0].y * p.y + Row[0].z * p.z + Row[0].w,
                           Row[1].x * p.x + Row[1].y * p.y + Row[1].z * p.z + Row[1].w,
                           Row[2].x * p.x + Row[2].y * p.y + Row[2].z * p.z + Row[2].w);
    }
    // R v (translation ignored).
    Float3Class Rotate_Direction(const Float3Class& v) const {
        return Float3Class(Row[0].x * v.x + Row[0].y * v.y + Row[0].z * v.z,
                           Row[1].x * v.x + Row[1].y * v.y + Row[1].z * v.z,
                           Row[2].x * v.x + Row[2].y * v.y + Row[2].z * v.z);
    }
    // R^T v.
    Float3Class Inverse_Rotate_Direction(const Float3Class& v) const {
        return Float3Class(Row[0].x * v.x + Row[1].x * v.y + Row[2].x * v.z,
                           Row[0].y * v.x + Row[1].y * v.y + Row[2].y * v.z,
                           Row[0].z * v.x + Row[1].z * v.y + Row[2].z * v.z);
    }

    // Camera at position whose -Z axis points at target.
    void Set_Camera_Look_At(const Float3Class& position, const Float3Class& target, float roll);
    // Object at position whose +X axis points at target.
    void Set_Object_Look_At(const Float3Class& position, const Float3Class& target, float roll);
    // this = this x RotX(angle); translation unchanged.
    void Rotate_X(float angle);

    // out = inverse of a rotation-plus-translation transform; out must differ from this.
    void Compute_Rigid_Inverse(Mat34Class& out) const;
    void Compute_Inverse(Mat34Class& out) const { Compute_Rigid_Inverse(out); }

    static Mat34Class Product(const Mat34Class& a, const Mat34Class& b);
    // out = a x b; out may be a or b.
    static void Multiply(const Mat34Class& a, const Mat34Class& b, Mat34Class& out);

    void Transform_Corner_Box(const Float3Class& min, const Float3Class& max, Float3Class& out_min,
                              Float3Class& out_max) const;
    void Transform_Center_Box(const Float3Class& center, const Float3Class& extent,
                              Float3Class& out_center, Float3Class& out_extent) const;

    bool Is_Orthogonal() const;
    void Re_Orthogonalize();
    // Gauss-Jordan elimination of the rotation part, in place, without pivoting.
    static bool Row_Reduce(Mat34Class& m);

    // Blend of two transforms: translations linearly, rotations by spherical interpolation.
    static Mat34Class& Interpolate(Mat34Class& out, const Mat34Class& a, const Mat34Class& b,
                                   float t);

    static const Mat34Class IDENTITY;
    static const Mat34Class ROTATE_X90;
    static const Mat34Class ROTATE_X180;
    static const Mat34Class ROTATE_X270;
    static const Mat34Class ROTATE_Y90;
    static const Mat34Class ROTATE_Y180;
    static const Mat34Class ROTATE_Y270;
    static const Mat34Class ROTATE_Z90;
    static const Mat34Class ROTATE_Z180;
    static const Mat34Class ROTATE_Z270;
};
