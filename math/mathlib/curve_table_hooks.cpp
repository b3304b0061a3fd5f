// The math library's calls into the key-frame curve units and the curve-table manager.
// The curve units are not in the library yet: until they are, there is no default table to build,
// no table to release and no curve unit to keep linked. When they arrive, these three bodies call
// the curve-table manager's default-table builder, its release of all tables, and the link hooks
// of the five curve units.

#include "math/mathlib/math_lib.h"

void MathLibClass::Build_Default_Curve_Table() {}

void MathLibClass::Release_Curve_Tables() {}

void MathLibClass::Force_Link_Curves() {}
