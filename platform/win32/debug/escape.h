#pragma once
// Outside bytes made safe to quote in diagnostics: printable ASCII stays as it is, line feed,
// carriage return and tab become \n, \r and \t, and every other byte \xhh.

#include <string>
#include <string_view>

namespace win32 {

std::string Escape_Bytes(std::string_view bytes);

} // namespace win32
