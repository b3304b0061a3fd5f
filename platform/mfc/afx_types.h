/*
 * Declares the integer handle and message types, message numbers, style bits, notification codes
 * and notification records used by the dialog layer, plus helpers that pack two 16-bit words into
 * one value and split them apart. Message-map adapters use LOWORD and HIWORD to unpack wParam; for
 * example, WM_HSCROLL carries the scroll code in the low word and the position in the high word.
 * WM_NOTIFY passes an NMHDR pointer in lParam, and NMLISTVIEW starts with an NMHDR, so one pointer
 * can be read as either record.
 */
#pragma once
// Window-layer scalar types, message numbers, styles and notification records, with the values
// the Windows API documents. HWND, RECT and POINT come from win32/types.h; IDOK, IDCANCEL, IDYES,
// IDNO and the MB_ flags from win32/debug/debug.h.

#include "win32/debug/debug.h"
#include "win32/display/window_styles.h"
#include "win32/runtime/mul_div.h"
#include "win32/types.h"

#include <cstdint>

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using DWORD_PTR = uintptr_t;

// HICON, HDC and POSITION point to incomplete structs, so callers can pass them around but cannot
// look inside them. HCURSOR is the same type as HICON, which is why OnQueryDragIcon's result
// converts to LRESULT just like an icon.
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HDC__;
using HDC = HDC__*;
struct __POSITION;
using POSITION = __POSITION*;

// LOWORD keeps bits 0-15 and HIWORD keeps bits 16-31. For wParam 0x00280005, LOWORD gives 5
// (TB_THUMBTRACK) and HIWORD gives 40, the position that ON_WM_HSCROLL passes to OnHScroll.
constexpr WORD LOWORD(uintptr_t value) {
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
// Both words are widened to DWORD before the shift, so a high word of 0xFFFF shifts in unsigned
// arithmetic rather than as a promoted int. MAKEWPARAM(5, 40) gives 0x00280005.
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// The packing is the same as MAKEWPARAM. The DWORD result is zero-extended wherever LPARAM is
// wider than 32 bits.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_USER = 0x0400;

// Command identifiers.
constexpr UINT ID_HELP = 0xE146; // 57670

// Notification codes.
constexpr WORD BN_CLICKED = 0;
constexpr WORD CBN_SELCHANGE = 1;
// The base wraps -550 to UINT, so tab notification codes count downward from it. TCN_SELCHANGE is
// -551, which is 0xFFFFFDD9. These values are compared against NMHDR::code and against the nCode
// of ON_NOTIFY entries.
constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;
// List-view codes also count down, from -100. LVN_ITEMCHANGED is -101 as a UINT.
constexpr UINT LVN_FIRST = static_cast<UINT>(-100);
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;

// Trackbar scroll codes (low word of WM_HSCROLL's wParam).
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

// Tab-control messages.
constexpr UINT TCM_FIRST = 0x1300;
// Each tab message is an offset from 0x1300, so TCM_SETCURSEL is 0x130C.
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_INSERTITEM = TCM_FIRST + 7;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_PARAM = 0x0008;

// Dialog styles (window styles: win32/display/window_styles.h).
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CONTROL = 0x0400;

// Control styles.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
// Static alignment sits in the low four style bits. Make_Static and Apply_Text compare style & 0xF
// against these values, and SS_LEFT (0) is the fallback.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD CBS_SORT = 0x100;
constexpr DWORD LVS_REPORT = 0x1;
constexpr DWORD LVS_SINGLESEL = 0x4;
constexpr DWORD LVS_SHOWSELALWAYS = 0x8;
constexpr DWORD LVS_SORTASCENDING = 0x10;
constexpr DWORD LVS_AUTOARRANGE = 0x100;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
constexpr DWORD TBS_AUTOTICKS = 0x1;
constexpr DWORD TBS_BOTH = 0x8;
constexpr DWORD TBS_NOTICKS = 0x10;

// List-view item states and change masks.
constexpr UINT LVIS_FOCUSED = 0x1;
constexpr UINT LVIS_SELECTED = 0x2;
constexpr UINT LVIF_TEXT = 0x1;
constexpr UINT LVIF_PARAM = 0x4;
constexpr UINT LVIF_STATE = 0x8;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVNI_SELECTED = 0x2;

// Buttons, combo boxes.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int CB_ERR = -1;

// Show (placement flags: win32/display/window_styles.h).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// System metrics, icons, message boxes.
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr UINT MB_ICONEXCLAMATION = 0x30;

// This header opens every WM_NOTIFY record. ON_NOTIFY entries match its code together with the
// sender's control id.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// The record begins with NMHDR, so a handler's NMHDR* can be cast to LPNMLISTVIEW for LVN_ codes.
// uChanged holds LVIF_ bits, and uNewState and uOldState hold LVIS_ bits. A row that becomes
// selected has LVIS_SELECTED in uNewState but not in uOldState.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

// mask (TCIF_TEXT, TCIF_PARAM) says which of pszText and lParam carry a value.
struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

// SM_CXICON and SM_CYICON are 32; SM_CXVSCROLL is the scroll-bar width of the widget style.
int GetSystemMetrics(int index);
