// The program's dialog templates: every control's id, kind, text, place and size, the dialogs
// built from them, their icons, and a screenshot of each into the test's binary folder.

#include "mfc_test_support.h"

#include "resources/dialog_templates.h"
#include "resources/icons.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>

#include <set>
#include <string>
#include <vector>

namespace {

using mfc::ControlKind;

// One expected control: id -1 marks a control with no id, text keeps its '&' markers, and x, y,
// cx, cy are in dialog units; items lists combo entries in order and is empty otherwise.
struct Expected {
    ControlKind kind;
    int id;
    std::string text;
    int x, y, cx, cy;
    std::vector<std::string> items = {};
};

// child tells whether the template carries WS_CHILD, which also decides whether the built dialog
// gets a host parent and whether its caption is checked.
struct ExpectedDialog {
    unsigned id;
    std::string caption;
    int cx, cy;
    bool child;
    std::vector<Expected> controls;
    const char* screenshot;
};

// Built once on first call and returned by reference, so every test walks the same five dialogs;
// controls are listed in template order because they are compared index by index.
const std::vector<ExpectedDialog>& Expected_Dialogs() {
    static const std::vector<ExpectedDialog> dialogs = {
        {102,
         "Valdrenn Configuration",
         259,
         335,
         false,
         {
             {ControlKind::DefPushButton, 1, "OK", 71, 314, 50, 14},
             {ControlKind::PushButton, 2, "Cancel", 134, 314, 50, 14},
             {ControlKind::TabControl, 1000, "Tab1", 7, 7, 245, 301},
         },
         "template_102_main.png"},
        {107,
         "",
         234,
         251,
         true,
         {
             {ControlKind::Icon, -1, "", 7, 7, 20, 20},
             {ControlKind::Static, -1, "&Driver:", 32, 13, 55, 8},
             {ControlKind::ListView, 1001, "List1", 7, 30, 220, 72},
             {ControlKind::GroupBox, -1, "Enable/Disable Sound Types", 7, 106, 220, 54},
             {ControlKind::AutoCheckBox, 1023, "Sound &Effects", 19, 116, 61, 10},
             {ControlKind::Trackbar, 1021, "Slider1", 89, 116, 126, 11},
             {ControlKind::AutoCheckBox, 1024, "&Music", 19, 130, 35, 10},
             {ControlKind::Trackbar, 1022, "Slider1", 89, 130, 126, 11},
             {ControlKind::AutoCheckBox, 1026, "&Dialog", 19, 143, 36, 10},
             {ControlKind::Trackbar, 1029, "Slider1", 89, 143, 126, 11},
             {ControlKind::Static, -1, "&Quality:", 7, 166, 69, 8},
             {ControlKind::ComboBox, 1020, "", 7, 176, 76, 56, {"8 Bit", "16 Bit"}},
             {ControlKind::Static, -1, "&Playback Rate:", 7, 196, 69, 8},
             {ControlKind::ComboBox, 1018, "", 7, 206, 76, 68, {"11 kHz", "22 kHz", "44 kHz"}},
             {ControlKind::AutoCheckBox, 1002, "&Enable Stereo", 111, 167, 61, 10},
             {ControlKind::PushButton, 1027, "&Test Sound", 111, 186, 101, 17},
             {ControlKind::PushButton, 1028, "Test M&usic", 111, 215, 101, 17},
             {ControlKind::Static, -1, "&Speaker Configuration", 7, 222, 77, 8},
             {ControlKind::ComboBox,
              1025,
              "",
              7,
              232,
              76,
              56,
              {"2 Speakers", "Headphones", "Surround", "4 Speakers"}},
         },
         "template_107_sound.png"},
        {108,
         "",
         235,
         285,
         true,
         {
             {ControlKind::Icon, -1, "", 7, 7, 21, 20},
             {ControlKind::Static, -1, "D&river:", 32, 13, 41, 8},
             {ControlKind::ListView, 1001, "List1", 7, 30, 221, 70},
             {ControlKind::GroupBox, -1, "&Display", 7, 106, 221, 81},
             {ControlKind::Static, -1, "Less", 51, 123, 22, 8},
             {ControlKind::Trackbar, 1004, "Slider1", 73, 123, 121, 12},
             {ControlKind::Static, -1, "More", 199, 124, 22, 8},
             {ControlKind::Static, 1006, "640 x 480 pixels", 75, 136, 101, 8},
             {ControlKind::Static, -1, "&Color Depth:", 19, 153, 40, 8},
             {ControlKind::ComboBox, 1005, "", 63, 150, 57, 83},
             {ControlKind::AutoCheckBox, 1013, "&Windowed Mode", 141, 152, 73, 10},
             {ControlKind::PushButton, 1024, "Performance Test", 131, 190, 85, 14},
             {ControlKind::Static, 1025, "", 7, 207, 221, 71},
             {ControlKind::Icon, -1, "", 15, 121, 21, 20},
             {ControlKind::Static, -1, "Run the test to set Polygon Budgets:", 7, 192, 118, 11},
             {ControlKind::Static, -1, "&Filter Mode:", 19, 173, 38, 8},
             {ControlKind::ComboBox, 1007, "", 63, 169, 58, 83},
         },
         "template_108_video.png"},
        {136,
         "Sound Test",
         186,
         95,
         false,
         {
             {ControlKind::DefPushButton, 1, "OK", 65, 74, 50, 14},
             {ControlKind::Static, -1, "You should hear sound playing.", 7, 7, 172, 49},
         },
         "template_136_sound_test.png"},
        {137,
         "Music Test",
         186,
         62,
         false,
         {
             {ControlKind::DefPushButton, 1, "OK", 63, 41, 50, 14},
             {ControlKind::Static, -1, "You should hear music playing from all speakers.", 7, 7,
              172, 29},
         },
         "template_137_music_test.png"},
    };
    return dialogs;
}

class DialogTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override { mfc_test::Start_Offscreen_Qt(); }
};

