// Window records: handles, posted messages, timers and destruction.

#include "mfc/wnd_record.h"

#include "mfc/afx_dialog.h"
#include "mfc/qt_access.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

#include <algorithm>
#include <unordered_set>

namespace {

// A handle counts as live only while it is in this set; Forget_Record takes it out before the
// record can be freed, so Is_Live rejects destroyed handles without reading them.
std::unordered_set<HWND>& Live_Windows() {
    static std::unordered_set<HWND> live;
    return live;
}

QEvent::Type Posted_Message_Type() {
    // Registered once on first use; the two functions get distinct types.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type Modal_Entered_Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Carries a posted message's three values until the window's agent delivers them.
class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(Posted_Message_Type()), message_(message), wparam_(wParam), lparam_(lParam) {}
    UINT message_;
    WPARAM wparam_;
    LPARAM lparam_;
};

// Takes a window that Qt deleted without DestroyWindow out of the live set.
void Forget_Record(HWND hwnd) {
    // The alive flag makes the unlinking run once, whether Destroy or the widget's destroyed
    // signal comes first; children lose their parent so they never reach the dead record.
    if (hwnd->alive) {
        hwnd->alive = false;
        Live_Windows().erase(hwnd);
        if (hwnd->parent && HWND__::Is_Live(hwnd->parent)) {
            auto& siblings = hwnd->parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
        }
        for (HWND child : hwnd->children) {
            child->parent = nullptr;
        }
    }
    // Wrappers still pointing at this handle are cleared, so their own destruction finds no
    // window.
    if (hwnd->wnd && hwnd->wnd->m_hWnd == hwnd) {
        hwnd->wnd->m_hWnd = nullptr;
    }
    if (hwnd->default_wnd) {
        hwnd->default_wnd->m_hWnd = nullptr;
    }
    if (hwnd->owner && hwnd->owner->m_hWnd == hwnd) {
        hwnd->owner->m_hWnd = nullptr;
    }
    // The objects may go before the widget does: keep no pointer to them.
    hwnd->wnd = nullptr;
    hwnd->owner = nullptr;
}

} // namespace

namespace mfc {

bool WndAgent::event(QEvent* event) {
    if (event->type() == Posted_Message_Type()) {
        auto* posted = static_cast<PostedMessageEvent*>(event);
        // A message posted to a window destroyed before delivery is dropped; a delivered one is
        // sent synchronously.
        if (HWND__::Is_Live(hwnd_)) {
            ::SendMessage(hwnd_, posted->message_, posted->wparam_, posted->lparam_);
        }
        return true;
    }
    if (event->type() == Modal_Entered_Type()) {
        if (HWND__::Is_Live(hwnd_) && hwnd_->is_dialog && hwnd_->owner) {
            auto* dialog = static_cast<CDialog*>(hwnd_->owner);
            // The dialog may have ended before the queued event arrived; the hook runs only while
            // its modal loop still runs.
            if (dialog->IsModalRunning()) {
                Run_Modal_Hook(*dialog);
            }
        }
        return true;
    }
    return QObject::event(event);
}

void WndAgent::timerEvent(QTimerEvent* event) {
    if (!HWND__::Is_Live(hwnd_)) {
        return;
    }
    // Maps the Qt timer id back to the user id by search; WM_TIMER carries the user id.
    for (const auto& [id, qt_id] : hwnd_->timers) {
        if (qt_id == event->timerId()) {
            ::SendMessage(hwnd_, WM_TIMER, static_cast<WPARAM>(id), 0);
            return;
        }
    }
}

void Post_Modal_Entered(HWND hwnd) {
    if (HWND__::Is_Live(hwnd) && hwnd->agent) {
        // Posting puts the hook behind the events already queued, so messages posted during
        // OnInitDialog are handled before it runs.
        QCoreApplication::postEvent(hwnd->agent, new QEvent(Modal_Entered_Type()));
    }
}

ProgrammaticChange::ProgrammaticChange(HWND hwnd) : hwnd_(hwnd) {
    if (hwnd_) {
        // A counter, so changes nest; notifications stay off until the outermost one ends.
        ++hwnd_->programmatic;
    }
}

ProgrammaticChange::~ProgrammaticChange() {
    // The record may be freed during the change, so the count is dropped only for a live handle.
    if (hwnd_ && HWND__::Is_Live(hwnd_)) {
        --hwnd_->programmatic;
    }
}

} // namespace mfc

