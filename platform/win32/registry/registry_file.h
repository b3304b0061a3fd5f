#pragma once
// The registry file: HKEY_LOCAL_MACHINE as registry-editor export text (UTF-8).
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\Software\Valdrenn]
//   @="default value"
//   "Name"="text with \\ and \""
//   "Count"=dword:0000000b
//   "Blob"=hex:01,02,03
//   "Other"=hex(7):41,00,00,00,00,00
//
// Long hex lists continue on the next line after a trailing backslash. Reading also takes CRLF
// line ends, a byte-order mark (UTF-8, or UTF-16LE as the Windows
// registry editor writes), blank lines and ";" comments. Anything else is damage.

#include "win32/registry/registry_tree.h"

#include <string>
#include <string_view>

namespace win32::registry {

extern const char* const FILE_HEADER;

struct ParseError {
    size_t line = 0; // 1-based; 0 for the file as a whole
    std::string reason;
};

// Fills root (which should be empty) from the file's bytes. False with the first error found
// when the text is not a well-formed registry file; root then holds what was read before it.
bool Parse_Registry_File(std::string_view bytes, Key& root, ParseError* error = nullptr);

// The file text for a tree: every key below the root in depth-first, case-insensitive order;
// the root's section only when it has values.
std::string Format_Registry_File(const Key& root);

// A key's full name as the file writes it: HKEY_LOCAL_MACHINE\Software\Valdrenn.
std::string Key_Name(const KeyPath& path);

} // namespace win32::registry