TEST_F(DialogTemplatesTest, TemplateDataIsExact) {
    for (const ExpectedDialog& expected : Expected_Dialogs()) {
        SCOPED_TRACE(expected.id);
        const mfc::DialogTemplate* data = mfc::Find_Dialog_Template(expected.id);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->caption, expected.caption);
        EXPECT_EQ(data->cx, expected.cx);
        EXPECT_EQ(data->cy, expected.cy);
        EXPECT_EQ((data->style & WS_CHILD) != 0, expected.child);
        // Only the template whose id is IDD_CONFIG_DIALOG may carry WS_VISIBLE; every other one
        // must lack it.
        EXPECT_EQ((data->style & WS_VISIBLE) != 0, expected.id == IDD_CONFIG_DIALOG);
        EXPECT_EQ(data->point_size, 8);
        EXPECT_STREQ(data->font, "MS Sans Serif");
        // ASSERT and not EXPECT, so that data->controls[i] below is never read past control_count.
        ASSERT_EQ(data->control_count, static_cast<int>(expected.controls.size()));
        for (size_t i = 0; i < expected.controls.size(); ++i) {
            SCOPED_TRACE(i);
            const mfc::ControlTemplate& control = data->controls[i];
            const Expected& want = expected.controls[i];
            EXPECT_EQ(control.kind, want.kind);
            EXPECT_EQ(control.id, want.id);
            EXPECT_EQ(std::string(control.text), want.text);
            EXPECT_EQ(control.x, want.x);
            EXPECT_EQ(control.y, want.y);
            EXPECT_EQ(control.cx, want.cx);
            EXPECT_EQ(control.cy, want.cy);
            std::vector<std::string> items;
            // Items are copied into a vector so a control with item_count 0 compares equal to the
            // empty default of Expected::items.
            for (int item = 0; item < control.item_count; ++item) {
                items.push_back(control.items[item]);
            }
            EXPECT_EQ(items, want.items);
        }
    }
    // An id with no template gives nullptr.
    EXPECT_EQ(mfc::Find_Dialog_Template(999), nullptr);
}

