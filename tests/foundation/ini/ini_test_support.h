#pragma once
// Helpers shared by the INI tests: load from and save to strings, and a message-box recorder.

#include "foundation/ini/ini.h"
#include "foundation/streams/pull_stream.h"
#include "foundation/streams/push_stream.h"
#include "win32/debug/debug.h"

#include <string>
#include <vector>

namespace ini_test {

class StringPushStream : public PushStreamClass {
public:
    int32_t Write(const void* data, int32_t size) override {
        if (data != nullptr && size > 0) {
            text.append(static_cast<const char*>(data), static_cast<size_t>(size));
        }
        return size > 0 ? size : 0;
    }
    std::string text;
};

inline bool Load_Text(INIClass& ini, const std::string& text) {
    if (text.empty()) {
        PullStreamClass nothing; // a memory link of size 0 would read without bound
        return ini.Load(nothing);
    }
    MemoryPullStreamClass stream(text.data(), static_cast<int32_t>(text.size()));
    return ini.Load(stream);
}

inline std::string Save_Text(const INIClass& ini) {
    StringPushStream stream;
    ini.Save(stream);
    return stream.text;
}

struct ShownBox {
    std::string text;
    std::string caption;
    UINT type;
};

// Records message boxes (and keeps debugger output quiet) while it lives.
class BoxRecorder {
public:
    BoxRecorder() {
        previous_box_ = win32::Set_Message_Box_Hook(
            [this](const std::string& text, const std::string& caption, UINT type) {
                boxes.push_back({text, caption, type});
                return IDOK;
            });
        previous_sink_ = win32::Set_Debug_Output_Sink(
            [this](const std::string& text) { debug_output.push_back(text); });
    }
    ~BoxRecorder() {
        win32::Set_Message_Box_Hook(previous_box_);
        win32::Set_Debug_Output_Sink(previous_sink_);
    }
    std::vector<ShownBox> boxes;
    std::vector<std::string> debug_output;

private:
    win32::MessageBoxHook previous_box_;
    win32::DebugOutputSink previous_sink_;
};

} // namespace ini_test
