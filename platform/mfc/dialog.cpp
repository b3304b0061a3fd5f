// CDialog: building from a template, the modal loop, data exchange.

#include "mfc/afx_app.h"
#include "mfc/afx_controls.h"
#include "mfc/afx_dialog.h"
#include "mfc/dialog_widgets.h"
#include "mfc/qt_access.h"
#include "mfc/wnd_record.h"

#include <QCloseEvent>
#include <QEventLoop>

namespace mfc {

// The widget starts with no record; Build_Window sets hwnd after HWND__::Create, and until then
// the overrides below do nothing.
DialogWidget::DialogWidget(QWidget* parent) : QDialog(parent) {}

// Escape becomes a BN_CLICKED command for IDCANCEL, so the dialog's message map decides (OnCancel
// by default, which calls EndDialog); QDialog's own reject, which would close the widget, is not
// called.
void DialogWidget::reject() {
    if (HWND__::Is_Live(hwnd)) {
        ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
}

// Qt's close is always refused; the widget stays until the dialog's WM_CLOSE handling ends or
// destroys it.
void DialogWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (HWND__::Is_Live(hwnd)) {
        ::SendMessage(hwnd, WM_CLOSE, 0, 0);
    }
}

// Qt paints the background first, then WM_PAINT is sent synchronously while this widget is marked
// as painting, so a CPaintDC made in the handler can begin a QPainter on it. Clearing the mark
// afterwards leaves a CPaintDC made outside a paint without a DC.
void DialogWidget::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!HWND__::Is_Live(hwnd)) {
        return;
    }
    Set_Painting_Widget(this);
    ::SendMessage(hwnd, WM_PAINT, 0, 0);
    Set_Painting_Widget(nullptr);
}

// The same paint route as DialogWidget, for child pages made from WS_CHILD templates.
void PageWidget::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!HWND__::Is_Live(hwnd)) {
        return;
    }
    Set_Painting_Widget(this);
    ::SendMessage(hwnd, WM_PAINT, 0, 0);
    Set_Painting_Widget(nullptr);
}

QFont Dialog_Font() {
    QFont font(DIALOG_FONT_FAMILY);
    font.setPointSize(DIALOG_FONT_POINTS);
    return font;
}

} // namespace mfc

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// Only the id is kept; Build_Window looks the template up by it.
CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_templateId(templateId) {}

CDialog::CDialog(const mfc::DialogTemplate* dialogTemplate, CWnd* parent)
    : m_pParentWnd(parent), m_template(dialogTemplate),
      m_templateId(dialogTemplate ? dialogTemplate->id : 0) {}

// Only destroys a live record that this object still owns; a window whose record names another
// owner is left alone.
CDialog::~CDialog() {
    if (HWND__::Is_Live(m_hWnd) && m_hWnd->owner == this) {
        DestroyWindow();
    }
}

UINT CDialog::GetTemplateId() const {
    return m_template ? m_template->id : m_templateId;
}

