#pragma once
// CWnd: a C++ object that is attached to a window (HWND). Messages reach the object through its
// virtual WindowProc: SendMessage calls it directly, PostMessage queues the message for the
// event loop. The window itself is a Qt widget kept inside the layer.

#include "mfc/afx_msgmap.h"

#include <string>

class CWnd;
using CScrollBar = CWnd;

struct CPoint : POINT {
    CPoint() : POINT{0, 0} {}
    CPoint(LONG px, LONG py) : POINT{px, py} {}
};

struct CRect : RECT {
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    CPoint TopLeft() const { return CPoint(left, top); }
    bool operator==(const CRect& other) const {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};

// Sends straight to the window's WindowProc; 0 for a window that is gone.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the window; FALSE when the window is gone or no event loop exists.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hwnd);

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object that receives the window's messages; null for a window that is gone.
    static CWnd* FromHandle(HWND hwnd);

    // Message dispatch.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Text: the Win32 text, "&" prefixes included.
    void SetWindowText(LPCSTR text);
    std::string GetWindowText() const;
    int GetWindowText(LPSTR buffer, int size) const;
    int GetWindowTextLength() const;

    // Children by control id (direct children only; id -1 is never found).
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    void SetDlgItemText(int id, LPCSTR text);
    std::string GetDlgItemText(int id) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;

    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;

    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int cmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL DestroyWindow();
    CWnd* SetFocus();

    // Geometry in pixels: window rectangles in screen coordinates, client rectangles from 0,0.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ScreenToClient(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();

    // Timers: WM_TIMER(id) through WindowProc about every `elapse` ms, also inside nested modal
    // loops. Setting an id again replaces its timer; none arrives after DestroyWindow.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* callback);
    BOOL KillTimer(UINT_PTR id);

    // A modal message box owned by this window's top-level window. A null caption shows
    // "VNConfig".
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;

protected:
    // Handles the message from the map or the built-in cases; FALSE leaves it to DefWindowProc.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Default handlers that derived classes call from their own.
    void OnPaint() {}
    void OnDestroy() {}
    void OnClose();
    void OnTimer(UINT_PTR) {}
    void OnHScroll(UINT, UINT, CScrollBar*) {}
    HCURSOR OnQueryDragIcon() { return nullptr; }

    DECLARE_MESSAGE_MAP()

private:
    friend struct HWND__;
    friend class CDC;
};

// A drawing context of a window; CPaintDC is the one open during WM_PAINT.
class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON icon);

protected:
    HDC m_hDC = nullptr;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
};
