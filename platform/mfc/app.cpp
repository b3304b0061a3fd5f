// The application object, the program's start and Qt's start.

#include "mfc/afx_app.h"
#include "mfc/dialog_widgets.h"
#include "mfc/native_windows.h"
#include "mfc/program_resources.h"

#include <QApplication>
#include <QEventLoop>
#include <QStyleFactory>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

CWinApp* g_app = nullptr;

} // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR appName) {
    if (appName) {
        m_pszAppName = appName;
    }
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) {
        g_app = nullptr;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    mfc::Start_Qt();
    QApplication::exec();
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    return 0;
}

HICON CWinApp::LoadIcon(UINT id) const {
    return mfc::Load_Icon(id);
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

void AfxEnableControlContainer() {}

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    CWnd* owner = AfxGetMainWnd();
    const char* caption =
        g_app && g_app->m_pszAppName ? g_app->m_pszAppName : mfc::Program_Resources().name;
    if (owner && IsWindow(owner->m_hWnd)) {
        return owner->MessageBox(text, caption, type);
    }
    return CWnd().MessageBox(text, caption, type);
}

int AfxWinMain(int argc, char** argv) {
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            command_line += ' ';
        }
        command_line += argv[i] ? argv[i] : "";
    }
    mfc::Start_Qt(argc, argv);
    CWinApp* app = AfxGetApp();
    if (!app) {
        return 1;
    }
    app->m_cmdLine = command_line;
    app->m_lpCmdLine = app->m_cmdLine.c_str();
    if (!app->InitInstance()) {
        app->m_pMainWnd = nullptr;
        return 0;
    }
    return app->Run();
}

namespace mfc {

void Start_Qt(int argc, char** argv) {
    if (QApplication::instance()) {
        return;
    }
    // Qt keeps references to argc and argv for the application's whole life.
    static int qt_argc = 1;
    static std::string program_name = Program_Resources().name;
    static char* qt_argv[] = {program_name.data(), nullptr};
    if (argc > 0 && argv && argv[0]) {
        qt_argv[0] = argv[0];
    }
    // Frames drawn through the Direct3D stand-in reach X11 windows: on a Wayland session with
    // an X11 server beside it, Qt runs through that server unless the user chose a platform.
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("WAYLAND_DISPLAY") &&
        std::getenv("DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "xcb", 0);
    }
    static QApplication* application = new QApplication(qt_argc, qt_argv);
    (void)application;
    Register_Native_Windows();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    QApplication::setFont(Dialog_Font());
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt sets the locale from the environment; the libraries read and write numbers in "C".
    std::setlocale(LC_NUMERIC, "C");
}

void Process_Events() {
    if (!QApplication::instance()) {
        return;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace mfc
