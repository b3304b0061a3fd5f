// Message maps, SendMessage and PostMessage, the application object and the program's start.

#include "mfc_test_support.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QWidget>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Private messages above WM_USER. WM_ASK has an entry only in the base map; WM_BOTH has one in
// both maps.
constexpr UINT WM_ASK = WM_USER + 1;
constexpr UINT WM_BOTH = WM_USER + 2;

class BaseDialog : public CDialog {
public:
    BaseDialog() : CDialog(&mfc_test::TEST_DIALOG) {}
    std::vector<std::string> calls;

protected:
    // Answers wParam + lParam so the test can see that both arguments arrived unchanged: 3 and 4
    // give 7.
    LRESULT On_Ask(WPARAM wParam, LPARAM lParam) {
        calls.push_back("base ask");
        return static_cast<LRESULT>(wParam + lParam);
    }
    LRESULT On_Both_Base(WPARAM, LPARAM) {
        calls.push_back("base both");
        return 1;
    }
    void On_Go() { calls.push_back("go"); }
    void On_Combo() { calls.push_back("combo"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseDialog, CDialog)
ON_MESSAGE(WM_ASK, On_Ask)
ON_MESSAGE(WM_BOTH, On_Both_Base)
ON_BN_CLICKED(mfc_test::ID_BUTTON, On_Go)
ON_CBN_SELCHANGE(mfc_test::ID_COMBO, On_Combo)
END_MESSAGE_MAP()

class DerivedDialog : public BaseDialog {
public:
    bool saw_first = false;
    // Records WM_ASK and then passes every message on. The log order shows that WindowProc runs
    // ahead of the message map lookup.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ASK) {
            calls.push_back("window proc");
        }
        return BaseDialog::WindowProc(message, wParam, lParam);
    }

protected:
    LRESULT On_Both_Derived(WPARAM, LPARAM) {
        calls.push_back("derived both");
        return 2;
    }
    DECLARE_MESSAGE_MAP()
};

// Only WM_BOTH is listed here; every other message falls through to BaseDialog's map.
BEGIN_MESSAGE_MAP(DerivedDialog, BaseDialog)
ON_MESSAGE(WM_BOTH, On_Both_Derived)
END_MESSAGE_MAP()

class MessageDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        mfc_test::Start_Offscreen_Qt();
        ASSERT_TRUE(dialog.Create(&mfc_test::TEST_DIALOG, nullptr));
    }
    DerivedDialog dialog;
};

TEST_F(MessageDispatchTest, SendMessageRunsWindowProcThenTheMapAtOnce) {
    EXPECT_EQ(dialog.SendMessage(WM_ASK, 3, 4), 7);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"window proc", "base ask"}));
}

TEST_F(MessageDispatchTest, DerivedEntryHidesTheBaseEntry) {
    // The derived map is searched first, so On_Both_Derived answers 2 and the base handler never
    // runs.
    EXPECT_EQ(dialog.SendMessage(WM_BOTH), 2);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"derived both"}));
}

TEST_F(MessageDispatchTest, UnmappedMessageGoesToTheDefaultAndAnswersZero) {
    // No entry in either map, so neither WindowProc's log nor any handler records anything, and
    // the answer is 0.
    EXPECT_EQ(dialog.SendMessage(WM_USER + 99, 1, 1), 0);
    EXPECT_TRUE(dialog.calls.empty());
}

TEST_F(MessageDispatchTest, PostMessageWaitsForTheEventLoop) {
    // PostMessage only queues the message and returns TRUE. Nothing is handled until
    // Process_Events drains the queue; then the same WindowProc-then-map path runs as for
    // SendMessage.
    EXPECT_TRUE(dialog.PostMessage(WM_ASK, 1, 1));
    EXPECT_TRUE(dialog.calls.empty());
    mfc::Process_Events();
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"window proc", "base ask"}));
}

TEST_F(MessageDispatchTest, CommandsMatchCodeAndId) {
    // A command handler fires only when both the control id and the notification code match its
    // entry. The two crossed pairs reach no handler, so only "go" and "combo" are logged, in send
    // order.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(mfc_test::ID_BUTTON, BN_CLICKED), 0);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(mfc_test::ID_BUTTON, CBN_SELCHANGE), 0);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(mfc_test::ID_COMBO, CBN_SELCHANGE), 0);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(mfc_test::ID_COMBO, BN_CLICKED), 0);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"go", "combo"}));
}

