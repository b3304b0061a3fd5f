/*
 * Builds each control kind's style from two bases: CHILD for visible child windows, and TAB_STOP,
 * which adds keyboard focus. Every other word combines one of these with that control's own style
 * bits.
 */
#pragma once
// Style words shared by the templates: what a resource script gives each kind of control.

#include "mfc/afx_types.h"

namespace resources {

constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;
constexpr DWORD TAB_STOP = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD DEF_BUTTON = TAB_STOP | BS_DEFPUSHBUTTON;
constexpr DWORD BUTTON = TAB_STOP | BS_PUSHBUTTON;
constexpr DWORD CHECK_BOX = TAB_STOP | BS_AUTOCHECKBOX;
constexpr DWORD GROUP_BOX = CHILD | BS_GROUPBOX;
constexpr DWORD TEXT = CHILD | SS_LEFT;
constexpr DWORD CENTRED_TEXT = CHILD | SS_CENTER;
constexpr DWORD ICON = CHILD | SS_ICON;
// WS_VSCROLL lets the dropped list scroll when it has more items than fit its height.
constexpr DWORD DROP_LIST = TAB_STOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD DRIVER_LIST = TAB_STOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS | LVS_SORTASCENDING | LVS_AUTOARRANGE |
                              LVS_NOCOLUMNHEADER;
// No WS_VISIBLE, so a test dialog's window is created hidden.
constexpr DWORD POPUP_DIALOG = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
// No WS_VISIBLE and no caption, so a page stays hidden until it is shown.
constexpr DWORD PAGE_DIALOG = WS_CHILD | DS_CONTROL | DS_SETFONT;
constexpr const char* TEMPLATE_FONT = "MS Sans Serif";

} // namespace resources
