// Push buttons, check boxes and radio buttons; static controls.

#include "mfc/afx_controls.h"
#include "mfc/controls_internal.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace mfc {

// Every kind other than AutoCheckBox and AutoRadioButton becomes a push button, and only
// DefPushButton is made the default. Auto-default is off, so giving a push button focus does not
// make it the default. A click is forwarded as BN_CLICKED through the record's agent, so the
// connection ends when that agent is destroyed.
HWND Make_Button(HWND dialog, const ControlTemplate& control) {
    QAbstractButton* button = nullptr;
    switch (control.kind) {
    case ControlKind::AutoCheckBox:
        button = new QCheckBox(dialog->widget);
        break;
    case ControlKind::AutoRadioButton:
        button = new QRadioButton(dialog->widget);
        break;
    default: {
        auto* push = new QPushButton(dialog->widget);
        push->setAutoDefault(false);
        push->setDefault(control.kind == ControlKind::DefPushButton);
        button = push;
        break;
    }
    }
    HWND hwnd = Make_Control_Record(dialog, button, control, std::make_unique<CButton>());
    auto state = std::make_unique<ButtonState>();
    state->button = button;
    hwnd->state = std::move(state);
    QObject::connect(button, &QAbstractButton::clicked, hwnd->agent,
                     [hwnd]() { hwnd->Notify_Command(BN_CLICKED); });
    return hwnd;
}

// Push buttons are not checkable, so they always read as BST_UNCHECKED, as does a handle without
// button state. BST_INDETERMINATE is never returned.
int Get_Button_Check(HWND hwnd) {
    auto* state = State_Of<ButtonState>(hwnd);
    if (!state || !state->button->isCheckable()) {
        return BST_UNCHECKED;
    }
    return state->button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void Set_Button_Check(HWND hwnd, int check) {
    auto* state = State_Of<ButtonState>(hwnd);
    if (!state || !state->button->isCheckable()) {
        return;
    }
    // The guard is held so the toggle counts as a programmatic change. Any value other than
    // BST_CHECKED unchecks the button.
    ProgrammaticChange change(hwnd);
    state->button->setChecked(check == BST_CHECKED);
}

} // namespace mfc

int CButton::GetCheck() const {
    return mfc::Get_Button_Check(m_hWnd);
}

void CButton::SetCheck(int check) {
    mfc::Set_Button_Check(m_hWnd, check);
}

// Only a live window whose widget is a QLabel takes an icon. The handle is kept in big_icon and
// the one it replaces is returned. An icon with no pixmap clears the label's picture.
HICON CStatic::SetIcon(HICON icon) {
    if (!HWND__::Is_Live(m_hWnd)) {
        return nullptr;
    }
    auto* label = dynamic_cast<QLabel*>(m_hWnd->widget.data());
    if (!label) {
        return nullptr;
    }
    HICON previous = m_hWnd->big_icon;
    m_hWnd->big_icon = icon;
    const QPixmap* pixmap = mfc::Icon_Pixmap(icon);
    label->setPixmap(pixmap ? *pixmap : QPixmap());
    return previous;
}
