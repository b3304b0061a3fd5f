// The dialog layer has no name, templates or icons of its own: it shows what the program
// registered at its start, and nothing before.

#include "mfc/afxwin.h"
#include "mfc/program_resources.h"
#include "mfc/test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The callbacks below answer only these two ids, and the test probes id + 1 to check that every
// other id gives nothing.
constexpr UINT TEMPLATE_ID = 5;
constexpr UINT ICON_ID = 7;

const mfc::DialogTemplate TEMPLATE = {TEMPLATE_ID, "Registered", WS_POPUP, 8, "MS Sans Serif",
                                      100,         50,           nullptr,  0};

// Template lookup handed to the layer: it returns the one template for TEMPLATE_ID and nullptr for
// any other id, so Find_Dialog_Template(6) must come back null.
const mfc::DialogTemplate* Find_Template(UINT id) {
    return id == TEMPLATE_ID ? &TEMPLATE : nullptr;
}

// Icon painter handed to the layer: for ICON_ID it fills the whole ICON_SIZE x ICON_SIZE buffer
// with one colour and reports success. Any other id returns false and leaves the buffer untouched,
// and then Load_Icon is expected to give null.
bool Draw_Icon(UINT id, uint32_t* pixels) {
    if (id != ICON_ID) {
        return false;
    }
    std::fill(pixels, pixels + mfc::ICON_SIZE * mfc::ICON_SIZE, 0xFF00FF00u);
    return true;
}

TEST(ProgramResourcesTest, TheLayerShowsOnlyWhatTheProgramRegistered) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    mfc::Start_Qt();
    std::vector<std::string> captions;
    mfc::ScopedMessageBoxHook hook(
        [&captions](CWnd*, const std::string&, const std::string& caption, UINT) {
            captions.push_back(caption);
            return IDOK;
        });
    // Clears the captions, then shows one CWnd::MessageBox with a null caption and one
    // AfxMessageBox, and returns their captions in that order. The hook answers IDOK, so neither
    // box waits for input.
    auto show_boxes = [&captions] {
        captions.clear();
        CWnd().MessageBox("Text", nullptr, MB_OK);
        AfxMessageBox("Text");
        return captions;
    };

    // Nothing registered yet.
    EXPECT_EQ(show_boxes(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(mfc::Find_Dialog_Template(TEMPLATE_ID), nullptr);
    EXPECT_EQ(mfc::Load_Icon(ICON_ID), nullptr);

    // Once this is registered, both boxes take the program name as their caption, and
    // CDialog::Create finds TEMPLATE by its id through Find_Template.
    mfc::ProgramResources program;
    program.name = "Another Program";
    program.find_dialog_template = Find_Template;
    program.draw_icon = Draw_Icon;
    mfc::Register_Program_Resources(program);
    EXPECT_EQ(show_boxes(), (std::vector<std::string>{"Another Program", "Another Program"}));
    EXPECT_EQ(mfc::Find_Dialog_Template(TEMPLATE_ID), &TEMPLATE);
    EXPECT_EQ(mfc::Find_Dialog_Template(TEMPLATE_ID + 1), nullptr);
    EXPECT_NE(mfc::Load_Icon(ICON_ID), nullptr);
    EXPECT_EQ(mfc::Load_Icon(ICON_ID + 1), nullptr);
    CDialog dialog(TEMPLATE_ID);
    ASSERT_TRUE(dialog.Create(TEMPLATE_ID, nullptr));
    EXPECT_EQ(dialog.GetWindowText(), "Registered");
    dialog.DestroyWindow();

    // An application object's own name comes first.
    {
        // While a named CWinApp exists, AfxMessageBox takes the application's name over the
        // registered program name.
        CWinApp app("Named Application");
        captions.clear();
        AfxMessageBox("Text");
        EXPECT_EQ(captions, std::vector<std::string>{"Named Application"});
    }

    // A program that registers no name has none.
    mfc::Register_Program_Resources(mfc::ProgramResources{nullptr, nullptr, nullptr});
    // Registering a ProgramResources with a null name replaces the earlier registration, so both
    // captions are empty again.
    EXPECT_EQ(show_boxes(), (std::vector<std::string>{"", ""}));
}

} // namespace
