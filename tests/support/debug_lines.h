#pragma once
// What the program writes to the debugger output while an object lives.

#include "win32/debug/debug.h"

#include <string>

namespace vn::test {

class DebugLines {
public:
    DebugLines()
        : previous_(
              win32::Set_Debug_Output_Sink([this](const std::string& line) { text += line; })) {}
    ~DebugLines() { win32::Set_Debug_Output_Sink(previous_); }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    bool Has(const std::string& part) const { return text.find(part) != std::string::npos; }

    std::string text;

private:
    win32::DebugOutputSink previous_;
};

} // namespace vn::test
