/*
 * Builds each test's surroundings in the constructor, undoes them in the destructor, and in
 * between runs the program through Run with scoped message-box and modal-dialog hooks. Every box
 * is appended to boxes before answer, or the default reply, decides what the program gets back;
 * main_ran records whether the main dialog came up. The static helpers read and write the session
 * registry directly, so a test can prepare values before Run and check them after.
 */
#pragma once
// Runs the configuration program as the user starts it, in a temporary working folder with a
// registry file, simulated display adapters and the loopback sound output of its own. Message
// boxes are recorded and answered; the main dialog and any nested dialog are handed to the test
// while they run.

#include "app/config_app.h"
#include "app/config_dialog.h"
#include "app/config_keys.h"
#include "d3d8/adapters/adapter_list.h"
#include "foundation/registry/registry_key.h"
#include "mfc/test_hooks.h"
#include "mss/mss.h"
#include "win32/registry/registry_store.h"
#include "work_folder.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vn::test {

// Two simulated cards: names sort "Acme..." before "Zenith...".
inline const char* const DEFAULT_ADAPTERS = "[Adapter]\n"
                                            "Description=Zenith Vision 2\n"
                                            "Mode=800x600 X8R8G8B8 60\n"
                                            "Mode=1024x768 X8R8G8B8 60\n"
                                            "[Adapter]\n"
                                            "Description=Acme Fast 3D\n"
                                            "Mode=640x480 R5G6B5 60\n"
                                            "Mode=800x600 R5G6B5 60\n"
                                            "Mode=1280x1024 X8R8G8B8 60\n"
                                            "Mode=800x600 X8R8G8B8 60\n"
                                            "Mode=1024x768 X8R8G8B8 60\n";

// One message box as the program asked for it: its text, caption and style flags.
struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT type = 0;
};

class AppSession {
public:
    using MainHandler = std::function<void(CConfigDialog& dialog)>;
    using NestedHandler = std::function<void(CDialog& dialog)>;
    using BoxAnswer = std::function<int(const MessageBoxRecord& box)>;

    explicit AppSession(const std::string& adapters = DEFAULT_ADAPTERS) {
        // The earlier registry path is kept for the destructor.
        if (const char* registry = std::getenv("VNCONFIG_REGISTRY")) {
            previous_registry_ = registry;
        }
        // The registry store is reset only after the variable points at the session's file.
        setenv("VNCONFIG_REGISTRY", folder.File("registry.reg").c_str(), 1);
        win32::Registry_Store_Reset();
        folder_adapters_ = folder.File("adapters.ini");
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is published and the adapters reloaded.
        std::ofstream(folder_adapters_) << adapters;
        setenv("VNCONFIG_D3D8_ADAPTERS", folder_adapters_.c_str(), 1);
        D3D8_Reload_Adapters();
        MSS_Use_Loopback_Output(44100);
    }
    ~AppSession() {
        // The adapters are reloaded after the variable is removed.
        unsetenv("VNCONFIG_D3D8_ADAPTERS");
        D3D8_Reload_Adapters();
        setenv("VNCONFIG_REGISTRY", previous_registry_.c_str(), 1);
        win32::Registry_Store_Reset();
    }

    // Runs the program with the arguments; returns its exit code.
    int Run(const std::vector<std::string>& arguments, MainHandler on_main,
            NestedHandler on_nested = {}) {
        // The strings stay in texts while the program runs; argv only points into their buffers,
        // so texts must not change after the pointers are taken.
        std::vector<std::string> texts = {"VNConfig"};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : texts) {
            argv.push_back(text.data());
        }
        // A terminating null as in a C argv; the count passed is texts.size(), e.g. one argument
        // gives argc 2 and three argv entries.
        argv.push_back(nullptr);
        // Both hooks are locals of this call, so they last only while the program runs.
        mfc::ScopedMessageBoxHook boxes_hook(
            [this](CWnd*, const std::string& text, const std::string& caption, UINT type) {
                // The box is recorded before it is answered, so answer sees it as boxes.back().
                boxes.push_back({text, caption, type});
                if (answer) {
                    return answer(boxes.back());
                }
                // The low four bits hold the button set: a MB_YESNO box is answered IDNO, any
                // other IDOK.
                return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
            });
        mfc::ScopedModalHook modal_hook([&](CDialog& dialog) {
            // The main dialog is told apart by its type; main_ran is set even without a handler,
            // and on_nested sees only the other dialogs.
            if (auto* main = dynamic_cast<CConfigDialog*>(&dialog)) {
                main_ran = true;
                if (on_main) {
                    on_main(*main);
                }
            } else if (on_nested) {
                on_nested(dialog);
            }
        });
        return vnconfig::Run_Program(static_cast<int>(texts.size()), argv.data());
    }

    // The names of a key's values in their stored order.
    static std::vector<std::string> Value_Names(const char* key_path) {
        struct Names {
            std::vector<std::string> list;
            void Add(const PooledStringClass& name) { list.emplace_back(name); }
        } names;
        // The key is checked first, so a missing key yields an empty list.
        if (RegistryKeyClass::Key_Exists(key_path)) {
            RegistryKeyClass key(key_path);
            // The local struct's Add collects each name the key lists.
            key.List_Value_Names(names);
        }
        return names.list;
    }
    static DWORD Dword(const char* key_path, const char* name) {
        RegistryKeyClass key(key_path);
        return key.Read_Dword(name, 0xDEADBEEF);
    }
    static std::string String(const char* key_path, const char* name) {
        RegistryKeyClass key(key_path);
        char buffer[256];
        return key.Read_String(name, buffer, sizeof(buffer), "<missing>");
    }
    static void Set_Dword(const char* key_path, const char* name, DWORD value) {
        RegistryKeyClass key(key_path, true);
        key.Write_Dword(name, value);
    }
    static void Set_String(const char* key_path, const char* name, const char* value) {
        RegistryKeyClass key(key_path, true);
        key.Write_String(name, value);
    }

    // Boxes shown with this caption.
    std::vector<MessageBoxRecord> Boxes(const std::string& caption) const {
        // Copies of the matches, in the order they were shown; the caption must match exactly.
        std::vector<MessageBoxRecord> found;
        for (const MessageBoxRecord& box : boxes) {
            if (box.caption == caption) {
                found.push_back(box);
            }
        }
        return found;
    }

    WorkFolder folder;
    std::vector<MessageBoxRecord> boxes;
    BoxAnswer answer;
    bool main_ran = false;

private:
    std::string folder_adapters_;
    std::string previous_registry_;
};

// The program's screenshots go next to the test program.
inline std::string Screenshot_Path(const std::string& name) {
    // E.g. name "main" gives VN_TEST_BINARY_DIR followed by "/main.png".
    return std::string(VN_TEST_BINARY_DIR) + "/" + name + ".png";
}

} // namespace vn::test
