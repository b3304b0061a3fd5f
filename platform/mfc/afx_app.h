#pragma once
// The application object and the program's start.

#include "mfc/afx_wnd.h"

#include <string>

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    // Runs the event loop when InitInstance returned TRUE; returns the exit code.
    virtual int Run();
    virtual int ExitInstance();

    // Icon resource 128, 132, ...; null when the resources have none.
    HICON LoadIcon(UINT id) const;

    CWnd* m_pMainWnd = nullptr;
    // The command line after the program's name: argv[1..] joined by single spaces.
    LPCSTR m_lpCmdLine = "";
    // Null: the program's registered name (program_resources.h).
    LPCSTR m_pszAppName = nullptr;

    void OnHelp() {}

protected:
    BOOL Enable3dControlsStatic() { return TRUE; }

    DECLARE_MESSAGE_MAP()

private:
    friend int AfxWinMain(int argc, char** argv);
    std::string m_cmdLine;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
void AfxEnableControlContainer();
// A message box owned by the main window with the application's name as its caption.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);

// The program's start: records the command line (before Qt sees argv), starts Qt
// (mfc::Start_Qt), runs InitInstance of the one CWinApp, then Run when it returned TRUE, then
// ExitInstance. Returns the exit code (0 after InitInstance returned FALSE).
int AfxWinMain(int argc, char** argv);

namespace mfc {

// Loads an icon resource without an application object; the same handle for the same id.
HICON Load_Icon(UINT id);
// Creates the Qt application once (a no-op when one exists), uses the Fusion style and the
// dialog font, and sets LC_NUMERIC back to "C".
void Start_Qt(int argc = 0, char** argv = nullptr);
// Runs queued messages, timers and deferred deletions once (tests, and waits that must not block
// the interface).
void Process_Events();

} // namespace mfc
