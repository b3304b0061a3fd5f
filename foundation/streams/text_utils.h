#pragma once
// Small text helpers. A blank is any byte (or 16-bit unit) of code 0x20 or below.

#include <cstdint>

class PullStreamClass;

// A heap copy (new[]) of the text with its terminator; null gives null.
char* Duplicate_Text(const char* text);
// Trim in place and return the same pointer; null gives null.
char* Trim_Text(char* text);
char16_t* Trim_Wide_Text(char16_t* text);
// Reads one line (line feed ends it, carriage returns dropped), keeps at most size - 1
// characters, trims it and returns its length. *end is set when the source ran dry.
int32_t Read_Text_Line(PullStreamClass* stream, char* buffer, int32_t size, bool* end);
// The same over 16-bit units; size counts characters.
int32_t Read_Wide_Text_Line(PullStreamClass* stream, char16_t* buffer, int32_t size, bool* end);
