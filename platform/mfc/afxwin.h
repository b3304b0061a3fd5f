#pragma once
// The dialog layer in one include: windows, dialogs, controls, message maps and the application
// object. Qt stays inside the layer; mfc/qt_access.h reaches the widgets for tests.

#include "mfc/afx_app.h"
#include "mfc/afx_controls.h"
#include "mfc/afx_dialog.h"
#include "mfc/afx_msgmap.h"
#include "mfc/afx_types.h"
#include "mfc/afx_wnd.h"
#include "mfc/dialog_template.h"
