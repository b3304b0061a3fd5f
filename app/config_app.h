#pragma once
// The application object: runs the main dialog modally, then lets the program end.

#include "mfc/afxwin.h"

class CConfigApp : public CWinApp {
public:
    CConfigApp() = default;
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

namespace vnconfig {

// The whole program: math tables, the libraries' hooks and the program's resources, the
// application object's run, and the shutdown. Without a display (and no offscreen platform
// chosen) it says so on standard error and returns 1.
int Run_Program(int argc, char** argv);

} // namespace vnconfig
