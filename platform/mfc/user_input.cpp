// User actions on controls, performed through the widgets as input would, and screenshots.

#include "mfc/controls_internal.h"
#include "mfc/qt_access.h"
#include "mfc/test_hooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTreeWidget>

namespace mfc {

namespace {

// Returns the handle only when the record is live and its widget exists, is not hidden by itself
// and is enabled; each user action below fails on null, as a user could not reach such a control.
HWND Usable(CWnd* control) {
    if (!control || !HWND__::Is_Live(control->m_hWnd)) {
        return nullptr;
    }
    HWND hwnd = control->m_hWnd;
    QWidget* widget = hwnd->widget;
    if (!widget || widget->isHidden() || !widget->isEnabled()) {
        return nullptr;
    }
    return hwnd;
}

// The window that holds the control's widget, only when that window is a QDialog; null for a dead
// handle, a record without a widget, or a control inside a non-dialog window.
QDialog* Top_Dialog(CWnd* window) {
    if (!window || !HWND__::Is_Live(window->m_hWnd) || !window->m_hWnd->widget) {
        return nullptr;
    }
    return qobject_cast<QDialog*>(window->m_hWnd->widget->window());
}

// Both events are delivered synchronously with sendEvent, so the key has been handled by the time
// this returns.
void Send_Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

} // namespace

namespace user {

// QAbstractButton::click() emits the button's signals as a mouse click does; the call fails when
// the record holds no ButtonState.
bool Click(CWnd* control) {
    HWND hwnd = Usable(control);
    auto* state = hwnd ? State_Of<ButtonState>(hwnd) : nullptr;
    if (!state) {
        return false;
    }
    state->button->click();
    return true;
}

bool Choose_Combo_Item(CWnd* combo, int index) {
    HWND hwnd = Usable(combo);
    auto* state = hwnd ? State_Of<ComboState>(hwnd) : nullptr;
    if (!state || index < 0 || index >= state->combo->count()) {
        return false;
    }
    // Qt's setCurrentIndex does not emit activated, the signal of a user's choice, so it is
    // emitted here after the index is set.
    state->combo->setCurrentIndex(index);
    emit state->combo->activated(index);
    return true;
}

bool Select_List_Item(CWnd* list, int index) {
    HWND hwnd = Usable(list);
    auto* state = hwnd ? State_Of<ListState>(hwnd) : nullptr;
    if (!state || index < 0 || index >= state->tree->topLevelItemCount()) {
        return false;
    }
    // A single-selection list has its selection replaced; other modes add the row, e.g. index 2
    // with row 0 selected leaves rows 0 and 2 selected.
    const QAbstractItemView::SelectionMode mode = state->tree->selectionMode();
    const auto flags = mode == QAbstractItemView::SingleSelection
                           ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                           : QItemSelectionModel::Select | QItemSelectionModel::Rows;
    state->tree->selectionModel()->setCurrentIndex(state->tree->model()->index(index, 0), flags);
    return true;
}

bool Select_Tab(CWnd* tab, int index) {
    HWND hwnd = Usable(tab);
    auto* state = hwnd ? State_Of<TabState>(hwnd) : nullptr;
    if (!state) {
        return false;
    }
    // The tab bar is found among the control widget's children; QTabBar emits currentChanged only
    // when the index differs, so choosing the current tab returns true without notifying.
    QTabBar* bar = static_cast<QTabBar*>(hwnd->widget->findChild<QTabBar*>());
    if (!bar || index < 0 || index >= bar->count()) {
        return false;
    }
    bar->setCurrentIndex(index);
    return true;
}

bool Move_Slider(CWnd* slider, int position) {
    HWND hwnd = Usable(slider);
    auto* state = hwnd ? State_Of<SliderState>(hwnd) : nullptr;
    // Both bounds are inclusive and come from the control's state, not from the QSlider.
    if (!state || position < state->minimum || position > state->maximum) {
        return false;
    }
    // Holding the slider down makes setSliderPosition emit sliderMoved, as a drag does, and
    // releasing it ends the drag; last_action records the move for the state's handling.
    state->slider->setSliderDown(true);
    state->last_action = QAbstractSlider::SliderMove;
    state->slider->setSliderPosition(position);
    state->slider->setSliderDown(false);
    return true;
}

namespace {

// Sends a key to the focused control of the window's dialog, as a keyboard would.
bool Press_Key(CWnd* window, Qt::Key key) {
    QDialog* dialog = Top_Dialog(window);
    if (!dialog) {
        return false;
    }
    // The key goes to the focused widget only when it belongs to this dialog; otherwise the dialog
    // itself receives it, and QDialog's key handling takes Return and Escape.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != dialog) {
        target = dialog;
    }
    Send_Key(target, key);
    return true;
}

} // namespace

bool Press_Enter(CWnd* window) {
    return Press_Key(window, Qt::Key_Return);
}

bool Press_Escape(CWnd* window) {
    return Press_Key(window, Qt::Key_Escape);
}

bool Close_Box(CWnd* window) {
    QDialog* dialog = Top_Dialog(window);
    if (!dialog) {
        return false;
    }
    // close() sends a close event as the caption's close box does; the dialog's own handling
    // decides what follows.
    dialog->close();
    return true;
}

} // namespace user

bool Save_Screenshot(CWnd* window, const std::string& png_path) {
    QWidget* widget = window ? Widget_Of(window->m_hWnd) : nullptr;
    if (!widget) {
        return false;
    }
    // grab() renders the widget into a pixmap; a null picture or a failed save gives false, and
    // the path is read as UTF-8.
    const QPixmap picture = widget->grab();
    return !picture.isNull() && picture.save(QString::fromUtf8(png_path.c_str()), "PNG");
}

} // namespace mfc
