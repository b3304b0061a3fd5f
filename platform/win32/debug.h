#pragma once
// Debugger output and message boxes. Both go through hooks so that a headless run never blocks on
// a box and tests can record what was shown.

#include "win32/types.h"

#include <functional>
#include <string>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Writes the text to the debugger output: the installed sink, else standard error.
void OutputDebugStringA(LPCSTR text);
// Shows a message box through the installed hook. With no hook installed the text goes to the
// debugger output and the box answers IDOK (IDYES for yes/no boxes) at once.
int MessageBoxA(void* owner, LPCSTR text, LPCSTR caption, UINT type);

namespace win32 {

using DebugOutputSink = std::function<void(const std::string& text)>;
using MessageBoxHook =
    std::function<int(const std::string& text, const std::string& caption, UINT type)>;

// Each returns the hook it replaces; an empty function restores the default.
DebugOutputSink Set_Debug_Output_Sink(DebugOutputSink sink);
MessageBoxHook Set_Message_Box_Hook(MessageBoxHook hook);

} // namespace win32
