// Drop-down list combo boxes.

#include "mfc/afx_controls.h"
#include "mfc/controls_internal.h"

#include <QComboBox>

namespace mfc {

// A non-editable QComboBox gives drop-down-list behaviour, and CBS_SORT is recorded for AddString.
// The activated signal comes only from a user choice, so CBN_SELCHANGE is sent for user picks
// (even re-picking the current item) and not for SetCurSel.
HWND Make_Combo(HWND dialog, const ControlTemplate& control) {
    auto* combo = new QComboBox(dialog->widget);
    combo->setEditable(false);
    HWND hwnd = Make_Control_Record(dialog, combo, control, std::make_unique<CComboBox>());
    // The template's height is the opened list's; the closed box is as high as its font needs.
    combo->resize(combo->width(), combo->sizeHint().height());
    auto state = std::make_unique<ComboState>();
    state->combo = combo;
    state->sorted = (control.style & CBS_SORT) != 0;
    hwnd->state = std::move(state);
    QObject::connect(combo, &QComboBox::activated, hwnd->agent,
                     [hwnd](int) { hwnd->Notify_Command(CBN_SELCHANGE); });
    return hwnd;
}

} // namespace mfc

namespace {

// Every member below treats a null result as a handle with no combo state and returns its error
// value.
mfc::ComboState* Combo(HWND hwnd) {
    return mfc::State_Of<mfc::ComboState>(hwnd);
}

} // namespace

int CComboBox::AddString(LPCSTR text) {
    auto* state = Combo(m_hWnd);
    if (!state) {
        return CB_ERR;
    }
    // A null text adds an empty entry. Without CBS_SORT the entry is appended. With it,
    // Sorted_Insert_Index is given the count and a reader of each existing item's text.
    const std::string entry = text ? text : "";
    int index = state->combo->count();
    if (state->sorted) {
        index = mfc::Sorted_Insert_Index(state->combo->count(), entry, [state](int i) {
            return mfc::From_Qt(state->combo->itemText(i));
        });
    }
    mfc::ProgrammaticChange change(m_hWnd);
    // Every item starts with data 0, stored as a qulonglong for GetItemData to read back.
    state->combo->insertItem(index, mfc::Qt_Text(entry), QVariant::fromValue<qulonglong>(0));
    // QComboBox makes the first item added current, while the Win32 box selects nothing. The index
    // is reset so that GetCurSel still gives CB_ERR.
    if (state->combo->count() == 1) {
        state->combo->setCurrentIndex(-1); // adding selects nothing
    }
    return index;
}

int CComboBox::InsertString(int index, LPCSTR text) {
    auto* state = Combo(m_hWnd);
    // Unlike AddString, this never sorts. An index past the end fails and any negative index
    // appends, so with three items InsertString(-1, ...) returns 3.
    if (!state || index > state->combo->count()) {
        return CB_ERR;
    }
    if (index < 0) {
        index = state->combo->count();
    }
    mfc::ProgrammaticChange change(m_hWnd);
    state->combo->insertItem(index, mfc::Qt_Text(text ? text : ""),
                             QVariant::fromValue<qulonglong>(0));
    if (state->combo->count() == 1) {
        state->combo->setCurrentIndex(-1);
    }
    return index;
}

int CComboBox::DeleteString(UINT index) {
    auto* state = Combo(m_hWnd);
    if (!state || static_cast<int>(index) >= state->combo->count()) {
        return CB_ERR;
    }
    mfc::ProgrammaticChange change(m_hWnd);
    state->combo->removeItem(static_cast<int>(index));
    // On success the result is the count of items left, not the deleted index.
    return state->combo->count();
}

void CComboBox::ResetContent() {
    auto* state = Combo(m_hWnd);
    if (!state) {
        return;
    }
    mfc::ProgrammaticChange change(m_hWnd);
    state->combo->clear();
}

int CComboBox::GetCount() const {
    auto* state = Combo(m_hWnd);
    return state ? state->combo->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
    auto* state = Combo(m_hWnd);
    if (!state) {
        return CB_ERR;
    }
    const int index = state->combo->currentIndex();
    return index >= 0 ? index : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    auto* state = Combo(m_hWnd);
    if (!state) {
        return CB_ERR;
    }
    mfc::ProgrammaticChange change(m_hWnd);
    // An index out of range still clears the selection before returning CB_ERR, so SetCurSel(-1)
    // selects nothing.
    if (index < 0 || index >= state->combo->count()) {
        state->combo->setCurrentIndex(-1);
        return CB_ERR;
    }
    state->combo->setCurrentIndex(index);
    return index;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    auto* state = Combo(m_hWnd);
    if (!state || index < 0 || index >= state->combo->count()) {
        return static_cast<DWORD_PTR>(CB_ERR);
    }
    // On failure, CB_ERR is returned cast to DWORD_PTR.
    return static_cast<DWORD_PTR>(state->combo->itemData(index).toULongLong());
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    auto* state = Combo(m_hWnd);
    if (!state || index < 0 || index >= state->combo->count()) {
        return CB_ERR;
    }
    state->combo->setItemData(index, QVariant::fromValue<qulonglong>(data));
    return 0;
}

int CComboBox::FindStringExact(int startAfter, LPCSTR text) const {
    auto* state = Combo(m_hWnd);
    if (!state || !text) {
        return CB_ERR;
    }
    const int count = state->combo->count();
    // The search starts after startAfter, or at the top when startAfter is -1 or out of range. A
    // match is Compare_Sort_Text returning 0. With four items and startAfter 2 the order is 3, 0,
    // 1, 2. An empty box skips the loop, so the modulo never divides by zero.
    const int first = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
    // The search wraps round to the start, as the Win32 box does.
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (mfc::Compare_Sort_Text(mfc::From_Qt(state->combo->itemText(index)), text) == 0) {
            return index;
        }
    }
    return CB_ERR;
}

int CComboBox::GetLBText(int index, std::string& text) const {
    auto* state = Combo(m_hWnd);
    if (!state || index < 0 || index >= state->combo->count()) {
        return CB_ERR;
    }
    text = mfc::From_Qt(state->combo->itemText(index));
    // The result is the byte length of the converted text. On failure, text is left as it was and
    // CB_ERR is returned.
    return static_cast<int>(text.size());
}

std::string CComboBox::GetLBText(int index) const {
    std::string text;
    GetLBText(index, text);
    return text;
}

// Reuses GetLBText, so a bad index gives CB_ERR rather than 0.
int CComboBox::GetLBTextLen(int index) const {
    std::string text;
    return GetLBText(index, text);
}
