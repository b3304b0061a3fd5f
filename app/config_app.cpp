#include "app/config_app.h"

#include "app/config_dialog.h"
#include "math/mathlib/math_lib.h"
#include "meshes/mesh_hooks.h"
#include "resources/program_resources.h"
#include "shaderlib/shader_lib_hooks.h"

#include <cstdio>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CConfigApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

namespace {

// The one application object.
CConfigApp The_App;

bool Is_Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// Qt's default platform on Linux needs an X or Wayland display; a platform chosen through
// QT_QPA_PLATFORM (offscreen, vnc, ...) brings its own.
bool Has_Display() {
    return Is_Set("QT_QPA_PLATFORM") || Is_Set("DISPLAY") || Is_Set("WAYLAND_DISPLAY");
}

} // namespace

BOOL CConfigApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControlsStatic();
    {
        CConfigDialog dialog(nullptr);
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
    return FALSE;
}

namespace vnconfig {

int Run_Program(int argc, char** argv) {
    if (!Has_Display()) {
        std::fprintf(stderr,
                     "%s: no display to show the configuration dialog on (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set).\nStart it from a desktop session, or set "
                     "QT_QPA_PLATFORM to choose another window platform.\n",
                     resources::PROGRAM_NAME);
        std::fflush(stderr);
        return 1;
    }
    MathLibClass::Init();
    // The libraries above the engine hand it and the device layer their entries (the engine
    // installs its own when it starts), and the program its name, dialogs and icons to the
    // dialog layer.
    Install_Mesh_Hooks();
    Install_Shader_Library_Hooks();
    resources::Register_Program_Resources();
    int result = AfxWinMain(argc, argv);
    MathLibClass::Shutdown();
    return result;
}

} // namespace vnconfig
