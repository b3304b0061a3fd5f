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

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
constexpr DWORD LANG_NEUTRAL = 0x00;
constexpr DWORD LANG_USER_DEFAULT = 0x400;
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

// The system text of a Win32 result code (FORMAT_MESSAGE_FROM_SYSTEM only), ending in "\r\n" as
// Windows' texts do. Returns the characters stored without the terminator; 0 with
// ERROR_MR_MID_NOT_FOUND for an unknown code or ERROR_INSUFFICIENT_BUFFER when it does not fit.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD message_id, DWORD language_id,
                     LPSTR buffer, DWORD size, void* arguments);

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