// Controls are reached by position, so these indexes follow the order in Expected_Dialogs: sound 2
// is list 1001 and 5, 7 and 9 are the sliders 1021, 1022 and 1029; video 7 is static 1006, 9 is
// combo 1005, 16 is combo 1007, and 0 and 13 are icons.
TEST_F(DialogTemplatesTest, ControlStylesThatThePagesRelyOn) {
    const mfc::DialogTemplate* sound = mfc::Find_Dialog_Template(IDD_SOUND_PAGE);
    const mfc::DialogTemplate* video = mfc::Find_Dialog_Template(IDD_VIDEO_PAGE);
    ASSERT_TRUE(sound && video);
    // Every bit of list_style must be set; other bits in the style do not matter.
    const DWORD list_style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SORTASCENDING |
                             LVS_AUTOARRANGE | LVS_NOCOLUMNHEADER;
    EXPECT_EQ(sound->controls[2].style & list_style, list_style);
    // LVS_NOSORTHEADER is checked on the sound list only.
    EXPECT_NE(sound->controls[2].style & LVS_NOSORTHEADER, 0u);
    EXPECT_EQ(video->controls[2].style & list_style, list_style);
    for (int index : {5, 7, 9}) { // volume sliders: hidden, disabled, both sides, no ticks
        const DWORD style = sound->controls[index].style;
        EXPECT_EQ(style & WS_VISIBLE, 0u);
        EXPECT_NE(style & WS_DISABLED, 0u);
        EXPECT_NE(style & TBS_BOTH, 0u);
        EXPECT_NE(style & TBS_NOTICKS, 0u);
    }
    EXPECT_NE(video->controls[9].style & CBS_SORT, 0u);  // depth: sorted
    EXPECT_EQ(video->controls[16].style & CBS_SORT, 0u); // filter: not sorted
    // The low four bits hold the static's type, which must be SS_CENTER exactly, not merely
    // include its bits.
    EXPECT_EQ(video->controls[7].style & 0xF, SS_CENTER);
    EXPECT_EQ(sound->controls[0].icon, 134);
    EXPECT_EQ(video->controls[0].icon, 132);
    EXPECT_EQ(video->controls[13].icon, 133);
}

// Removes mnemonic markers: each '&' that has a character after it is dropped and that character
// kept, so "Test M&usic" gives "Test Music", "&&" gives "&", and a '&' at the very end stays.
QString Shown_Text(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return QString::fromStdString(shown);
}

TEST_F(DialogTemplatesTest, BuiltDialogsShowEveryTextAndKeepGeometry) {
    mfc_test::RecordingDialog host(&mfc_test::TEST_DIALOG);
    // Child templates need a parent, so one shown host dialog serves every child page in the loop.
    ASSERT_TRUE(host.Create(&mfc_test::TEST_DIALOG, nullptr));
    mfc::Widget_Of(&host)->show();
    for (const ExpectedDialog& expected : Expected_Dialogs()) {
        SCOPED_TRACE(expected.id);
        CDialog dialog(expected.id);
        // Top-level templates are created with no parent.
        ASSERT_TRUE(dialog.Create(expected.id, expected.child ? &host : nullptr));
        QWidget* widget = mfc::Widget_Of(&dialog);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->width(), mfc::Dialog_Units_To_Pixels_X(expected.cx));
        EXPECT_EQ(widget->height(), mfc::Dialog_Units_To_Pixels_Y(expected.cy));
        if (!expected.child) {
            EXPECT_EQ(widget->windowTitle().toStdString(), expected.caption);
        }

        // Collects the text of every label, button and group box in the dialog, whatever its id,
        // so controls with id -1 can be checked too.
        std::set<QString> shown;
        for (QLabel* label : widget->findChildren<QLabel*>()) {
            shown.insert(label->text());
        }
        for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
            shown.insert(button->text());
        }
        for (QGroupBox* group : widget->findChildren<QGroupBox*>()) {
            shown.insert(group->title());
        }

        for (const Expected& control : expected.controls) {
            SCOPED_TRACE(control.text);
            // Controls with id -1 cannot be looked up, so for them only the shown-text check below
            // applies.
            if (control.id != -1) {
                CWnd* item = dialog.GetDlgItem(control.id);
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->GetWindowText(), control.text);
                QWidget* control_widget = mfc::Widget_Of(item);
                EXPECT_EQ(control_widget->x(), mfc::Dialog_Units_To_Pixels_X(control.x));
                EXPECT_EQ(control_widget->y(), mfc::Dialog_Units_To_Pixels_Y(control.y));
                EXPECT_EQ(control_widget->width(), mfc::Dialog_Units_To_Pixels_X(control.cx));
                // Combo heights are not compared; position, width and items are.
                if (control.kind != ControlKind::ComboBox) {
                    EXPECT_EQ(control_widget->height(), mfc::Dialog_Units_To_Pixels_Y(control.cy));
                }
                if (control.kind == ControlKind::ComboBox) {
                    auto* combo = qobject_cast<QComboBox*>(control_widget);
                    // ASSERT keeps itemText below from reading past the combo's count.
                    ASSERT_EQ(combo->count(), static_cast<int>(control.items.size()));
                    for (size_t i = 0; i < control.items.size(); ++i) {
                        EXPECT_EQ(combo->itemText(static_cast<int>(i)).toStdString(),
                                  control.items[i]);
                    }
                }
            }
            // Only these kinds are expected to show their text; list views, trackbars, combos and
            // icons carry texts such as "List1" or "Slider1" that are not looked for.
            const bool has_text = control.kind == ControlKind::Static ||
                                  control.kind == ControlKind::GroupBox ||
                                  control.kind == ControlKind::PushButton ||
                                  control.kind == ControlKind::DefPushButton ||
                                  control.kind == ControlKind::AutoCheckBox;
            if (has_text && !control.text.empty()) {
                // The text may appear either as written or with its '&' markers removed, and
                // either form passes.
                EXPECT_TRUE(shown.count(QString::fromStdString(control.text)) ||
                            shown.count(Shown_Text(control.text)));
            }
        }
        // A child page is shown through ShowWindow and a top-level dialog through its widget, so
        // each is visible before the screenshot.
        if (expected.child) {
            dialog.ShowWindow(SW_SHOW);
        } else {
            widget->show();
        }
        // The file goes into VN_TEST_BINARY_DIR under the name given in the table, and must exist
        // afterwards.
        const std::string path = std::string(VN_TEST_BINARY_DIR) + "/" + expected.screenshot;
        EXPECT_TRUE(mfc::Save_Screenshot(&dialog, path));
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path)));
        // Each dialog is destroyed before the next is built under the same host.
        dialog.DestroyWindow();
    }
}

