#pragma once
// Dialog templates as C++ data, in dialog units. The layer converts them with fixed base units
// 6 x 13 (x pixels = MulDiv(x, 6, 4), y pixels = MulDiv(y, 13, 8), field by field) and shows
// them in "DejaVu Sans Condensed" 8 pt, so geometry does not depend on the installed fonts.

#include "mfc/afx_types.h"

namespace mfc {

enum class ControlKind {
    DefPushButton,
    PushButton,
    AutoCheckBox,
    AutoRadioButton,
    GroupBox,   // frame with caption
    Static,     // text; SS_CENTER centres it
    Icon,       // picture of icon resource `icon`
    ComboBox,   // drop-down list; CBS_SORT sorts it
    ListView,   // "SysListView32"
    Trackbar,   // "msctls_trackbar32"
    TabControl, // "SysTabControl32"
};

struct ControlTemplate {
    ControlKind kind;
    int id; // -1 for controls the program never addresses
    const char* text;
    int x, y, cx, cy; // dialog units
    DWORD style;      // WS_VISIBLE, WS_DISABLED, WS_TABSTOP and the control's own style bits
    const char* const* items = nullptr; // combo-box entries filled by OnInitDialog, in order
    int item_count = 0;
    int icon = 0; // icon resource id of an Icon control
};

struct DialogTemplate {
    UINT id;
    const char* caption;
    DWORD style; // WS_POPUP for a top-level dialog, WS_CHILD | DS_CONTROL for a page
    int point_size;
    const char* font; // as named by the template; the layer maps it (see above)
    int cx, cy;       // dialog units
    const ControlTemplate* controls;
    int control_count;
};

constexpr int BASE_UNIT_X = 6;
constexpr int BASE_UNIT_Y = 13;
constexpr const char* DIALOG_FONT_FAMILY = "DejaVu Sans Condensed";
constexpr int DIALOG_FONT_POINTS = 8;

int Dialog_Units_To_Pixels_X(int units);
int Dialog_Units_To_Pixels_Y(int units);
// Converts each of left, top, right and bottom on its own axis.
void Map_Dialog_Rect(RECT* rect);

// The template of that id: one registered by Register_Dialog_Template first, else the
// program's registered resources (program_resources.h); null when none.
const DialogTemplate* Find_Dialog_Template(UINT id);
// Adds or replaces a template (tests and tools); null removes the registered one.
void Register_Dialog_Template(UINT id, const DialogTemplate* dialog_template);

} // namespace mfc
