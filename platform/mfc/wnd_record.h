#pragma once
// The record behind a window handle (private to the layer).

#include "mfc/afx_wnd.h"
#include "mfc/dialog_template.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CDialog;

namespace mfc {

// Receives timers and posted messages of one window.
class WndAgent : public QObject {
public:
    explicit WndAgent(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    HWND hwnd_;
};

// Per-kind control behaviour: the control messages and the Qt side of the control.
class ControlState {
public:
    virtual ~ControlState() = default;
    // Handles a control message; false when the message is not the control's.
    virtual bool Handle(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return false; }
    // The client area's size (inside the frame for framed controls).
    virtual QSize Client_Size(const QWidget* widget) const { return widget->size(); }
};

// Set while code (not the user) changes a control, so that its Qt signals do not notify.
class ProgrammaticChange {
public:
    explicit ProgrammaticChange(HWND hwnd);
    ~ProgrammaticChange();
    ProgrammaticChange(const ProgrammaticChange&) = delete;
    ProgrammaticChange& operator=(const ProgrammaticChange&) = delete;

private:
    HWND hwnd_;
};

} // namespace mfc

struct HWND__ {
    CWnd* wnd = nullptr;               // receives the messages
    CWnd* owner = nullptr;             // the dialog object that built the window
    std::unique_ptr<CWnd> default_wnd; // wrapper made for a control that nothing bound
    QPointer<QWidget> widget;
    mfc::WndAgent* agent = nullptr;
    HWND parent = nullptr;
    std::vector<HWND> children; // in creation (template) order
    int id = 0;
    DWORD style = 0;
    mfc::ControlKind kind = mfc::ControlKind::Static;
    bool is_control = false;
    bool is_dialog = false;
    bool alive = true;
    bool destroying = false;
    int programmatic = 0;           // depth of ProgrammaticChange
    int template_width = 0;         // pixels, as the template gives it
    std::string text;               // Win32 text, "&" included
    std::map<UINT_PTR, int> timers; // user id -> Qt timer id
    HICON big_icon = nullptr;
    HICON small_icon = nullptr;
    std::unique_ptr<mfc::ControlState> state;

    // Creates a record for the widget and registers the handle as live.
    static HWND Create(QWidget* widget, HWND parent, CWnd* wnd);
    static bool Is_Live(HWND hwnd);
    // WM_DESTROY to the window, then to its children; timers killed; wrappers detached; the
    // widget deleted. The record itself goes with the widget.
    static void Destroy(HWND hwnd);
    // Sends a notification to the parent window.
    void Notify_Command(WORD code);
    LRESULT Notify(NMHDR* header);
    void Set_Text(const std::string& text);
};

namespace mfc {

// Builds the controls of a template inside the widget (children of the record).
void Build_Controls(HWND dialog, const DialogTemplate& dialog_template);
// The control's Qt text for a Win32 text with "&" prefixes.
QString Qt_Text(const std::string& text);
// Icon image for a handle (null when none).
const QPixmap* Icon_Pixmap(HICON icon);
void Fill_Template_Combo_Items(HWND dialog, const DialogTemplate& dialog_template);

// Message-box implementation behind CWnd::MessageBox and AfxMessageBox.
int Show_Message_Box(CWnd* owner, const std::string& text, const std::string& caption, UINT type);
// Calls the modal hook (if any) for the dialog.
void Run_Modal_Hook(CDialog& dialog);
// Queues the call of the modal hook behind the messages already posted to the dialog.
void Post_Modal_Entered(HWND dialog);
// Check state of a button control (BST_UNCHECKED for any other control).
int Get_Button_Check(HWND hwnd);
void Set_Button_Check(HWND hwnd, int check);
// Shows the control's text on its widget.
void Apply_Text(HWND hwnd);
// The start of a paint event of the widget (CPaintDC paints only inside one).
QWidget* Painting_Widget();
void Set_Painting_Widget(QWidget* widget);

// Case-insensitive (ASCII) comparison used by sorted lists: <0, 0, >0.
int Compare_Sort_Text(const std::string& a, const std::string& b);

} // namespace mfc