TEST_F(MessageDispatchTest, TextsKeepTheirMnemonicMarks) {
    EXPECT_EQ(dialog.GetDlgItemText(mfc_test::ID_LABEL), "&Name:");
    EXPECT_EQ(dialog.GetDlgItem(mfc_test::ID_BUTTON)->GetWindowText(), "&Go");
    dialog.SetWindowText("    Caption 1.11");
    EXPECT_EQ(dialog.GetWindowText(), "    Caption 1.11");
    EXPECT_EQ(mfc::Widget_Of(&dialog)->windowTitle().toStdString(), "    Caption 1.11");
    // With a 5-byte buffer, at most 4 characters are copied plus the terminator. The return is the
    // count copied, 4, which here is the caption's leading spaces.
    char buffer[5];
    EXPECT_EQ(dialog.GetWindowText(buffer, sizeof(buffer)), 4);
    EXPECT_STREQ(buffer, "    ");
    // An id of -1 and an id absent from the template both find no control.
    EXPECT_EQ(dialog.GetDlgItem(-1), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);
}

TEST_F(MessageDispatchTest, BoundWrapperAndGetDlgItemReachTheSameControl) {
    CComboBox bound;
    CDataExchange exchange(&dialog, FALSE);
    DDX_Control(&exchange, mfc_test::ID_COMBO, bound);
    DDX_Control(&exchange, mfc_test::ID_COMBO, bound); // again: nothing changes
    // Once bound, the wrapper object is what GetDlgItem hands back, so calls through either one
    // reach the same combo box.
    EXPECT_EQ(dialog.GetDlgItem(mfc_test::ID_COMBO), &bound);
    bound.SetCurSel(1);
    int index = -5;
    // A saving exchange reads the control's current selection into index, overwriting the -5
    // sentinel.
    CDataExchange save(&dialog, TRUE);
    DDX_CBIndex(&save, mfc_test::ID_COMBO, index);
    EXPECT_EQ(index, 1);
}

TEST_F(MessageDispatchTest, SetIconReturnsThePreviousIconAndShowsIt) {
    HICON icon = mfc::Load_Icon(128);
    ASSERT_NE(icon, nullptr);
    // No big icon was set before, so the first SetIcon returns nullptr. WM_SETICON likewise
    // answers 0 for the empty small slot.
    EXPECT_EQ(dialog.SetIcon(icon, TRUE), nullptr);
    EXPECT_EQ(dialog.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(dialog.GetIcon(TRUE), icon);
    EXPECT_EQ(dialog.GetIcon(FALSE), icon);
    // Clearing the big icon returns the one it replaces. With the small one still set, the widget
    // keeps a non-null icon.
    EXPECT_EQ(dialog.SetIcon(nullptr, TRUE), icon);
    EXPECT_FALSE(mfc::Widget_Of(&dialog)->windowIcon().isNull());
}

TEST(ApplicationStartTest, CommandLineIsTheArgumentsJoinedBySingleSpaces) {
    class App : public CWinApp {
    public:
        std::string seen;
        // Captures the joined command line and returns FALSE, which the test expects AfxWinMain to
        // turn into a return of 0.
        BOOL InitInstance() override {
            seen = m_lpCmdLine;
            return FALSE;
        }
    };
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    App app;
    char program[] = "VNConfig";
    char first[] = "-AUTORUN";
    // "a b" is one argument with a space inside and is copied as it stands, with no quotes added.
    // "-style" also ends up in the command line rather than being consumed.
    char second[] = "a b";
    char third[] = "-style";
    char* argv[] = {program, first, second, third, nullptr};
    EXPECT_EQ(AfxWinMain(4, argv), 0);
    EXPECT_EQ(app.seen, "-AUTORUN a b -style");
    // The App constructed before AfxWinMain is the one the framework reports as the application.
    EXPECT_EQ(AfxGetApp(), &app);
    // Qt has started and left the numeric locale at "C".
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
    EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
    char none[] = "VNConfig";
    char* only_program[] = {none, nullptr};
    // With only the program name in argv, the command line is empty.
    EXPECT_EQ(AfxWinMain(1, only_program), 0);
    EXPECT_EQ(app.seen, "");
}

} // namespace
