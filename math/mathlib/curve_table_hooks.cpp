// The math library's calls into the key-frame curve units and the curve-table manager.

#include "math/curves/curve_link.h"
#include "math/curves/curve_table_mgr.h"
#include "math/mathlib/math_lib.h"

void MathLibClass::Build_Default_Curve_Table() {
    CurveTableMgrClass::Init_Default_Table();
}

void MathLibClass::Release_Curve_Tables() {
    CurveTableMgrClass::Release_All();
}

void MathLibClass::Force_Link_Curves() {
    Linear_Curves_Link();
    Hermite_Curves_Link();
    Catmull_Rom_Curves_Link();
    Cardinal_Curves_Link();
    Tcb_Curve_Link();
}