HWND HWND__::Create(QWidget* widget, HWND parent, CWnd* wnd) {
    auto* hwnd = new HWND__;
    hwnd->widget = widget;
    hwnd->parent = parent;
    hwnd->wnd = wnd;
    // The agent is a child QObject of the widget, so Qt deletes it with the widget.
    hwnd->agent = new mfc::WndAgent(hwnd, widget);
    if (parent) {
        parent->children.push_back(hwnd);
    }
    Live_Windows().insert(hwnd);
    // The record lives as long as the widget: when Qt deletes the widget, the record is unlinked,
    // its default wrapper freed and the record deleted.
    QObject::connect(widget, &QObject::destroyed, [hwnd]() {
        Forget_Record(hwnd);
        hwnd->default_wnd.reset();
        delete hwnd;
    });
    return hwnd;
}

bool HWND__::Is_Live(HWND hwnd) {
    return hwnd && Live_Windows().count(hwnd) != 0;
}

void HWND__::Destroy(HWND hwnd) {
    // The destroying flag stops reentry, e.g. a WM_DESTROY handler calling DestroyWindow again.
    if (!Is_Live(hwnd) || hwnd->destroying) {
        return;
    }
    hwnd->destroying = true;
    // Timers stop first, so no WM_TIMER arrives during teardown.
    for (const auto& [id, qt_id] : hwnd->timers) {
        hwnd->agent->killTimer(qt_id);
    }
    hwnd->timers.clear();

    if (hwnd->wnd) {
        hwnd->wnd->WindowProc(WM_DESTROY, 0, 0);
    }
    // A copy, because each child's Forget_Record erases it from this vector.
    const std::vector<HWND> children = hwnd->children;
    for (HWND child : children) {
        Destroy(child);
    }

    QWidget* widget = hwnd->widget;
    Forget_Record(hwnd);
    delete hwnd->agent; // drops queued messages and the control's signal connections
    hwnd->agent = nullptr;
    // Without a widget no destroyed signal will come, so the record is freed here.
    if (!widget) {
        hwnd->default_wnd.reset();
        delete hwnd;
        return;
    }
    // Deleted from the event loop, as the call may come from one of the widget's own signals;
    // the record goes with the widget.
    widget->hide();
    widget->deleteLater();
}

void HWND__::Notify_Command(WORD code) {
    // Suppressed while a ProgrammaticChange is active or when the parent is gone; wParam packs the
    // id low and the code high, and lParam is this handle.
    if (programmatic > 0 || !Is_Live(parent)) {
        return;
    }
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                  reinterpret_cast<LPARAM>(this));
}

LRESULT HWND__::Notify(NMHDR* header) {
    if (!Is_Live(parent)) {
        return 0;
    }
    header->hwndFrom = this;
    // The id goes through intptr_t, so a negative id such as -1 becomes all ones, not a truncated
    // value.
    header->idFrom = static_cast<UINT_PTR>(static_cast<intptr_t>(id));
    return ::SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(header->idFrom),
                         reinterpret_cast<LPARAM>(header));
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Synchronous: returns the receiver's WindowProc result, or 0 for a dead handle or one without
    // a receiver.
    if (!HWND__::Is_Live(hwnd) || !hwnd->wnd) {
        return 0;
    }
    return hwnd->wnd->WindowProc(message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Needs a QCoreApplication; Qt owns the event once it is posted and deletes it after delivery.
    if (!HWND__::Is_Live(hwnd) || !hwnd->agent || !QCoreApplication::instance()) {
        return FALSE;
    }
    QCoreApplication::postEvent(hwnd->agent, new PostedMessageEvent(message, wParam, lParam));
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return HWND__::Is_Live(hwnd) ? TRUE : FALSE;
}

namespace mfc {

QWidget* Widget_Of(HWND hwnd) {
    return HWND__::Is_Live(hwnd) ? hwnd->widget.data() : nullptr;
}

} // namespace mfc
