// Main dialog (102) and the two test dialogs (136, 137).

#include "resources/dialog_templates.h"
#include "resources/resource.h"
#include "resources/template_styles.h"

namespace resources {

using mfc::ControlKind;
using mfc::ControlTemplate;
using mfc::DialogTemplate;

namespace {

// OK carries IDOK with the default-button style, so Enter presses it; Cancel carries IDCANCEL.
// Both sit on the same row.
const ControlTemplate main_controls[] = {
    {ControlKind::DefPushButton, IDOK, "OK", 71, 314, 50, 14, DEF_BUTTON},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 134, 314, 50, 14, BUTTON},
    {ControlKind::TabControl, IDC_TAB, "Tab1", 7, 7, 245, 301, TAB_STOP},
};

// A single OK button and a message; the message uses IDC_STATIC, so it has no id to address.
const ControlTemplate sound_test_controls[] = {
    {ControlKind::DefPushButton, IDOK, "OK", 65, 74, 50, 14, DEF_BUTTON},
    {ControlKind::Static, IDC_STATIC, "You should hear sound playing.", 7, 7, 172, 49, TEXT},
};

const ControlTemplate music_test_controls[] = {
    {ControlKind::DefPushButton, IDOK, "OK", 63, 41, 50, 14, DEF_BUTTON},
    {ControlKind::Static, IDC_STATIC, "You should hear music playing from all speakers.", 7, 7, 172,
     29, TEXT},
};

} // namespace

// The control count comes from the array size, so an entry added to main_controls needs no other
// change.
extern const DialogTemplate main_dialog_template = {
    IDD_CONFIG_DIALOG,
    "Valdrenn Configuration",
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    8,
    TEMPLATE_FONT,
    259,
    335,
    main_controls,
    static_cast<int>(sizeof(main_controls) / sizeof(main_controls[0])),
};

// POPUP_DIALOG lacks the WS_VISIBLE and WS_SYSMENU that the main dialog sets.
extern const DialogTemplate sound_test_template = {
    IDD_SOUND_TEST,
    "Sound Test",
    POPUP_DIALOG,
    8,
    TEMPLATE_FONT,
    186,
    95,
    sound_test_controls,
    static_cast<int>(sizeof(sound_test_controls) / sizeof(sound_test_controls[0])),
};

// Differs from the sound test only in its id, caption, height and controls.
extern const DialogTemplate music_test_template = {
    IDD_MUSIC_TEST,
    "Music Test",
    POPUP_DIALOG,
    8,
    TEMPLATE_FONT,
    186,
    62,
    music_test_controls,
    static_cast<int>(sizeof(music_test_controls) / sizeof(music_test_controls[0])),
};

} // namespace resources
