// Message boxes and the test hooks for boxes and modal dialogs.

#include "mfc/afx_app.h"
#include "mfc/qt_access.h"
#include "mfc/test_hooks.h"
#include "mfc/wnd_record.h"

#include <QMessageBox>
#include <QPushButton>

namespace mfc {

namespace {

// Function-local statics, so each hook is built on first use and is empty until it is set.
MessageBoxHook& Box_Hook() {
    static MessageBoxHook hook;
    return hook;
}

ModalHook& Dialog_Hook() {
    static ModalHook hook;
    return hook;
}

} // namespace

// Returns the hook being replaced, so a test can put it back when it is done.
MessageBoxHook Set_Message_Box_Hook(MessageBoxHook hook) {
    MessageBoxHook previous = std::move(Box_Hook());
    Box_Hook() = std::move(hook);
    return previous;
}

ModalHook Set_Modal_Hook(ModalHook hook) {
    ModalHook previous = std::move(Dialog_Hook());
    Dialog_Hook() = std::move(hook);
    return previous;
}

// Without a hook this does nothing.
void Run_Modal_Hook(CDialog& dialog) {
    // A copy, so that a hook may replace itself while it runs.
    ModalHook hook = Dialog_Hook();
    if (hook) {
        hook(dialog);
    }
}

int Show_Message_Box(CWnd* owner, const std::string& text, const std::string& caption, UINT type) {
    // An installed hook answers in place of a real box, and no Qt box is shown.
    if (MessageBoxHook hook = Box_Hook()) {
        return hook(owner, text, caption, type);
    }
    Start_Qt();
    // The box is parented to the owner's top-level widget, if the owner has a live one.
    CWnd* top = owner ? owner->GetTopLevelParent() : nullptr;
    QWidget* parent = top ? Widget_Of(top->m_hWnd) : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromUtf8(caption.c_str()));
    box.setText(QString::fromUtf8(text.c_str()));
    // The 0xF0 bits choose the icon; any other value leaves the box without one.
    switch (type & 0xF0) {
    case 0x10:
        box.setIcon(QMessageBox::Critical);
        break;
    case 0x20:
        box.setIcon(QMessageBox::Question);
        break;
    case 0x30:
        box.setIcon(QMessageBox::Warning);
        break;
    case 0x40:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Answer {
        QMessageBox::StandardButton button;
        int code;
    };
    std::vector<Answer> answers;
    // The low four bits choose the set of buttons; any value not listed gets a single OK.
    switch (type & 0xF) {
    case MB_OKCANCEL:
        answers = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNOCANCEL:
        answers = {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        answers = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    default:
        answers = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Answer& answer : answers) {
        buttons |= answer.button;
    }
    box.setStandardButtons(buttons);
    // The first answer in the set, such as Yes in Yes/No/Cancel, is the default button.
    box.setDefaultButton(answers.front().button);
    box.setWindowModality(Qt::ApplicationModal);
    // exec returns the StandardButton clicked, which is mapped back to its ID code.
    const int chosen = box.exec();
    for (const Answer& answer : answers) {
        if (chosen == answer.button) {
            return answer.code;
        }
    }
    // Closed without a button: Cancel where there is one, else the single answer.
    return (type & 0xF) == MB_YESNO ? IDNO : ((type & 0xF) == MB_OK ? IDOK : IDCANCEL);
}

} // namespace mfc