TEST_F(DialogTemplatesTest, StaticMnemonicsMoveFocusToTheNextControl) {
    mfc_test::RecordingDialog host(&mfc_test::TEST_DIALOG);
    ASSERT_TRUE(host.Create(&mfc_test::TEST_DIALOG, nullptr));
    CDialog page(IDD_VIDEO_PAGE);
    ASSERT_TRUE(page.Create(IDD_VIDEO_PAGE, &host));
    QWidget* list = mfc::Widget_Of(page.GetDlgItem(IDC_VIDEO_DEVICE_LIST));
    QWidget* depth = mfc::Widget_Of(page.GetDlgItem(IDC_VIDEO_DEPTH));
    int buddies_found = 0;
    for (QLabel* label : mfc::Widget_Of(&page)->findChildren<QLabel*>()) {
        // Label texts are compared with their '&' still in place.
        if (label->text() == "D&river:") {
            EXPECT_EQ(label->buddy(), list);
            ++buddies_found;
        }
        if (label->text() == "&Color Depth:") {
            EXPECT_EQ(label->buddy(), depth);
            ++buddies_found;
        }
    }
    // Exactly one of each label must exist, so a missing label fails here rather than passing
    // silently.
    EXPECT_EQ(buddies_found, 2);
}

TEST_F(DialogTemplatesTest, IconsAreDrawnAndDistinct) {
    std::set<std::vector<uint32_t>> pictures;
    for (unsigned id : {IDR_MAINFRAME, IDI_VIDEO_DEVICE, IDI_VIDEO_DISPLAY, IDI_SOUND_DRIVER}) {
        SCOPED_TRACE(id);
        // The buffer starts as 0x12345678, whose alpha byte is not 0xFF, so only pixels the icon
        // draws as opaque are counted.
        std::vector<uint32_t> pixels(resources::ICON_SIZE * resources::ICON_SIZE, 0x12345678);
        ASSERT_TRUE(resources::Draw_Icon(id, pixels.data()));
        size_t opaque = 0;
        for (uint32_t pixel : pixels) {
            opaque += (pixel >> 24) == 0xFF ? 1 : 0;
        }
        // More than 100 opaque pixels means something was drawn; fewer than all means part of the
        // background stayed transparent.
        EXPECT_GT(opaque, 100u);
        EXPECT_LT(opaque, pixels.size()); // a transparent background
        // The set drops equal pictures, so a final size of 4 means all four icons differ.
        pictures.insert(pixels);
        EXPECT_NE(mfc::Load_Icon(id), nullptr);
        // Two loads of one id give the same pointer, so Load_Icon hands back one icon per id
        // rather than a new one each call.
        EXPECT_EQ(mfc::Load_Icon(id), mfc::Load_Icon(id));
    }
    EXPECT_EQ(pictures.size(), 4u);
    // 129 is not an icon id here: Draw_Icon returns false and must leave the buffer as it was,
    // which the value 7 shows.
    uint32_t untouched = 7;
    EXPECT_FALSE(resources::Draw_Icon(129, &untouched));
    EXPECT_EQ(untouched, 7u);
    EXPECT_EQ(mfc::Load_Icon(129), nullptr);
}

} // namespace
