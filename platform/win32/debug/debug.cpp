/*
 * Routes debugger text and message boxes through replaceable hooks, held as shared pointers under
 * one mutex. Each call takes a snapshot of the current hook and runs it outside the lock. With no
 * hook, text goes to standard error, and a box is logged as one "caption: text" line and answered
 * at once.
 */
#include "win32/debug/debug.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

// Hooks are copied out under the lock and called outside it, so a hook may itself write debugger
// output or swap hooks without deadlocking.
std::mutex hook_mutex;
std::shared_ptr<const win32::DebugOutputSink> output_sink;
std::shared_ptr<const win32::MessageBoxHook> message_box_hook;

template <typename Hook>
std::shared_ptr<const Hook> Current(const std::shared_ptr<const Hook>& slot) {
    std::lock_guard<std::mutex> lock(hook_mutex);
    return slot;
}

template <typename Hook> Hook Swap(std::shared_ptr<const Hook>& slot, Hook hook) {
    // An empty function is stored as null, so Current then finds no hook and the default path
    // runs.
    auto next = hook ? std::make_shared<const Hook>(std::move(hook)) : nullptr;
    std::lock_guard<std::mutex> lock(hook_mutex);
    auto previous = std::move(slot);
    slot = std::move(next);
    return previous ? *previous : Hook();
}

int Default_Answer(UINT type) {
    // Only the low four bits, the button set, choose the answer, so icon bits are ignored.
    switch (type & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    default:
        return IDOK;
    }
}

} // namespace

void OutputDebugStringA(LPCSTR text) {
    std::string message = text != nullptr ? text : "";
    if (auto sink = Current(output_sink)) {
        (*sink)(message);
        return;
    }
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fflush(stderr);
}

int MessageBoxA(void*, LPCSTR text, LPCSTR caption, UINT type) {
    std::string body = text != nullptr ? text : "";
    std::string title = caption != nullptr ? caption : "Error";
    if (auto hook = Current(message_box_hook)) {
        return (*hook)(body, title, type);
    }
    std::string line = title + ": " + body;
    // Adds a newline only when the line lacks one, so each box logs exactly one line.
    if (line.empty() || line.back() != '\n') {
        line += '\n';
    }
    OutputDebugStringA(line.c_str());
    return Default_Answer(type);
}

namespace win32 {

DebugOutputSink Set_Debug_Output_Sink(DebugOutputSink sink) {
    return Swap(output_sink, std::move(sink));
}

MessageBoxHook Set_Message_Box_Hook(MessageBoxHook hook) {
    return Swap(message_box_hook, std::move(hook));
}

} // namespace win32
