#pragma once
// CDialog: a window built from a dialog template, run modally (DoModal) or created as a
// modeless child page (Create).

#include "mfc/afx_wnd.h"
#include "mfc/dialog_template.h"

#include <string>

class CDialog;

// Passed to DoDataExchange: m_bSaveAndValidate is TRUE when controls are read into members.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Attaches the wrapper object to the dialog's control of that id (once; again is a no-op).
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// Check box state <-> BST_ value.
void DDX_Check(CDataExchange* pDX, int id, int& value);
// Combo-box selection index <-> value (-1 = no selection).
void DDX_CBIndex(CDataExchange* pDX, int id, int& value);
// Window text <-> value.
void DDX_Text(CDataExchange* pDX, int id, std::string& value);

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    // A template that is not in the resources (tests).
    explicit CDialog(const mfc::DialogTemplate* dialogTemplate, CWnd* parent = nullptr);
    ~CDialog() override;

    // Builds the window, runs OnInitDialog before it shows, then runs a nested event loop until
    // EndDialog. The window is destroyed (WM_DESTROY to the dialog, then its children) before
    // DoModal returns the code, or -1 when the window could not be built. With no parent the
    // owner is the application's main window; the owner takes no input while the dialog runs.
    virtual INT_PTR DoModal();
    // Builds a modeless window as a child of the parent (WS_CHILD templates): OnInitDialog runs
    // inside Create; the window stays hidden unless the template has WS_VISIBLE.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(const mfc::DialogTemplate* dialogTemplate, CWnd* parent = nullptr);

    // Ends a modal run with the code; may be called during OnInitDialog or from posted messages.
    void EndDialog(int result);
    // The base fills the template's combo-box entries, then runs UpdateData(FALSE).
    virtual BOOL OnInitDialog();
    virtual void OnOK();     // UpdateData(TRUE), then EndDialog(IDOK)
    virtual void OnCancel(); // EndDialog(IDCANCEL)
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void MapDialogRect(RECT* rect) const;

    UINT GetTemplateId() const;
    const mfc::DialogTemplate* GetTemplate() const { return m_template; }
    BOOL IsModalRunning() const { return m_modalLoop != nullptr; }

protected:
    virtual void DoDataExchange(CDataExchange*) {}
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    friend struct HWND__;
    BOOL Build_Window(CWnd* parent, bool modal);

    const mfc::DialogTemplate* m_template = nullptr;
    UINT m_templateId = 0;
    int m_nModalResult = -1;
    bool m_ended = false;
    bool m_comboItemsFilled = false;
    void* m_modalLoop = nullptr; // the running QEventLoop
};
