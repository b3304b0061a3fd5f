// Sound page (107).

#include "resources/dialog_templates.h"
#include "resources/resource.h"
#include "resources/template_styles.h"

namespace resources {

using mfc::ControlKind;
using mfc::ControlTemplate;
using mfc::DialogTemplate;

namespace {

// Each combo box entry below passes one of these lists with a count (2, 3, 4) that must equal the
// list's length.
const char* const quality_items[] = {"8 Bit", "16 Bit"};
const char* const rate_items[] = {"11 kHz", "22 kHz", "44 kHz"};
const char* const speaker_items[] = {"2 Speakers", "Headphones", "Surround", "4 Speakers"};

// Hidden and disabled volume sliders.
constexpr DWORD VOLUME_SLIDER = WS_CHILD | WS_DISABLED | WS_TABSTOP | TBS_BOTH | TBS_NOTICKS;

// Icon entries take the icon id (134) as their last field, and combo boxes take their item list
// and count after the style. Each sound-type check box shares a row (y 116, 130, 143) with its
// slider. The sliders use VOLUME_SLIDER, which has no WS_VISIBLE. The list view adds
// LVS_NOSORTHEADER to DRIVER_LIST.
const ControlTemplate sound_controls[] = {
    {ControlKind::Icon, IDC_STATIC, "", 7, 7, 20, 20, ICON, nullptr, 0, IDI_SOUND_DRIVER},
    {ControlKind::Static, IDC_STATIC, "&Driver:", 32, 13, 55, 8, TEXT},
    {ControlKind::ListView, IDC_SOUND_DRIVER_LIST, "List1", 7, 30, 220, 72,
     DRIVER_LIST | LVS_NOSORTHEADER},
    {ControlKind::GroupBox, IDC_STATIC, "Enable/Disable Sound Types", 7, 106, 220, 54, GROUP_BOX},
    {ControlKind::AutoCheckBox, IDC_SOUND_EFFECTS_CHECK, "Sound &Effects", 19, 116, 61, 10,
     CHECK_BOX},
    {ControlKind::Trackbar, IDC_SOUND_EFFECTS_SLIDER, "Slider1", 89, 116, 126, 11, VOLUME_SLIDER},
    {ControlKind::AutoCheckBox, IDC_SOUND_MUSIC_CHECK, "&Music", 19, 130, 35, 10, CHECK_BOX},
    {ControlKind::Trackbar, IDC_SOUND_MUSIC_SLIDER, "Slider1", 89, 130, 126, 11, VOLUME_SLIDER},
    {ControlKind::AutoCheckBox, IDC_SOUND_DIALOG_CHECK, "&Dialog", 19, 143, 36, 10, CHECK_BOX},
    {ControlKind::Trackbar, IDC_SOUND_DIALOG_SLIDER, "Slider1", 89, 143, 126, 11, VOLUME_SLIDER},
    {ControlKind::Static, IDC_STATIC, "&Quality:", 7, 166, 69, 8, TEXT},
    {ControlKind::ComboBox, IDC_SOUND_QUALITY, "", 7, 176, 76, 56, DROP_LIST, quality_items, 2},
    {ControlKind::Static, IDC_STATIC, "&Playback Rate:", 7, 196, 69, 8, TEXT},
    {ControlKind::ComboBox, IDC_SOUND_RATE, "", 7, 206, 76, 68, DROP_LIST, rate_items, 3},
    {ControlKind::AutoCheckBox, IDC_SOUND_STEREO, "&Enable Stereo", 111, 167, 61, 10, CHECK_BOX},
    {ControlKind::PushButton, IDC_SOUND_TEST_SOUND, "&Test Sound", 111, 186, 101, 17, BUTTON},
    {ControlKind::PushButton, IDC_SOUND_TEST_MUSIC, "Test M&usic", 111, 215, 101, 17, BUTTON},
    {ControlKind::Static, IDC_STATIC, "&Speaker Configuration", 7, 222, 77, 8, TEXT},
    {ControlKind::ComboBox, IDC_SOUND_SPEAKERS, "", 7, 232, 76, 56, DROP_LIST, speaker_items, 4},
};

} // namespace

// An empty caption and PAGE_DIALOG, a child with DS_CONTROL, so the page is held inside another
// dialog rather than standing alone; 234 by 251 is smaller than the main dialog's 245 by 301 tab
// control.
extern const DialogTemplate sound_page_template = {
    IDD_SOUND_PAGE,
    "",
    PAGE_DIALOG,
    8,
    TEMPLATE_FONT,
    234,
    251,
    sound_controls,
    static_cast<int>(sizeof(sound_controls) / sizeof(sound_controls[0])),
};

} // namespace resources
