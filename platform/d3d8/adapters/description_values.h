#pragma once
// Value parsers of the adapter description file. Each returns false with a message for the
// reader when the text is not a valid value; nothing is stored then.

#include "d3d8/adapters/adapter_list.h"

#include <string>
#include <vector>

namespace d3d8_adapters {

// Exactly digits hexadecimal digits (at most 16) at text[pos]; also serves sysfs and pci.ids.
bool Parse_Hex_Digits(const std::string& text, size_t pos, size_t digits,
                      unsigned long long* value);

// Words separated by blanks (space, tab).
std::vector<std::string> Split_Words(const std::string& text);

// Decimal or 0x-prefixed hexadecimal, at most max.
bool Parse_Number(const std::string& text, unsigned long long max, unsigned long long* value,
                  std::string* error);
bool Parse_Dword(const std::string& text, DWORD* value, std::string* error);
// Decimal with optional sign, fraction and exponent; finite.
bool Parse_Float_Value(const std::string& text, float* value, std::string* error);
// yes/no, true/false, 1/0 (case ignored).
bool Parse_Bool(const std::string& text, bool* value, std::string* error);
// "product.version.subversion.build", each 0..65535.
bool Parse_Driver_Version(const std::string& text, LARGE_INTEGER* version, std::string* error);
// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (hexadecimal digits).
bool Parse_Guid(const std::string& text, GUID* guid, std::string* error);
// Identifier text: printable, fewer than MAX_DEVICE_IDENTIFIER_STRING bytes.
bool Parse_Identifier_Text(const std::string& text, char (&out)[MAX_DEVICE_IDENTIFIER_STRING],
                           std::string* error);
// "WIDTHxHEIGHT FORMAT [RATE...]": one display mode per rate (60 Hz when none is given).
bool Parse_Mode(const std::string& text, std::vector<D3DDISPLAYMODE>* modes, std::string* error);
// Blank-separated format names; may be empty.
bool Parse_Format_List(const std::string& text, std::vector<D3DFORMAT>* formats,
                       std::string* error);
// Blank-separated "RENDERTARGET:DEPTH" pairs; may be empty.
bool Parse_Mismatch_List(const std::string& text, std::vector<D3D8DepthStencilMismatch>* pairs,
                         std::string* error);
// Bytes with an optional K, M or G suffix (binary multiples); 0 = no limit.
bool Parse_Memory_Size(const std::string& text, unsigned long long* bytes, std::string* error);
// "COUNT RESULT" or "always RESULT" for CreateDevice failures.
bool Parse_Create_Failure(const std::string& text, int* count, HRESULT* result, std::string* error);

} // namespace d3d8_adapters
