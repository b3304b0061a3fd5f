#pragma once
// Text lines over any file: Read_Line and Write_Line use only Read, Seek and Write.

#include "foundation/files/win32_file.h"

class LineFileClass : public Win32FileClass {
public:
    LineFileClass() = default;
    explicit LineFileClass(const char* name) : Win32FileClass(name) {}
    ~LineFileClass() override = default;

    // Reads the next line without its line end (CR LF or LF). False at the end of the file.
    bool Read_Line(PooledStringClass& text) { return Read_Line(*this, text); }
    // Writes the text and CR LF; true when both writes were complete.
    bool Write_Line(const char* text) { return Write_Line(*this, text); }

    static bool Read_Line(FileClass& file, PooledStringClass& text);
    static bool Write_Line(FileClass& file, const char* text);
};
