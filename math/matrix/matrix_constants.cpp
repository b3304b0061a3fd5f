// The ten axis rotations of Mat34Class and Mat33Class, built by constant initialisation so that
// they are ready before any other static initialiser runs.

#include "math/matrix/mat33.h"
#include "math/matrix/mat34.h"

namespace {

using F3 = Float3Class;
using F4 = Float4Class;

// Needed because the Mat34Class constructor from Mat33Class is not constexpr, so constinit could
// not use it. It copies the rows and sets the translation to zero.
constexpr Mat34Class To_Mat34(const Mat33Class& r) {
    return Mat34Class(F4(r.Row[0].x, r.Row[0].y, r.Row[0].z, 0.0f),
                      F4(r.Row[1].x, r.Row[1].y, r.Row[1].z, 0.0f),
                      F4(r.Row[2].x, r.Row[2].y, r.Row[2].z, 0.0f));
}

// Rows follow the column-vector form, RotX(a) = (1, 0, 0), (0, c, -s), (0, s, c), and likewise for
// Y and Z.
constexpr Mat33Class IDENTITY_ROWS(F3(1, 0, 0), F3(0, 1, 0), F3(0, 0, 1));
// Maps +Y to +Z: row 2, (0, 1, 0), dotted with (0, 1, 0) gives 1, and the other rows give 0.
constexpr Mat33Class ROTATE_X90_ROWS(F3(1, 0, 0), F3(0, 0, -1), F3(0, 1, 0));
// A half turn keeps its own axis and negates the other two.
constexpr Mat33Class ROTATE_X180_ROWS(F3(1, 0, 0), F3(0, -1, 0), F3(0, 0, -1));
// The 270 degree rows are the transpose, and thus the inverse, of the 90 degree rows.
constexpr Mat33Class ROTATE_X270_ROWS(F3(1, 0, 0), F3(0, 0, 1), F3(0, -1, 0));
// Maps +Z to +X: row 0, (0, 0, 1), picks the z component.
constexpr Mat33Class ROTATE_Y90_ROWS(F3(0, 0, 1), F3(0, 1, 0), F3(-1, 0, 0));
constexpr Mat33Class ROTATE_Y180_ROWS(F3(-1, 0, 0), F3(0, 1, 0), F3(0, 0, -1));
constexpr Mat33Class ROTATE_Y270_ROWS(F3(0, 0, -1), F3(0, 1, 0), F3(1, 0, 0));
// Maps +X to +Y: row 1, (1, 0, 0), picks the x component.
constexpr Mat33Class ROTATE_Z90_ROWS(F3(0, -1, 0), F3(1, 0, 0), F3(0, 0, 1));
constexpr Mat33Class ROTATE_Z180_ROWS(F3(-1, 0, 0), F3(0, -1, 0), F3(0, 0, 1));
constexpr Mat33Class ROTATE_Z270_ROWS(F3(0, 1, 0), F3(-1, 0, 0), F3(0, 0, 1));

} // namespace

// Copies of the namespace constants; constinit makes a build fail rather than fall back to dynamic
// initialisation.
constinit const Mat33Class Mat33Class::IDENTITY = IDENTITY_ROWS;
constinit const Mat33Class Mat33Class::ROTATE_X90 = ROTATE_X90_ROWS;
constinit const Mat33Class Mat33Class::ROTATE_X180 = ROTATE_X180_ROWS;
constinit const Mat33Class Mat33Class::ROTATE_X270 = ROTATE_X270_ROWS;
constinit const Mat33Class Mat33Class::ROTATE_Y90 = ROTATE_Y90_ROWS;
constinit const Mat33Class Mat33Class::ROTATE_Y180 = ROTATE_Y180_ROWS;
constinit const Mat33Class Mat33Class::ROTATE_Y270 = ROTATE_Y270_ROWS;
constinit const Mat33Class Mat33Class::ROTATE_Z90 = ROTATE_Z90_ROWS;
constinit const Mat33Class Mat33Class::ROTATE_Z180 = ROTATE_Z180_ROWS;
constinit const Mat33Class Mat33Class::ROTATE_Z270 = ROTATE_Z270_ROWS;

// Built from the same row constants, so each Mat34Class rotation equals its Mat33Class twin entry
// for entry, with zero translation.
constinit const Mat34Class Mat34Class::IDENTITY = To_Mat34(IDENTITY_ROWS);
constinit const Mat34Class Mat34Class::ROTATE_X90 = To_Mat34(ROTATE_X90_ROWS);
constinit const Mat34Class Mat34Class::ROTATE_X180 = To_Mat34(ROTATE_X180_ROWS);
constinit const Mat34Class Mat34Class::ROTATE_X270 = To_Mat34(ROTATE_X270_ROWS);
constinit const Mat34Class Mat34Class::ROTATE_Y90 = To_Mat34(ROTATE_Y90_ROWS);
constinit const Mat34Class Mat34Class::ROTATE_Y180 = To_Mat34(ROTATE_Y180_ROWS);
constinit const Mat34Class Mat34Class::ROTATE_Y270 = To_Mat34(ROTATE_Y270_ROWS);
constinit const Mat34Class Mat34Class::ROTATE_Z90 = To_Mat34(ROTATE_Z90_ROWS);
constinit const Mat34Class Mat34Class::ROTATE_Z180 = To_Mat34(ROTATE_Z180_ROWS);
constinit const Mat34Class Mat34Class::ROTATE_Z270 = To_Mat34(ROTATE_Z270_ROWS);
