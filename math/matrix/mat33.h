#pragma once
// 3x3 rotation matrix, row major, column vectors.

#include "math/vector/float3.h"

class Mat34Class;
class QuatClass;

class Mat33Class {
public:
    Float3Class Row[3];

    Mat33Class() = default; // entries stay unset
    constexpr Mat33Class(const Float3Class& r0, const Float3Class& r1, const Float3Class& r2)
        : Row{r0, r1, r2} {}
    // Copies the rotation part; the translation is dropped.
    explicit Mat33Class(const Mat34Class& m);
    Mat33Class& operator=(const Mat34Class& m);

    Float3Class& operator[](int r) { return Row[r]; }
    const Float3Class& operator[](int r) const { return Row[r]; }

    void Set_From_Mat34(const Mat34Class& m);
    // Rotation of a unit quaternion.
    void Set_Rotation(const QuatClass& q);

    // This times v.
    Float3Class Rotate(const Float3Class& v) const {
        return Float3Class(Float3Class::Dot_Product(Row[0], v), Float3Class::Dot_Product(Row[1], v),
                           Float3Class::Dot_Product(Row[2], v));
    }
    // Column c as a vector.
    Float3Class Get_Column(int c) const { return Float3Class(Row[0][c], Row[1][c], Row[2][c]); }

    // out = a x b. In the first two forms out must differ from the Mat33Class operand; the third
    // allows out to be a or b.
    static void Multiply(const Mat34Class& a, const Mat33Class& b, Mat33Class& out);
    static void Multiply(const Mat33Class& a, const Mat34Class& b, Mat33Class& out);
    static void Multiply(const Mat33Class& a, const Mat33Class& b, Mat33Class& out);

    bool Is_Orthogonal() const;
    // Rebuilds orthonormal rows from row 0 and row 1; falls back to the identity.
    void Re_Orthogonalize();

    static const Mat33Class IDENTITY;
    static const Mat33Class ROTATE_X90;
    static const Mat33Class ROTATE_X180;
    static const Mat33Class ROTATE_X270;
    static const Mat33Class ROTATE_Y90;
    static const Mat33Class ROTATE_Y180;
    static const Mat33Class ROTATE_Y270;
    static const Mat33Class ROTATE_Z90;
    static const Mat33Class ROTATE_Z180;
    static const Mat33Class ROTATE_Z270;
};
