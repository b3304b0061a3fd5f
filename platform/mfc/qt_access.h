#pragma once
// The Qt widget behind a window, for tests that drive real input events or read geometry.
// Includes Qt: not part of afxwin.h.

#include "mfc/afx_wnd.h"

class QWidget;

namespace mfc {

// Null for a window that is gone.
QWidget* Widget_Of(HWND hwnd);
inline QWidget* Widget_Of(const CWnd* wnd) {
    return wnd ? Widget_Of(wnd->m_hWnd) : nullptr;
}

} // namespace mfc
