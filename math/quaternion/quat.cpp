// QuatClass construction: normalisation, axis-angle, local turns, trackball and random rotations.

#include "math/quaternion/quat.h"

#include "win32/runtime/crt.h"

#include <algorithm>
#include <cmath>

void QuatClass::Normalize() {
    // s is the squared length; a zero quaternion is left as it is to avoid dividing by zero.
    const float s = Dot_Product(*this, *this);
    if (s != 0.0f) {
        const float k = MathLibClass::Fast_Reciprocal_Sqrt(s);
        x *= k;
        y *= k;
        z *= k;
        w *= k;
    }
}

void QuatClass::Make_Closest(const QuatClass& other) {
    // q and -q give the same rotation, so negating changes only the sign of the dot product with
    // other.
    if (Dot_Product(*this, other) < 0.0f) {
        x = -x;
        y = -y;
        z = -z;
        w = -w;
    }
}

void QuatClass::Rotate_X(float angle) {
    // Half angle, as the unit form needs. Angle pi gives h = pi/2 and the factor (1, 0, 0, 0).
    const float h = angle * 0.5f;
    *this = *this * QuatClass(std::sin(h), 0, 0, std::cos(h));
}

void QuatClass::Rotate_Y(float angle) {
    const float h = angle * 0.5f;
    *this = *this * QuatClass(0, std::sin(h), 0, std::cos(h));
}

void QuatClass::Rotate_Z(float angle) {
    const float h = angle * 0.5f;
    *this = *this * QuatClass(0, 0, std::sin(h), std::cos(h));
}

void QuatClass::Randomize() {
    const float scale = 1.0f / 65536.0f;
    // The mask keeps the low 16 bits, so each component lies in 0..65535/65536, and 32768 maps to
    // 0.5. All four are non-negative, and if all are zero, Normalize leaves them zero.
    x = static_cast<float>(crt::Rand() & 0xFFFF) * scale;
    y = static_cast<float>(crt::Rand() & 0xFFFF) * scale;
    z = static_cast<float>(crt::Rand() & 0xFFFF) * scale;
    w = static_cast<float>(crt::Rand() & 0xFFFF) * scale;
    Normalize();
}

QuatClass QuatClass::Set_Axis_Angle(const Float3Class& axis, float angle) {
    // Works on a copy, so the caller's axis is not normalised.
    Float3Class a = axis;
    a.Normalize();
    const float s = std::sin(angle * 0.5f);
    return QuatClass(a.x * s, a.y * s, a.z * s, std::cos(angle * 0.5f));
}

namespace {

// Height of a trackball point: on the sphere near the centre, on the hyperbolic sheet outside.
float Trackball_Height(float x, float y, float radius) {
    const float d = std::sqrt(x * x + y * y);
    // Both pieces meet at d = r/sqrt(2). The sphere gives sqrt(r^2 - r^2/2) = r/sqrt(2), and the
    // hyperbola gives (r^2/2)/(r/sqrt(2)), the same.
    const float h = 0.70710677f * radius;
    if (d < h) {
        return std::sqrt(radius * radius - d * d);
    }
    return h * h / d;
}

} // namespace

QuatClass QuatClass::Trackball(float x1, float y1, float x2, float y2, float radius) {
    // No drag means no turn, and it also avoids a zero cross product below.
    if (x1 == x2 && y1 == y2) {
        return QuatClass(0, 0, 0, 1);
    }
    const Float3Class p1(x1, y1, Trackball_Height(x1, y1, radius));
    const Float3Class p2(x2, y2, Trackball_Height(x2, y2, radius));
    // The order p2 x p1 fixes which way the ball turns.
    Float3Class axis = Float3Class::Cross_Product(p2, p1);
    axis.Normalize();

    // The chord over 2r is the sine of half the turn: a chord of r gives t = 0.5, half = pi/6, a
    // 60 degree turn. The clamp keeps asin in its domain when the chord exceeds 2r.
    float t = (p1 - p2).Length() / (2.0f * radius);
    t = std::clamp(t, -1.0f, 1.0f);
    const float half = std::asin(t);
    const float s = std::sin(half);
    return QuatClass(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}
