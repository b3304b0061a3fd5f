#pragma once
// Installable diagnostics hooks: one message hook for messages, warnings and errors, and three
// query hooks. With no hook installed nothing is formatted.

#include <cstdint>

using DebugMessageHookType = int (*)(int level, const char* text);
using DebugQueryHook1Type = bool (*)(uint32_t value);
using DebugQueryHook2Type = int (*)(uint32_t value);
using DebugQueryHook3Type = int (*)(uint32_t value);

constexpr int DEBUG_LEVEL_MESSAGE = 0;
constexpr int DEBUG_LEVEL_WARNING = 1;
constexpr int DEBUG_LEVEL_ERROR = 2;
// Formatted texts are cut to this size, terminator included.
constexpr int DEBUG_TEXT_SIZE = 4096;

// Each setter returns the hook it replaces; null uninstalls.
DebugMessageHookType Set_Debug_Message_Hook(DebugMessageHookType hook);
DebugQueryHook1Type Set_Debug_Query_Hook_1(DebugQueryHook1Type hook);
DebugQueryHook2Type Set_Debug_Query_Hook_2(DebugQueryHook2Type hook);
DebugQueryHook3Type Set_Debug_Query_Hook_3(DebugQueryHook3Type hook);

// printf-style; return the hook's result, 0 without a hook.
int Debug_Message(const char* format, ...) __attribute__((format(printf, 1, 2)));
int Debug_Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
int Debug_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool Query_Debug_Hook_1(uint32_t value);
int Query_Debug_Hook_2(uint32_t value);
int Query_Debug_Hook_3(uint32_t value);

// The system text of a message id; returns the characters stored, 0 on failure.
uint32_t Get_System_Error_Text(uint32_t message_id, char* buffer, uint32_t buffer_size);
// The system text of GetLastError in a 256-character buffer of the calling thread.
const char* Get_Last_Error_Text();
