/*
 * Stores each diagnostics hook in its own atomic pointer, so hooks can be swapped while other
 * threads call through them; each call loads the pointer once and uses that copy. The message
 * functions share Send, which formats into a stack buffer only when a message hook is installed,
 * and the query functions return false or 0 when no hook is installed. The two error-text helpers
 * ask the system for the text of a message id.
 */
#include "foundation/diagnostics/debug_hooks.h"

#include "win32/debug/debug.h"
#include "win32/runtime/crt.h"

#include <atomic>
#include <cstdarg>

namespace {

std::atomic<DebugMessageHookType> message_hook{nullptr};
std::atomic<DebugQueryHook1Type> query_hook_1{nullptr};
std::atomic<DebugQueryHook2Type> query_hook_2{nullptr};
std::atomic<DebugQueryHook3Type> query_hook_3{nullptr};

int Send(int level, const char* format, va_list args) {
    DebugMessageHookType hook = message_hook.load(std::memory_order_acquire);
    if (hook == nullptr) {
        return 0;
    }
    char text[DEBUG_TEXT_SIZE];
    if (crt::Vsnprintf(text, sizeof(text), format, args) < 0) {
        text[sizeof(text) - 1] = '\0';
    }
    return hook(level, text);
}

} // namespace

DebugMessageHookType Set_Debug_Message_Hook(DebugMessageHookType hook) {
    // exchange returns the previous hook atomically, so two racing setters each get a distinct
    // predecessor back.
    return message_hook.exchange(hook);
}
DebugQueryHook1Type Set_Debug_Query_Hook_1(DebugQueryHook1Type hook) {
    return query_hook_1.exchange(hook);
}
DebugQueryHook2Type Set_Debug_Query_Hook_2(DebugQueryHook2Type hook) {
    return query_hook_2.exchange(hook);
}
DebugQueryHook3Type Set_Debug_Query_Hook_3(DebugQueryHook3Type hook) {
    return query_hook_3.exchange(hook);
}

int Debug_Message(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = Send(DEBUG_LEVEL_MESSAGE, format, args);
    va_end(args);
    return result;
}

int Debug_Warning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = Send(DEBUG_LEVEL_WARNING, format, args);
    va_end(args);
    return result;
}

int Debug_Error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = Send(DEBUG_LEVEL_ERROR, format, args);
    va_end(args);
    return result;
}

bool Query_Debug_Hook_1(uint32_t value) {
    DebugQueryHook1Type hook = query_hook_1.load(std::memory_order_acquire);
    return hook != nullptr && hook(value);
}

int Query_Debug_Hook_2(uint32_t value) {
    DebugQueryHook2Type hook = query_hook_2.load(std::memory_order_acquire);
    return hook != nullptr ? hook(value) : 0;
}

int Query_Debug_Hook_3(uint32_t value) {
    DebugQueryHook3Type hook = query_hook_3.load(std::memory_order_acquire);
    return hook != nullptr ? hook(value) : 0;
}

uint32_t Get_System_Error_Text(uint32_t message_id, char* buffer, uint32_t buffer_size) {
    // Uses the neutral language here, while Get_Last_Error_Text asks for the user's default
    // language.
    return FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, message_id, LANG_NEUTRAL, buffer,
                          buffer_size, nullptr);
}

const char* Get_Last_Error_Text() {
    thread_local char text[256];
    // The buffer is cleared first so that a failed FormatMessageA leaves an empty string. Each
    // thread has its own buffer, and the next call on the same thread overwrites it.
    text[0] = '\0';
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), LANG_USER_DEFAULT, text,
                   sizeof(text), nullptr);
    return text;
}
