#pragma once
// Empty functions, one per curve unit, that MathLibClass::Force_Link_Curves calls so that every
// program built with the math library keeps the curve classes and their persist factories.

void Linear_Curves_Link();
void Hermite_Curves_Link();
void Catmull_Rom_Curves_Link();
void Cardinal_Curves_Link();
void Tcb_Curve_Link();