// Returns FALSE when a window is already live, when no template is found, or when a child page has
// no live parent widget. A successful build finds the template, makes the widget and its record,
// builds the controls and sends WM_INITDIALOG.
BOOL CDialog::Build_Window(CWnd* parent, bool modal) {
    mfc::Start_Qt();
    if (HWND__::Is_Live(m_hWnd)) {
        return FALSE;
    }
    // An explicit template wins over the id; the one found is kept in m_template for later builds
    // and for OnInitDialog.
    const mfc::DialogTemplate* dialog_template =
        m_template ? m_template : mfc::Find_Dialog_Template(m_templateId);
    if (!dialog_template) {
        return FALSE;
    }
    m_template = dialog_template;
    HWND parent_hwnd = parent && HWND__::Is_Live(parent->m_hWnd) ? parent->m_hWnd : nullptr;
    QWidget* parent_widget = mfc::Widget_Of(parent_hwnd);
    // A modal run always makes a top-level DialogWidget, even from a WS_CHILD template; only a
    // modeless Create of a WS_CHILD template makes a page inside the parent.
    const bool child = (dialog_template->style & WS_CHILD) && !modal;
    if (child && !parent_widget) {
        return FALSE;
    }

    QWidget* widget = nullptr;
    mfc::DialogWidget* top = nullptr;
    mfc::PageWidget* page = nullptr;
    if (child) {
        page = new mfc::PageWidget(parent_widget);
        widget = page;
    } else {
        top = new mfc::DialogWidget(parent_widget);
        top->setFont(mfc::Dialog_Font());
        widget = top;
    }
    // Template sizes are in dialog units: cx 200 gives MulDiv(200, 6, 4) = 300 pixels and cy 80
    // gives MulDiv(80, 13, 8) = 130, fixed so the dialog cannot be resized.
    widget->setFixedSize(mfc::Dialog_Units_To_Pixels_X(dialog_template->cx),
                         mfc::Dialog_Units_To_Pixels_Y(dialog_template->cy));
    // A page stays hidden while its controls are built and initialised, and is shown at the end
    // only if the template has WS_VISIBLE.
    if (child) {
        widget->hide();
    }

    HWND hwnd = HWND__::Create(widget, parent_hwnd, this);
    hwnd->is_dialog = true;
    hwnd->owner = this;
    hwnd->style = dialog_template->style;
    hwnd->id = 0;
    if (top) {
        top->hwnd = hwnd;
    }
    if (page) {
        page->hwnd = hwnd;
    }
    // m_hWnd must be set before Build_Controls and WM_INITDIALOG, which reach the dialog and its
    // controls through it.
    m_hWnd = hwnd;
    hwnd->Set_Text(dialog_template->caption ? dialog_template->caption : "");
    mfc::Build_Controls(hwnd, *dialog_template);
    // Reset for each new window so that the next OnInitDialog fills the template's combo items
    // into this window's controls once.
    m_comboItemsFilled = false;

    // WM_INITDIALOG goes straight to WindowProc. Its handler may destroy the window; the build
    // then still counts as a success, and nothing more is done to the dead record.
    const LRESULT focus_first = WindowProc(WM_INITDIALOG, 0, 0);
    if (!HWND__::Is_Live(hwnd)) {
        return TRUE;
    }
    // A nonzero result focuses the first child, in creation order, that is a WS_TABSTOP control
    // with a widget that is neither hidden nor disabled.
    if (focus_first) {
        for (HWND control : hwnd->children) {
            if (control->is_control && (control->style & WS_TABSTOP) && control->widget &&
                !control->widget->isHidden() && control->widget->isEnabled()) {
                control->widget->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    if (child && (dialog_template->style & WS_VISIBLE)) {
        widget->show();
    }
    return TRUE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_templateId = templateId;
    // A cached template for a different id is dropped, so Build_Window looks up the new id instead
    // of building the old template.
    if (m_template && m_template->id != templateId) {
        m_template = nullptr;
    }
    m_pParentWnd = parent;
    return Build_Window(parent, false);
}

BOOL CDialog::Create(const mfc::DialogTemplate* dialogTemplate, CWnd* parent) {
    if (!dialogTemplate) {
        return FALSE;
    }
    m_template = dialogTemplate;
    m_templateId = dialogTemplate->id;
    m_pParentWnd = parent;
    return Build_Window(parent, false);
}

// The owner is the parent given, else the main window, but never the dialog itself. The result is
// -1 when the build fails; otherwise it is m_nModalResult, which stays -1 if the loop ends without
// EndDialog. The record is destroyed before returning.
INT_PTR CDialog::DoModal() {
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (owner == this) {
        owner = nullptr;
    }
    m_ended = false;
    m_nModalResult = -1;
    if (!Build_Window(owner, true)) {
        return -1;
    }
    HWND hwnd = m_hWnd;
    // EndDialog called from WM_INITDIALOG sets m_ended, and the dialog then closes without ever
    // being shown.
    if (!m_ended && HWND__::Is_Live(hwnd)) {
        QWidget* widget = hwnd->widget;
        widget->setWindowModality(Qt::ApplicationModal);
        widget->show();
        QEventLoop loop;
        m_modalLoop = &loop;
        mfc::Post_Modal_Entered(hwnd);
        // Checked again because an exit() made before exec() would not end the loop, and the
        // dialog would stay open.
        if (!m_ended) {
            loop.exec(QEventLoop::DialogExec);
        }
        m_modalLoop = nullptr;
    }
    const int result = m_nModalResult;
    if (HWND__::Is_Live(hwnd)) {
        HWND__::Destroy(hwnd);
    }
    // m_hWnd is cleared only if it still names this run's record, so a window that a handler made
    // meanwhile is kept.
    if (m_hWnd == hwnd) {
        m_hWnd = nullptr;
    }
    return result;
}

// EndDialog ends a modal run and hides the widget but does not destroy it; a modeless dialog is
// only hidden and keeps its record.
void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    m_ended = true;
    if (m_modalLoop) {
        static_cast<QEventLoop*>(m_modalLoop)->exit(0);
    }
    if (QWidget* widget = mfc::Widget_Of(m_hWnd)) {
        widget->hide();
    }
}

// WM_INITDIALOG is answered here, so its result is OnInitDialog's BOOL (nonzero focuses the first
// control); every other message goes to the CWnd message maps.
BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_INITDIALOG) {
        *pResult = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CDialog::OnInitDialog() {
    // Fills the template's combo items before UpdateData(FALSE), so that DDX_CBIndex selects among
    // filled entries; the flag keeps a second OnInitDialog call on the same window from adding the
    // items again.
    if (!m_comboItemsFilled && m_template && HWND__::Is_Live(m_hWnd)) {
        mfc::Fill_Template_Combo_Items(m_hWnd, *m_template);
        m_comboItemsFilled = true;
    }
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // UpdateData returns FALSE only when the window is already gone; in that case OK does not end
    // the dialog.
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// TRUE copies control values into the members, FALSE copies members into the controls, through the
// DDX_ calls of DoDataExchange.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    if (!HWND__::Is_Live(m_hWnd)) {
        return FALSE;
    }
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

void CDialog::MapDialogRect(RECT* rect) const {
    mfc::Map_Dialog_Rect(rect);
}

// Binds a wrapper to a control once. A wrapper that already has a window is left as it is, and an
// unknown id binds nothing.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    if (!pDX || !pDX->m_pDlgWnd || control.m_hWnd) {
        return;
    }
    CWnd* item = pDX->m_pDlgWnd->GetDlgItem(id);
    if (!item) {
        return;
    }
    HWND hwnd = item->m_hWnd;
    // A wrapper bound before (another dialog object on the same window) lets go of it.
    if (hwnd->wnd && hwnd->wnd != hwnd->default_wnd.get() && hwnd->wnd != hwnd->owner) {
        hwnd->wnd->m_hWnd = nullptr;
    }
    // From here on, the record's messages go to this wrapper, and its m_hWnd lets the wrapper's
    // calls reach the control.
    control.m_hWnd = hwnd;
    hwnd->wnd = &control;
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    if (!pDX || !pDX->m_pDlgWnd) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        // Saving stores the check state returned by IsDlgButtonChecked; loading passes the int on
        // to CheckDlgButton.
        value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(id));
    } else {
        pDX->m_pDlgWnd->CheckDlgButton(id, static_cast<UINT>(value));
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& value) {
    if (!pDX || !pDX->m_pDlgWnd) {
        return;
    }
    auto* combo = static_cast<CComboBox*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (!combo) {
        return;
    }
    // Saving reads the current selection index; loading selects the member's index.
    if (pDX->m_bSaveAndValidate) {
        value = combo->GetCurSel();
    } else {
        combo->SetCurSel(value);
    }
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
    if (!pDX || !pDX->m_pDlgWnd) {
        return;
    }
    // Saving reads the control's text into the string; loading sets the control's text to it.
    if (pDX->m_bSaveAndValidate) {
        value = pDX->m_pDlgWnd->GetDlgItemText(id);
    } else {
        pDX->m_pDlgWnd->SetDlgItemText(id, value.c_str());
    }
}
