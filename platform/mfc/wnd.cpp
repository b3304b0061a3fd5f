// CWnd: dispatch, text, children, geometry, timers and icons.

#include "mfc/afx_controls.h"
#include "mfc/afx_dialog.h"
#include "mfc/program_resources.h"
#include "mfc/wnd_record.h"

#include <QApplication>
#include <QIcon>

#include <algorithm>
#include <cstring>

namespace {

// Null for a dead handle, and also once Qt has deleted the widget, since the QPointer clears
// itself.
QWidget* Widget(HWND hwnd) {
    return HWND__::Is_Live(hwnd) ? hwnd->widget.data() : nullptr;
}

} // namespace

// The record keeps the Win32 text with its "&" prefixes, which WM_GETTEXT and GetWindowText
// return; Apply_Text then puts it on the widget.
void HWND__::Set_Text(const std::string& new_text) {
    text = new_text;
    mfc::Apply_Text(this);
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

// The object that built the window destroys it, after which hwnd may be freed and is not read
// again. An object that only receives the messages hands them back to the default wrapper, or else
// to the owner, so the record keeps a receiver.
CWnd::~CWnd() {
    HWND hwnd = m_hWnd;
    if (!HWND__::Is_Live(hwnd)) {
        return;
    }
    if (hwnd->owner == this) {
        HWND__::Destroy(hwnd); // may free the record
    } else if (hwnd->wnd == this) {
        hwnd->wnd = hwnd->default_wnd ? hwnd->default_wnd.get() : hwnd->owner;
    }
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    return HWND__::Is_Live(hwnd) ? hwnd->wnd : nullptr;
}

// Handlers in the message map come first; DefWindowProc runs only when OnWndMsg reports the
// message unhandled.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

// WM_COMMAND and WM_NOTIFY are looked up by notification code and control id; any other message by
// the message alone, with code and id 0. A handled WM_COMMAND always yields 0.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        *pResult = 0;
        return OnCommand(wParam, lParam);
    }
    if (message == WM_NOTIFY) {
        return OnNotify(wParam, lParam, pResult);
    }
    const AFX_MSGMAP_ENTRY* entry = Find_Message_Entry(message, 0, 0);
    if (!entry) {
        return FALSE;
    }
    *pResult = entry->pfn(this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // HIWORD is the notification code and LOWORD the control id: MAKEWPARAM(IDCANCEL, BN_CLICKED)
    // looks up the entry (WM_COMMAND, BN_CLICKED, IDCANCEL). The handler's return value is
    // dropped.
    const AFX_MSGMAP_ENTRY* entry = Find_Message_Entry(WM_COMMAND, HIWORD(wParam), LOWORD(wParam));
    if (!entry) {
        return FALSE;
    }
    entry->pfn(this, wParam, 0);
    return TRUE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    // lParam points at the sender's NMHDR; its code and idFrom select the entry, and the handler
    // gets lParam and sets the result.
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) {
        return FALSE;
    }
    const AFX_MSGMAP_ENTRY* entry =
        Find_Message_Entry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    if (!entry) {
        return FALSE;
    }
    *pResult = entry->pfn(this, 0, lParam);
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = m_hWnd;
    if (!HWND__::Is_Live(hwnd)) {
        return 0;
    }
    LRESULT result = 0;
    // The control's kind-specific state gets the first chance at every message; the generic cases
    // below see only what it declines.
    if (hwnd->state && hwnd->state->Handle(hwnd, message, wParam, lParam, &result)) {
        return result;
    }
    switch (message) {
    case WM_SETTEXT:
        hwnd->Set_Text(lParam ? reinterpret_cast<const char*>(lParam) : "");
        return TRUE;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(hwnd->text.size());
    // wParam is the buffer size including the terminator: size 4 and text "Hello" copy "Hel", end
    // it with '\0' and return 3. Size 0 writes nothing.
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        const size_t size = static_cast<size_t>(wParam);
        if (!buffer || size == 0) {
            return 0;
        }
        const size_t count = std::min(size - 1, hwnd->text.size());
        std::memcpy(buffer, hwnd->text.data(), count);
        buffer[count] = '\0';
        return static_cast<LRESULT>(count);
    }
    case WM_SETICON: {
        auto icon = reinterpret_cast<HICON>(lParam);
        // ICON_BIG selects the big slot, anything else the small one; the previous handle of that
        // slot is returned.
        HICON& slot = wParam == ICON_BIG ? hwnd->big_icon : hwnd->small_icon;
        HICON previous = slot;
        slot = icon;
        QWidget* widget = Widget(hwnd);
        if (widget && widget->isWindow()) {
            // Only a top-level widget shows an icon, and the big one is preferred; a handle
            // without a pixmap clears the window icon.
            HICON shown = hwnd->big_icon ? hwnd->big_icon : hwnd->small_icon;
            const QPixmap* pixmap = mfc::Icon_Pixmap(shown);
            widget->setWindowIcon(pixmap ? QIcon(*pixmap) : QIcon());
        }
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_CLOSE:
        if (hwnd->is_dialog) {
            // A dialog's close goes through WindowProc as an IDCANCEL click, so its own cancel
            // handling ends it; other windows are destroyed.
            WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        } else {
            DestroyWindow();
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::OnClose() {
    DefWindowProc(WM_CLOSE, 0, 0);
}

void CWnd::SetWindowText(LPCSTR text) {
    if (HWND__::Is_Live(m_hWnd)) {
        m_hWnd->Set_Text(text ? text : "");
    }
}

std::string CWnd::GetWindowText() const {
    return HWND__::Is_Live(m_hWnd) ? m_hWnd->text : std::string();
}

int CWnd::GetWindowText(LPSTR buffer, int size) const {
    if (!buffer || size <= 0) {
        return 0;
    }
    const std::string text = GetWindowText();
    // The same truncation as WM_GETTEXT; size is checked first, so size - 1 is never negative.
    const size_t count = std::min(static_cast<size_t>(size - 1), text.size());
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

int CWnd::GetWindowTextLength() const {
    return static_cast<int>(GetWindowText().size());
}

// Only direct children are searched, first match in creation order; id -1 never matches. The
// result is the child's current receiver, which may be its default wrapper.
CWnd* CWnd::GetDlgItem(int id) const {
    if (!HWND__::Is_Live(m_hWnd) || id == -1) {
        return nullptr;
    }
    for (HWND child : m_hWnd->children) {
        if (child->id == id && child->alive) {
            return child->wnd;
        }
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const {
    return HWND__::Is_Live(m_hWnd) ? m_hWnd->id : 0;
}

void CWnd::SetDlgItemText(int id, LPCSTR text) {
    if (CWnd* item = GetDlgItem(id)) {
        item->SetWindowText(text);
    }
}

std::string CWnd::GetDlgItemText(int id) const {
    CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : std::string();
}

void CWnd::CheckDlgButton(int id, UINT check) {
    if (CWnd* item = GetDlgItem(id)) {
        mfc::Set_Button_Check(item->m_hWnd, static_cast<int>(check));
    }
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    CWnd* item = GetDlgItem(id);
    return item ? static_cast<UINT>(mfc::Get_Button_Check(item->m_hWnd)) : 0;
}

CWnd* CWnd::GetParent() const {
    return HWND__::Is_Live(m_hWnd) ? FromHandle(m_hWnd->parent) : nullptr;
}

// Climbs parents until a record whose widget is a window, or until no live parent is left, and
// returns that record's receiver.
CWnd* CWnd::GetTopLevelParent() const {
    if (!HWND__::Is_Live(m_hWnd)) {
        return nullptr;
    }
    HWND hwnd = m_hWnd;
    while (hwnd->parent && HWND__::Is_Live(hwnd->parent) &&
           !(hwnd->widget && hwnd->widget->isWindow())) {
        hwnd = hwnd->parent;
    }
    return hwnd->wnd;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    QWidget* widget = Widget(m_hWnd);
    if (!widget) {
        return FALSE;
    }
    // Returns TRUE when the window was disabled before the call, as Win32's EnableWindow does;
    // FALSE also for a dead handle.
    const BOOL was_disabled = widget->isEnabled() ? FALSE : TRUE;
    widget->setEnabled(enable != FALSE);
    return was_disabled;
}

BOOL CWnd::IsWindowEnabled() const {
    QWidget* widget = Widget(m_hWnd);
    return widget && widget->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int cmdShow) {
    QWidget* widget = Widget(m_hWnd);
    if (!widget) {
        return FALSE;
    }
    // The result reflects the widget's own hidden flag, whereas IsWindowVisible also needs every
    // ancestor shown. Any command other than SW_HIDE shows the window.
    const BOOL was_visible = widget->isHidden() ? FALSE : TRUE;
    widget->setVisible(cmdShow != SW_HIDE);
    return was_visible;
}

BOOL CWnd::IsWindowVisible() const {
    QWidget* widget = Widget(m_hWnd);
    return widget && widget->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const {
    QWidget* widget = Widget(m_hWnd);
    return widget && widget->isMinimized() ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
    if (!HWND__::Is_Live(m_hWnd)) {
        return FALSE;
    }
    HWND__::Destroy(m_hWnd);
    m_hWnd = nullptr;
    return TRUE;
}

CWnd* CWnd::SetFocus() {
    QWidget* widget = Widget(m_hWnd);
    if (widget) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    return nullptr;
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
    QWidget* widget = Widget(m_hWnd);
    if (!widget) {
        return FALSE;
    }
    // The insert-after window is ignored. Negative sizes clamp to 0; with both show and hide flags
    // the window ends hidden.
    if (!(flags & SWP_NOMOVE)) {
        widget->move(x, y);
    }
    if (!(flags & SWP_NOSIZE)) {
        widget->resize(std::max(cx, 0), std::max(cy, 0));
    }
    if (flags & SWP_SHOWWINDOW) {
        widget->show();
    }
    if (flags & SWP_HIDEWINDOW) {
        widget->hide();
    }
    return TRUE;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
    if (rect) {
        // {10, 20, 110, 70} becomes a move to (10, 20) and a size of 100 x 50.
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                   repaint);
    }
}

void CWnd::GetWindowRect(RECT* rect) const {
    if (!rect) {
        return;
    }
    *rect = RECT{0, 0, 0, 0};
    QWidget* widget = Widget(m_hWnd);
    if (!widget) {
        return;
    }
    // A window's rect includes its frame; a child's starts at its client origin mapped to the
    // screen. right is left + width, since QRect::right() is one pixel short: a 100-wide widget at
    // 10 gives right 110.
    QRect frame;
    if (widget->isWindow()) {
        frame = widget->frameGeometry();
    } else {
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
        frame = QRect(origin, widget->size());
    }
    *rect =
        RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void CWnd::GetClientRect(RECT* rect) const {
    if (!rect) {
        return;
    }
    *rect = RECT{0, 0, 0, 0};
    QWidget* widget = Widget(m_hWnd);
    if (!widget) {
        return;
    }
    // The control's state may report a client area smaller than the widget, e.g. inside a frame.
    const QSize size = m_hWnd->state ? m_hWnd->state->Client_Size(widget) : widget->size();
    *rect = RECT{0, 0, size.width(), size.height()};
}

void CWnd::ScreenToClient(POINT* point) const {
    QWidget* widget = Widget(m_hWnd);
    if (!widget || !point) {
        return;
    }
    const QPoint local = widget->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{local.x(), local.y()};
}

void CWnd::ScreenToClient(RECT* rect) const {
    if (!rect) {
        return;
    }
    // Each corner is converted on its own, so the size is kept when no scaling applies.
    POINT top_left{rect->left, rect->top};
    POINT bottom_right{rect->right, rect->bottom};
    ScreenToClient(&top_left);
    ScreenToClient(&bottom_right);
    *rect = RECT{top_left.x, top_left.y, bottom_right.x, bottom_right.y};
}

void CWnd::ClientToScreen(POINT* point) const {
    QWidget* widget = Widget(m_hWnd);
    if (!widget || !point) {
        return;
    }
    const QPoint global = widget->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{global.x(), global.y()};
}

void CWnd::ClientToScreen(RECT* rect) const {
    if (!rect) {
        return;
    }
    POINT top_left{rect->left, rect->top};
    POINT bottom_right{rect->right, rect->bottom};
    ClientToScreen(&top_left);
    ClientToScreen(&bottom_right);
    *rect = RECT{top_left.x, top_left.y, bottom_right.x, bottom_right.y};
}

void CWnd::Invalidate(BOOL) {
    // update() only schedules a paint event, here as in UpdateWindow.
    if (QWidget* widget = Widget(m_hWnd)) {
        widget->update();
    }
}

void CWnd::UpdateWindow() {
    if (QWidget* widget = Widget(m_hWnd)) {
        widget->update();
    }
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) {
    if (!HWND__::Is_Live(m_hWnd) || !m_hWnd->agent || m_hWnd->destroying) {
        return 0;
    }
    // An existing timer with the same id is stopped first, so one id maps to at most one Qt timer.
    KillTimer(id);
    // The period is at least 10 ms: an elapse of 0 starts a 10 ms timer.
    const int qt_id = m_hWnd->agent->startTimer(static_cast<int>(std::max<UINT>(elapse, 10)));
    if (qt_id == 0) {
        return 0;
    }
    m_hWnd->timers[id] = qt_id;
    // Id 0 returns 1, so a successful call never returns 0.
    return id != 0 ? id : 1;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    if (!HWND__::Is_Live(m_hWnd)) {
        return FALSE;
    }
    auto found = m_hWnd->timers.find(id);
    if (found == m_hWnd->timers.end()) {
        return FALSE;
    }
    m_hWnd->agent->killTimer(found->second);
    m_hWnd->timers.erase(found);
    return TRUE;
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    // A null caption uses the program's registered name, and null text an empty one.
    return mfc::Show_Message_Box(this, text ? text : "",
                                 caption ? caption : mfc::Program_Resources().name, type);
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    // Goes through WM_SETICON, so a window's own handler for it sees the change.
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL bigIcon) const {
    if (!HWND__::Is_Live(m_hWnd)) {
        return nullptr;
    }
    return bigIcon ? m_hWnd->big_icon : m_hWnd->small_icon;
}
