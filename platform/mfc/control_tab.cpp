// Tab controls: a tab row over a framed display area. The pages are the dialog's own children,
// placed by the program on the display area.

#include "mfc/afx_controls.h"
#include "mfc/controls_internal.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <cstring>

namespace mfc {

// Holds a QTabBar across the top, inset by FRAME on each side, and paints a tab-widget frame under
// it. Keyboard focus goes to the bar. It draws no pages itself.
class TabPane : public QWidget {
public:
    explicit TabPane(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
        bar_->setDrawBase(false);
        bar_->setExpanding(false);
        bar_->setUsesScrollButtons(true);
        setFocusProxy(bar_);
        setFocusPolicy(Qt::TabFocus);
    }

    QTabBar* Bar() const { return bar_; }
    int Row_Height() const { return bar_->sizeHint().height(); }
    static constexpr int FRAME = 2;

    // Must run after every resize, since the bar's width follows the pane's. A pane narrower than
    // two frames gets a zero-width bar.
    void Layout() { bar_->setGeometry(FRAME, 0, std::max(width() - 2 * FRAME, 0), Row_Height()); }

protected:
    void resizeEvent(QResizeEvent*) override { Layout(); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionTabWidgetFrame option;
        option.initFrom(this);
        // The frame starts one pixel above the bottom of the tab row, so the bar overlaps the
        // frame's top edge.
        const int top = Row_Height() - 1;
        option.rect = QRect(0, top, width(), height() - top);
        option.shape = QTabBar::RoundedNorth;
        option.tabBarSize = bar_->sizeHint();
        option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
    }

private:
    QTabBar* bar_;
};

HWND Make_Tab(HWND dialog, const ControlTemplate& control) {
    auto* pane = new TabPane(dialog->widget);
    HWND hwnd = Make_Control_Record(dialog, pane, control, std::make_unique<CTabCtrl>());
    pane->Layout();
    auto state = std::make_unique<TabState>();
    state->pane = pane;
    hwnd->state = std::move(state);
    // Qt also changes the current tab on insert and removal. Those and TCM_SETCURSEL run under the
    // guard, so TCN_SELCHANGE is sent only when the user changes tab.
    QObject::connect(pane->Bar(), &QTabBar::currentChanged, hwnd->agent, [hwnd](int) {
        if (hwnd->programmatic > 0) {
            return;
        }
        NMHDR header{};
        header.code = TCN_SELCHANGE;
        hwnd->Notify(&header);
    });
    return hwnd;
}

// Each handled message sets result and returns true. Any other message returns false with result
// untouched.
bool TabState::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    QTabBar* bar = pane->Bar();
    switch (message) {
    case TCM_GETITEMCOUNT:
        *result = bar->count();
        return true;
    case TCM_INSERTITEM: {
        const auto* item = reinterpret_cast<const TCITEM*>(lParam);
        // A null item or negative index yields -1, and a larger index appends. Text is used only
        // when TCIF_TEXT is set and pszText is not null. The result is the index Qt inserted at.
        int index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (!item || index < 0) {
            *result = -1;
            return true;
        }
        index = std::min(index, bar->count());
        const QString text =
            (item->mask & TCIF_TEXT) && item->pszText ? Qt_Text(item->pszText) : QString();
        ProgrammaticChange change(hwnd);
        *result = bar->insertTab(index, text);
        return true;
    }
    case TCM_DELETEALLITEMS: {
        ProgrammaticChange change(hwnd);
        // Tabs are removed from the end until none remain.
        while (bar->count() > 0) {
            bar->removeTab(bar->count() - 1);
        }
        *result = TRUE;
        return true;
    }
    case TCM_GETCURSEL:
        *result = bar->currentIndex();
        return true;
    case TCM_SETCURSEL: {
        const int index = static_cast<int>(static_cast<intptr_t>(wParam));
        const int previous = bar->currentIndex();
        // An out-of-range index returns -1 and leaves the selection as it is. Otherwise the
        // previous index is returned and no TCN_SELCHANGE is sent.
        if (index < 0 || index >= bar->count()) {
            *result = -1;
            return true;
        }
        ProgrammaticChange change(hwnd);
        bar->setCurrentIndex(index);
        *result = previous;
        return true;
    }
    case TCM_ADJUSTRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect) {
            *result = 0;
            return true;
        }
        // A nonzero wParam grows a display rect into the control rect; zero shrinks a control rect
        // into the display area. Example: a row height of 24 gives top 26 and sides 2, so (0, 0,
        // 200, 150) shrinks to (2, 26, 198, 148).
        const int top = pane->Row_Height() + TabPane::FRAME;
        const int side = TabPane::FRAME;
        if (wParam) {
            rect->left -= side;
            rect->right += side;
            rect->top -= top;
            rect->bottom += side;
        } else {
            rect->left += side;
            rect->right -= side;
            rect->top += top;
            rect->bottom -= side;
        }
        *result = 0;
        return true;
    }
    default:
        return false;
    }
}

} // namespace mfc

LONG CTabCtrl::InsertItem(int index, LPCSTR text) {
    TCITEM item{};
    item.mask = TCIF_TEXT;
    // The text is copied into a local string whose buffer TCITEM points at. The copy stays valid
    // for the whole forwarded call.
    std::string copy = text ? text : "";
    item.pszText = copy.data();
    return InsertItem(index, &item);
}

LONG CTabCtrl::InsertItem(int index, TCITEM* item) {
    return static_cast<LONG>(
        SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}

BOOL CTabCtrl::DeleteAllItems() {
    return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS));
}

int CTabCtrl::GetItemCount() const {
    return static_cast<int>(::SendMessage(m_hWnd, TCM_GETITEMCOUNT, 0, 0));
}

int CTabCtrl::GetCurSel() const {
    // A window that is gone reads as -1 without being sent the message.
    if (!IsWindow(m_hWnd)) {
        return -1;
    }
    return static_cast<int>(::SendMessage(m_hWnd, TCM_GETCURSEL, 0, 0));
}

int CTabCtrl::SetCurSel(int index) {
    if (!IsWindow(m_hWnd)) {
        return -1;
    }
    return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index)));
}

void CTabCtrl::AdjustRect(BOOL larger, RECT* rect) {
    // Any nonzero larger is passed as 1.
    SendMessage(TCM_ADJUSTRECT, larger ? 1 : 0, reinterpret_cast<LPARAM>(rect));
}
