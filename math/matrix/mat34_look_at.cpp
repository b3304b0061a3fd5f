// Look-at builders of Mat34Class for cameras (-Z towards the target) and objects (+X).

#include "math/matrix/mat34.h"

#include <cmath>

// Derives the heading from the XY projection of the direction and the pitch from its height. It
// then overwrites all three rows with a base pose and right-multiplies heading, pitch and roll in
// that order.
void Mat34Class::Set_Camera_Look_At(const Float3Class& position, const Float3Class& target,
                                    float roll) {
    const Float3Class d = target - position;
    const float lxy2 = d.x * d.x + d.y * d.y;
    const float lxy = std::sqrt(lxy2);
    float ch = 1.0f, sh = 0.0f;
    // A target straight above or below, or at the position itself, gets heading 0 instead of a
    // division by zero. For d = (3, 4, 0), lxy = 5, ch = 0.6 and sh = 0.8.
    if (lxy2 != 0.0f) {
        ch = d.x / lxy;
        sh = d.y / lxy;
    }
    const float s2 = lxy2 + d.z * d.z;
    float cp = 1.0f, sp = 0.0f;
    if (s2 != 0.0f) {
        // k serves as 1/|d|, so sp and cp are the sine and cosine of the pitch. Because cp is
        // never negative, the pitch stays within -pi/2..pi/2.
        const float k = MathLibClass::Fast_Reciprocal_Sqrt(s2);
        sp = d.z * k;
        cp = lxy * k;
    }

    // Looking along world +X with the camera's +Y along world +Z.
    Row[0] = Float4Class(0, 0, -1, position.x);
    Row[1] = Float4Class(-1, 0, 0, position.y);
    Row[2] = Float4Class(0, 1, 0, position.z);

    // The roll angle is negated before use.
    const float cr = std::cos(-roll);
    const float sr = std::sin(-roll);
    for (int r = 0; r < 3; ++r) {
        Float4Class& m = Row[r];
        // Heading: this x RotY(heading).
        float m0 = m.x * ch - m.z * sh;
        float m2 = m.x * sh + m.z * ch;
        m.x = m0;
        m.z = m2;
        // Pitch: this x RotX(pitch).
        const float m1 = m.y * cp + m.z * sp;
        // Reads m.z as already changed by the heading step, so each turn acts on the result of the
        // previous one.
        m2 = m.z * cp - m.y * sp;
        m.y = m1;
        m.z = m2;
        // Roll: this x RotZ(-roll).
        m0 = m.x * cr + m.y * sr;
        // Uses the old m.x, because the new value is held in m0 until the next line.
        m.y = m.y * cr - m.x * sr;
        m.x = m0;
    }
}

void Mat34Class::Set_Object_Look_At(const Float3Class& position, const Float3Class& target,
                                    float roll) {
    const Float3Class d = target - position;
    const float lxy2 = d.x * d.x + d.y * d.y;
    const float lxy = std::sqrt(lxy2);
    const float len = std::sqrt(lxy2 + d.z * d.z);
    float cp = 1.0f, sp = 0.0f;
    // If target equals position, the pitch stays 0.
    if (len != 0.0f) {
        sp = d.z / len;
        cp = lxy / len;
    }
    float ch = 1.0f, sh = 0.0f;
    // Straight up or down leaves the heading at 0.
    if (lxy != 0.0f) {
        ch = d.x / lxy;
        sh = d.y / lxy;
    }

    Row[0] = Float4Class(1, 0, 0, position.x);
    Row[1] = Float4Class(0, 1, 0, position.y);
    Row[2] = Float4Class(0, 0, 1, position.z);

    for (int r = 0; r < 3; ++r) {
        Float4Class& m = Row[r];
        // Heading: this x RotZ(heading).
        const float m0 = m.x * ch + m.y * sh;
        m.y = m.y * ch - m.x * sh;
        m.x = m0;
        // Pitch: this x RotY(-pitch).
        const float n0 = m.x * cp + m.z * sp;
        m.z = m.z * cp - m.x * sp;
        m.x = n0;
    }
    // By now the X axis points at the target, so the local X turn rolls the object about its line
    // of sight.
    Rotate_X(roll);
}
