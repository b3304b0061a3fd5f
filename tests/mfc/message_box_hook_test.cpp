// Message boxes go through the installed hook with their caption and type.

#include "mfc_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One intercepted message box: the owner window, text, caption and type that the hook received.
struct Shown {
    CWnd* owner;
    std::string text;
    std::string caption;
    UINT type;
};

class MessageBoxHookTest : public ::testing::Test {
protected:
    void SetUp() override { mfc_test::Start_Offscreen_Qt(); }

    // Builds a hook that appends each box it is handed to shown and answers with the given button
    // code. A test can then check both what was asked and that the caller gets that answer back.
    mfc::MessageBoxHook Recorder(int answer) {
        return [this, answer](CWnd* owner, const std::string& text, const std::string& caption,
                              UINT type) {
            shown.push_back({owner, text, caption, type});
            return answer;
        };
    }
    std::vector<Shown> shown;
};

TEST_F(MessageBoxHookTest, CaptionIsTheGivenOneOrVNConfig) {
    mfc_test::RecordingDialog dialog(&mfc_test::TEST_DIALOG);
    ASSERT_TRUE(dialog.Create(&mfc_test::TEST_DIALOG, nullptr));
    // The hook lives until the end of the test body and covers every MessageBox call in the loop.
    mfc::ScopedMessageBoxHook hook(Recorder(IDNO));
    struct Case {
        const char* caption;
        UINT type;
        const char* expected_caption;
    };
    // A null caption falls back to the program's name, "VNConfig". The type is passed through
    // unchanged, icon flags included.
    const Case cases[] = {
        {"Resolution", MB_YESNO, "Resolution"},
        {"Warning", MB_OK, "Warning"},
        {nullptr, MB_OK | MB_ICONEXCLAMATION, "VNConfig"},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.expected_caption);
        // Cleared for each case so that shown[0] is always the box raised in this iteration.
        shown.clear();
        EXPECT_EQ(dialog.MessageBox("Text", test_case.caption, test_case.type), IDNO);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Text");
        EXPECT_EQ(shown[0].caption, test_case.expected_caption);
        EXPECT_EQ(shown[0].type, test_case.type);
        EXPECT_EQ(shown[0].owner, &dialog);
    }
}

TEST_F(MessageBoxHookTest, AfxMessageBoxUsesTheProgramCaption) {
    mfc::ScopedMessageBoxHook hook(Recorder(IDOK));
    EXPECT_EQ(AfxMessageBox("Unable to launch FRAMEGAUGE.EXE to test the chosen video settings!",
                            MB_ICONEXCLAMATION),
              IDOK);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "VNConfig");
    EXPECT_EQ(shown[0].type, MB_ICONEXCLAMATION);
}

TEST_F(MessageBoxHookTest, HooksNestAndRestore) {
    {
        mfc::ScopedMessageBoxHook outer(Recorder(IDYES));
        {
            mfc::ScopedMessageBoxHook inner(Recorder(IDNO));
            // The inner hook shadows the outer one while it is in scope, so this box answers IDNO.
            // Once inner is destroyed the outer hook is back and answers IDYES.
            EXPECT_EQ(CWnd().MessageBox("a", "b", MB_YESNO), IDNO);
        }
        EXPECT_EQ(CWnd().MessageBox("a", "b", MB_YESNO), IDYES);
    }
    // Both recorders push into the same vector, so each box is counted once whichever hook took
    // it.
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(MessageBoxHookTest, BoxFromInsideAModalDialogReachesTheHook) {
    mfc_test::RecordingDialog dialog(&mfc_test::TEST_DIALOG);
    mfc::ScopedMessageBoxHook hook(Recorder(IDYES));
    // The modal hook runs inside DoModal's run, so this box is raised while the dialog is modal,
    // and it must still reach the message box hook.
    mfc::ScopedModalHook modal([](CDialog& running) {
        const int answer = running.MessageBox(
            "Do you wish to pick the resolution your game runs at?", "Resolution", MB_YESNO);
        running.EndDialog(answer);
    });
    EXPECT_EQ(dialog.DoModal(), IDYES);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Resolution");
}

} // namespace
