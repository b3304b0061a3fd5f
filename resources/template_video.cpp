// Video page (108).

#include "resources/dialog_templates.h"
#include "resources/resource.h"
#include "resources/template_styles.h"

namespace resources {

using mfc::ControlKind;
using mfc::ControlTemplate;
using mfc::DialogTemplate;

namespace {

// Unlike the sound sliders, this trackbar uses TAB_STOP, so it is visible and enabled. The depth
// and filter combo boxes get no item lists and start empty; depth adds CBS_SORT. The resolution
// label and the empty status text have their own ids, unlike the fixed labels, so they can be
// addressed. The entries are not in screen order: the second icon (133), placed inside the Display
// group, and the filter row come last.
const ControlTemplate video_controls[] = {
    {ControlKind::Icon, IDC_STATIC, "", 7, 7, 21, 20, ICON, nullptr, 0, IDI_VIDEO_DEVICE},
    {ControlKind::Static, IDC_STATIC, "D&river:", 32, 13, 41, 8, TEXT},
    {ControlKind::ListView, IDC_VIDEO_DEVICE_LIST, "List1", 7, 30, 221, 70, DRIVER_LIST},
    {ControlKind::GroupBox, IDC_STATIC, "&Display", 7, 106, 221, 81, GROUP_BOX},
    {ControlKind::Static, IDC_STATIC, "Less", 51, 123, 22, 8, TEXT},
    {ControlKind::Trackbar, IDC_VIDEO_RESOLUTION, "Slider1", 73, 123, 121, 12, TAB_STOP},
    {ControlKind::Static, IDC_STATIC, "More", 199, 124, 22, 8, TEXT},
    {ControlKind::Static, IDC_VIDEO_RESOLUTION_LABEL, "640 x 480 pixels", 75, 136, 101, 8,
     CENTRED_TEXT},
    {ControlKind::Static, IDC_STATIC, "&Color Depth:", 19, 153, 40, 8, TEXT},
    {ControlKind::ComboBox, IDC_VIDEO_DEPTH, "", 63, 150, 57, 83, DROP_LIST | CBS_SORT},
    {ControlKind::AutoCheckBox, IDC_VIDEO_WINDOWED, "&Windowed Mode", 141, 152, 73, 10, CHECK_BOX},
    {ControlKind::PushButton, IDC_VIDEO_PERFORMANCE_TEST, "Performance Test", 131, 190, 85, 14,
     BUTTON},
    {ControlKind::Static, IDC_VIDEO_STATUS, "", 7, 207, 221, 71, TEXT},
    {ControlKind::Icon, IDC_STATIC, "", 15, 121, 21, 20, ICON, nullptr, 0, IDI_VIDEO_DISPLAY},
    {ControlKind::Static, IDC_STATIC, "Run the test to set Polygon Budgets:", 7, 192, 118, 11,
     TEXT},
    {ControlKind::Static, IDC_STATIC, "&Filter Mode:", 19, 173, 38, 8, TEXT},
    {ControlKind::ComboBox, IDC_VIDEO_FILTER, "", 63, 169, 58, 83, DROP_LIST},
};

} // namespace

// Also a PAGE_DIALOG with an empty caption, 235 by 285.
extern const DialogTemplate video_page_template = {
    IDD_VIDEO_PAGE,
    "",
    PAGE_DIALOG,
    8,
    TEMPLATE_FONT,
    235,
    285,
    video_controls,
    static_cast<int>(sizeof(video_controls) / sizeof(video_controls[0])),
};

} // namespace resources
