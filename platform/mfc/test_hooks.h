#pragma once
// Hooks through which tests answer message boxes and drive modal dialogs, and user actions
// performed on controls the way a user would (they notify as user actions do). The shipped
// program installs no hook.

#include "mfc/afx_dialog.h"

#include <functional>
#include <string>

namespace mfc {

// Answers a message box (IDOK, IDYES, IDNO, ...) instead of showing it. `caption` is the
// caption the box would show (the program's registered name when the caller gave none).
using MessageBoxHook =
    std::function<int(CWnd* owner, const std::string& text, const std::string& caption, UINT type)>;
// Called once for each modal dialog, from its own event loop just after it shows (after the
// messages posted during OnInitDialog). It may inspect the dialog, act on it and call EndDialog;
// when it returns without ending the dialog the loop goes on. Nested dialogs call it again.
using ModalHook = std::function<void(CDialog& dialog)>;

// Each returns the hook it replaces; an empty function restores the default.
MessageBoxHook Set_Message_Box_Hook(MessageBoxHook hook);
ModalHook Set_Modal_Hook(ModalHook hook);

// Installs hooks for a scope and restores the previous ones on exit.
class ScopedMessageBoxHook {
public:
    explicit ScopedMessageBoxHook(MessageBoxHook hook)
        : previous_(Set_Message_Box_Hook(std::move(hook))) {}
    ~ScopedMessageBoxHook() { Set_Message_Box_Hook(std::move(previous_)); }
    ScopedMessageBoxHook(const ScopedMessageBoxHook&) = delete;
    ScopedMessageBoxHook& operator=(const ScopedMessageBoxHook&) = delete;

private:
    MessageBoxHook previous_;
};

class ScopedModalHook {
public:
    explicit ScopedModalHook(ModalHook hook) : previous_(Set_Modal_Hook(std::move(hook))) {}
    ~ScopedModalHook() { Set_Modal_Hook(std::move(previous_)); }
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;

private:
    ModalHook previous_;
};

namespace user {

// Each acts as the user would and returns false when the control is missing, hidden or
// disabled or the index is out of range.
bool Click(CWnd* control);                      // button or check box (BN_CLICKED)
bool Choose_Combo_Item(CWnd* combo, int index); // CBN_SELCHANGE
bool Select_List_Item(CWnd* list, int index);   // LVN_ITEMCHANGED
bool Select_Tab(CWnd* tab, int index);          // TCN_SELCHANGE when the tab changes
bool Move_Slider(CWnd* slider, int position);   // WM_HSCROLL
bool Press_Enter(CWnd* window);                 // the default button of the top-level dialog
bool Press_Escape(CWnd* window);                // IDCANCEL of the top-level dialog
bool Close_Box(CWnd* window);                   // the caption's close box

} // namespace user

// Saves a picture of the window (as it would be on screen) as PNG; false on failure.
bool Save_Screenshot(CWnd* window, const std::string& png_path);

} // namespace mfc
