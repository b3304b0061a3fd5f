#pragma once
// Control wrappers. A wrapper holds only the window handle; the control's items, data and
// state live with the window, so `static_cast<CComboBox*>(GetDlgItem(id))` and a wrapper bound
// by DDX_Control see the same control.
//
// Notifications follow the Win32 controls: a user action notifies the parent; a call from code
// does not, except list-view selection changes (SetItemState), which send LVN_ITEMCHANGED
// synchronously, one per changed item (the old item's deselection first).
// Sorted list views and combo boxes compare texts without regard to ASCII case and put a new
// entry after existing equal ones.

#include "mfc/afx_wnd.h"

#include <string>

// Push button, check box, radio button, group box. BN_CLICKED comes from a user click, the
// space key or a mnemonic, never from SetCheck; an auto check box toggles before it notifies.
class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
};

class CStatic : public CWnd {
public:
    HICON SetIcon(HICON icon);
};

// Drop-down list. CBN_SELCHANGE comes from a user choice only.
class CComboBox : public CWnd {
public:
    int AddString(LPCSTR text);               // sorted position with CBS_SORT, else the end
    int InsertString(int index, LPCSTR text); // -1 appends
    int DeleteString(UINT index);             // count left, or CB_ERR
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;                      // CB_ERR (-1) when none
    int SetCurSel(int index);                   // out of range: no selection, returns CB_ERR
    DWORD_PTR GetItemData(int index) const;     // CB_ERR for a bad index
    int SetItemData(int index, DWORD_PTR data); // CB_ERR for a bad index
    int FindStringExact(int startAfter, LPCSTR text) const; // whole text, any case; CB_ERR
    int GetLBText(int index, std::string& text) const;      // length, or CB_ERR
    std::string GetLBText(int index) const;
    int GetLBTextLen(int index) const;
};

// Report view. LVN_ITEMCHANGED (NMLISTVIEW, uChanged = LVIF_STATE) for user and code selection
// changes; SetItemData sends one with uChanged = LVIF_PARAM.
class CListCtrl : public CWnd {
public:
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD style);
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    // With LVS_SORTASCENDING the index is ignored: the entry goes to its sorted place. Returns
    // the actual index, or -1.
    int InsertItem(int index, LPCSTR text);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    std::string GetItemText(int index, int subItem) const;
    int GetItemText(int index, int subItem, LPSTR buffer, int size) const;
    BOOL SetItemText(int index, int subItem, LPCSTR text);
    BOOL SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const; // 0 for a bad index
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& position) const;
    int GetNextItem(int start, int flags) const; // LVNI_SELECTED
    BOOL EnsureVisible(int index, BOOL partialOK);
};

// Horizontal trackbar. Range, position and tick calls never notify; a user move sends
// WM_HSCROLL to the parent after the position changed. A range whose maximum is below its minimum
// (SetRange(0, count - 1) with no entries) is empty: GetPos then answers -1.
class CSliderCtrl : public CWnd {
public:
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void SetRangeMin(int minimum, BOOL redraw = FALSE);
    void SetRangeMax(int maximum, BOOL redraw = FALSE);
    void GetRange(int& minimum, int& maximum) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int position);
    int GetPos() const;
    void ClearTics(BOOL redraw = FALSE);
    BOOL SetTic(int position);
    int GetNumTics() const;      // the set positions
    int GetTic(int index) const; // the set position at that index in ascending order, or -1
    void SetPageSize(int size);
    void SetLineSize(int size);
};

// Tab row with its display area. TCN_SELCHANGE comes from a user change only (click or keys),
// never from SetCurSel.
class CTabCtrl : public CWnd {
public:
    LONG InsertItem(int index, LPCSTR text); // index clamped to the count
    LONG InsertItem(int index, TCITEM* item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int index); // previous selection, or -1
    // FALSE: window rectangle -> display rectangle; TRUE: display rectangle -> window rectangle.
    void AdjustRect(BOOL larger, RECT* rect);
};
