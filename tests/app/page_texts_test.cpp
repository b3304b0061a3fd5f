// The fixed texts of the main dialog, both pages and both test dialogs, static texts included
// (they have no control id to ask by).
#include "app/sound/sound_page.h"
#include "app/video/video_page.h"
#include "harness/app_session.h"
#include "mfc/qt_access.h"
#include "mfc/wnd_record.h"
#include "resources/resource.h"

#include <QTabBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vn::test::AppSession;

// The window texts ("&" included) of the window's controls, in template order.
std::vector<std::string> Widget_Texts(CWnd* window) {
    std::vector<std::string> texts;
    // A null window, or one without a handle, gives an empty list, so each expected text is
    // reported missing instead of crashing.
    if (window == nullptr || window->m_hWnd == nullptr) {
        return texts;
    }
    // Static texts count too, since every child record carries its text whether or not it has an
    // id.
    for (HWND child : window->m_hWnd->children) {
        texts.push_back(child->text);
    }
    return texts;
}

void Expect_Texts(CWnd* window, const std::vector<std::string>& expected) {
    std::vector<std::string> texts = Widget_Texts(window);
    // Only presence is checked: order and extra texts do not matter.
    for (const std::string& text : expected) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end())
            << "missing \"" << text << "\"";
    }
}

std::string Heading(CWnd* list) {
    // A list is read as a QTreeWidget; any other widget gives an empty heading, which then fails
    // the comparison.
    auto* tree = qobject_cast<QTreeWidget*>(mfc::Widget_Of(list));
    return tree != nullptr ? tree->headerItem()->text(0).toStdString() : std::string();
}

TEST(FixedTexts, MainDialogAndPages) {
    AppSession session;
    session.Run({}, [](CConfigDialog& dialog) {
        // Tab captions are read from the QTabBar inside the tab control, because the tabs are not
        // child windows with text.
        auto* bar = mfc::Widget_Of(&dialog.Get_Tab_Control())->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->count(), 2);
        EXPECT_EQ(bar->tabText(0).toStdString(), "Video");
        EXPECT_EQ(bar->tabText(1).toStdString(), "Sound");

        CWnd* video = dialog.Get_Page(0);
        Expect_Texts(video,
                     {"D&river:", "&Display", "Less", "More", "&Color Depth:", "&Windowed Mode",
                      "Performance Test", "Run the test to set Polygon Budgets:", "&Filter Mode:"});
        EXPECT_EQ(Heading(video->GetDlgItem(IDC_VIDEO_DEVICE_LIST)), "Device Name");

        CWnd* sound = dialog.Get_Page(1);
        Expect_Texts(sound, {"&Driver:", "Enable/Disable Sound Types", "Sound &Effects", "&Music",
                             "&Dialog", "&Quality:", "&Playback Rate:", "&Enable Stereo",
                             "&Test Sound", "Test M&usic", "&Speaker Configuration"});
        EXPECT_EQ(Heading(sound->GetDlgItem(IDC_SOUND_DRIVER_LIST)), "Driver Name");
        mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

TEST(FixedTexts, TestDialogs) {
    AppSession session;
    std::vector<std::string> captions;
    // The third argument is called for each nested dialog opened during the run; the second is the
    // main dialog's callback.
    session.Run(
        {},
        [](CConfigDialog& dialog) {
            CWnd* sound = dialog.Get_Page(1);
            ASSERT_TRUE(mfc::user::Select_Tab(&dialog.Get_Tab_Control(), 1));
            ASSERT_TRUE(mfc::user::Click(sound->GetDlgItem(IDC_SOUND_TEST_SOUND)));
            ASSERT_TRUE(mfc::user::Click(sound->GetDlgItem(IDC_SOUND_TEST_MUSIC)));
            mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
        },
        [&captions](CDialog& nested) {
            captions.push_back(nested.GetWindowText());
            if (captions.back() == "Sound Test") {
                Expect_Texts(&nested, {"You should hear sound playing.", "OK"});
            } else {
                Expect_Texts(&nested, {"You should hear music playing from all speakers.", "OK"});
            }
            // Closing the nested dialog lets the click that opened it return, so the next button
            // can be pressed.
            mfc::user::Click(nested.GetDlgItem(IDOK));
        });
    // The order shows that Test Sound's dialog opened before Test Music's.
    EXPECT_EQ(captions, (std::vector<std::string>{"Sound Test", "Music Test"}));
}

} // namespace
