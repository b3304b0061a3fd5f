#pragma once
// Whole-file reads for the adapter sources (sysfs attributes, databases, descriptions).

#include <cstddef>
#include <string>

namespace d3d8_adapters {

enum class ReadResult { Ok, Missing, Unreadable, TooLarge, NotAFile };

// Reads the whole file into text. Files larger than max_bytes are refused (TooLarge), and so is
// anything but a regular file (NotAFile): a FIFO or device is never read, so the call never blocks.
ReadResult Read_Text_File(const std::string& path, size_t max_bytes, std::string* text);

// The text with leading and trailing blanks (space, tab, CR, LF) removed.
std::string Trim(const std::string& text);

} // namespace d3d8_adapters
