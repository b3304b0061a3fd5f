#pragma once
// Shared by the layer's tests: Qt on the offscreen platform, a dialog that records what its
// window procedure receives, and a template with one control of each kind.

#include "mfc/afxwin.h"
#include "mfc/qt_access.h"
#include "mfc/test_hooks.h"
#include "resources/program_resources.h"

#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

namespace mfc_test {

// Qt on the offscreen platform, with the program's name, templates and icons registered as the
// program registers them.
inline void Start_Offscreen_Qt() {
    resources::Register_Program_Resources();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    mfc::Start_Qt();
}

struct Received {
    UINT message;
    UINT code; // WM_COMMAND: notification code; WM_NOTIFY: NMHDR code; WM_HSCROLL: scroll code
    int id;    // control id (WM_TIMER: the timer id)
    NMLISTVIEW list; // WM_NOTIFY with LVN_ITEMCHANGED
};

// Records WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_TIMER and private messages before the base handles
// them.
class RecordingDialog : public CDialog {
public:
    using CDialog::CDialog;
    std::vector<Received> log;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        Received entry{message, 0, 0, {}};
        if (message == WM_COMMAND) {
            entry.code = HIWORD(wParam);
            entry.id = LOWORD(wParam);
        } else if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            entry.code = header->code;
            entry.id = static_cast<int>(header->idFrom);
            if (header->code == LVN_ITEMCHANGED) {
                entry.list = *reinterpret_cast<const NMLISTVIEW*>(lParam);
            }
        } else if (message == WM_HSCROLL) {
            entry.code = LOWORD(wParam);
            entry.id = CWnd::FromHandle(reinterpret_cast<HWND>(lParam))
                           ? CWnd::FromHandle(reinterpret_cast<HWND>(lParam))->GetDlgCtrlID()
                           : 0;
        } else if (message == WM_TIMER) {
            entry.id = static_cast<int>(wParam);
        } else if (message < WM_USER) {
            return CDialog::WindowProc(message, wParam, lParam);
        }
        log.push_back(entry);
        return CDialog::WindowProc(message, wParam, lParam);
    }

    size_t Count(UINT message) const {
        size_t count = 0;
        for (const Received& entry : log) {
            count += entry.message == message ? 1 : 0;
        }
        return count;
    }
};

constexpr int ID_BUTTON = 10;
constexpr int ID_CHECK = 11;
constexpr int ID_COMBO = 12;
constexpr int ID_SORTED_COMBO = 13;
constexpr int ID_LIST = 14;
constexpr int ID_SLIDER = 15;
constexpr int ID_TAB = 16;
constexpr int ID_LABEL = 17;

inline const char* const COMBO_ITEMS[] = {"One", "Two", "Three"};

constexpr DWORD TAB_STOP = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

inline const mfc::ControlTemplate CONTROLS[] = {
    {mfc::ControlKind::Static, ID_LABEL, "&Name:", 4, 4, 40, 8, WS_CHILD | WS_VISIBLE},
    {mfc::ControlKind::PushButton, ID_BUTTON, "&Go", 50, 4, 40, 14, TAB_STOP},
    {mfc::ControlKind::AutoCheckBox, ID_CHECK, "&Check", 100, 4, 50, 10, TAB_STOP},
    {mfc::ControlKind::ComboBox, ID_COMBO, "", 4, 24, 60, 60, TAB_STOP | CBS_DROPDOWNLIST,
     COMBO_ITEMS, 3},
    {mfc::ControlKind::ComboBox, ID_SORTED_COMBO, "", 70, 24, 60, 60,
     TAB_STOP | CBS_DROPDOWNLIST | CBS_SORT},
    {mfc::ControlKind::ListView, ID_LIST, "List1", 4, 44, 120, 60,
     TAB_STOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SORTASCENDING |
         LVS_NOCOLUMNHEADER},
    {mfc::ControlKind::Trackbar, ID_SLIDER, "Slider1", 4, 110, 120, 12, TAB_STOP},
    {mfc::ControlKind::TabControl, ID_TAB, "Tab1", 130, 44, 100, 80, TAB_STOP},
    {mfc::ControlKind::DefPushButton, IDOK, "OK", 130, 130, 40, 14, TAB_STOP | BS_DEFPUSHBUTTON},
    {mfc::ControlKind::PushButton, IDCANCEL, "Cancel", 180, 130, 40, 14, TAB_STOP},
};

inline const mfc::DialogTemplate TEST_DIALOG = {
    9001, "Controls",      WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
    8,    "MS Sans Serif", 240,
    150,  CONTROLS,        static_cast<int>(sizeof(CONTROLS) / sizeof(CONTROLS[0])),
};

} // namespace mfc_test
