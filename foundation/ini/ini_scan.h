#pragma once
// Locale-free scanners with the rules of the C library's scanf conversions.

#include <cstdint>
#include <string>

namespace ini_scan {

// "%d": skips white space, optional sign, decimal digits. Returns the text after the number, or
// null when no digit was found.
const char* Scan_Int(const char* text, int32_t* value);
// "%x": skips white space, optional sign, optional "0x", hexadecimal digits.
const char* Scan_Hex(const char* text, int32_t* value);
// "%f" / "%lf": skips white space, then the longest number prefix.
const char* Scan_Float(const char* text, float* value);
const char* Scan_Double(const char* text, double* value);
// Scans "%d,%d,..." (count values); returns how many were assigned.
int Scan_Int_List(const char* text, int32_t* values, int count);
int Scan_Float_List(const char* text, float* values, int count);
// "%f" (six decimals) and "%d".
std::string Format_Fixed(double value);

} // namespace ini_scan
