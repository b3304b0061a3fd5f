// Modal runs, posted messages, timers, keyboard ends, pages and destruction order.

#include "mfc_test_support.h"

#include "win32/system/time.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

namespace {

constexpr UINT WM_PING = WM_USER + 7;

// One log shared by every page and dialog in this file, so the order of init and destroy calls can
// be compared across objects. SetUp clears it before each test.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

constexpr int ID_PAGE_BUTTON = 40;
constexpr mfc::ControlTemplate PAGE_CONTROLS[] = {
    {mfc::ControlKind::Static, -1, "Page", 2, 2, 40, 8, WS_CHILD | WS_VISIBLE},
    {mfc::ControlKind::PushButton, ID_PAGE_BUTTON, "&Page button", 2, 20, 60, 14,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP},
};
// A child page of 100 x 60 dialog units with a static and one tab-stop button. The template lacks
// WS_VISIBLE, so the page starts hidden.
constexpr mfc::DialogTemplate PAGE_TEMPLATE = {
    9100, "", WS_CHILD | DS_CONTROL | DS_SETFONT, 8, "MS Sans Serif", 100, 60, PAGE_CONTROLS, 2,
};

class Page : public CDialog {
public:
    explicit Page(const char* name) : name_(name) {}
    // Counts WM_DESTROY arrivals so a test can check that a page is destroyed exactly once.
    int destroyed = 0;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        Events().push_back(std::string(name_) + " init");
        return TRUE;
    }
    void OnDestroy() {
        ++destroyed;
        Events().push_back(std::string(name_) + " destroy");
        CDialog::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()

private:
    const char* name_;
};

BEGIN_MESSAGE_MAP(Page, CDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

// A dialog that can end itself from OnInitDialog, from a posted message or from a timer.
class ModalDialog : public mfc_test::RecordingDialog {
public:
    ModalDialog() : RecordingDialog(&mfc_test::TEST_DIALOG) {}
    // Each flag picks a way for the dialog to end or a side effect of its init; with all of them
    // off, ending is left to the modal hook.
    bool end_in_init = false;
    bool post_in_init = false;
    int end_on_tick = 0;
    int ticks = 0;
    bool with_pages = false;
    // The dialog deletes first itself in OnDestroy. The second page's window goes with its parent,
    // but the test must delete the object.
    Page* first = nullptr;
    Page* second = nullptr;

protected:
    BOOL OnInitDialog() override {
        RecordingDialog::OnInitDialog();
        Events().push_back("dialog init");
        if (with_pages) {
            first = new Page("first");
            // Pages are created after the dialog's own init has been logged, so "dialog init"
            // comes before "first init" and "second init".
            first->Create(&PAGE_TEMPLATE, this);
            second = new Page("second");
            second->Create(&PAGE_TEMPLATE, this);
        }
        if (post_in_init) {
            PostMessage(WM_PING, 1, 2);
        }
        if (end_on_tick > 0) {
            // Timer id 0 fires about every 20 ms; OnTimer counts the ticks and ends the dialog
            // when the count reaches end_on_tick.
            SetTimer(0, 20, nullptr);
        }
        if (end_in_init) {
            // Ending here happens before the modal loop starts; DoModal then returns 55 and the
            // hook is never called.
            EndDialog(55);
        }
        return TRUE;
    }
    LRESULT On_Ping(WPARAM wParam, LPARAM lParam) {
        Events().push_back("ping " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 0;
    }
    void OnTimer(UINT_PTR id) {
        // The base runs first, so the tick is handled normally even on the tick that ends the
        // dialog.
        CDialog::OnTimer(id);
        if (++ticks == end_on_tick) {
            EndDialog(IDOK);
        }
    }
    void OnDestroy() {
        Events().push_back("dialog destroy");
        if (first) {
            // The first page is torn down here, before the base OnDestroy, which is why "first
            // destroy" follows "dialog destroy". The pointer is reset so a later call does
            // nothing.
            first->DestroyWindow();
            delete first;
            first = nullptr;
        }
        CDialog::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ModalDialog, mfc_test::RecordingDialog)
ON_MESSAGE(WM_PING, On_Ping)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

class ModalLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        mfc_test::Start_Offscreen_Qt();
        Events().clear();
    }
};

TEST_F(ModalLoopTest, HookEndsTheDialogAndDoModalReturnsTheCode) {
    ModalDialog dialog;
    bool was_visible = false;
    // The hook runs once the dialog is shown and the loop is running; ending from inside it makes
    // DoModal return that code.
    mfc::ScopedModalHook hook([&](CDialog& running) {
        was_visible = running.IsWindowVisible() != FALSE;
        EXPECT_TRUE(running.IsModalRunning());
        running.EndDialog(1234);
    });
    EXPECT_EQ(dialog.DoModal(), 1234);
    EXPECT_TRUE(was_visible);
    EXPECT_EQ(dialog.m_hWnd, nullptr); // the window is gone when DoModal returns
}

TEST_F(ModalLoopTest, EndDialogDuringInitDialogSkipsTheLoop) {
    ModalDialog dialog;
    dialog.end_in_init = true;
    int hook_calls = 0;
    mfc::ScopedModalHook hook([&](CDialog&) { ++hook_calls; });
    EXPECT_EQ(dialog.DoModal(), 55);
    EXPECT_EQ(hook_calls, 0);
}

TEST_F(ModalLoopTest, MessagePostedDuringInitDialogComesBeforeTheHook) {
    ModalDialog dialog;
    dialog.post_in_init = true;
    mfc::ScopedModalHook hook([&](CDialog& running) {
        Events().push_back("hook");
        running.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The message posted in OnInitDialog is delivered before the hook gets control, and the
    // destroy entry comes last.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"dialog init", "ping 1 2", "hook", "dialog destroy"}));
}

TEST_F(ModalLoopTest, PostedCommandRunsTheOkPath) {
    ModalDialog dialog;
    // wParam IDOK has a zero high word, which is BN_CLICKED, so this reads as an OK click and
    // DoModal returns IDOK.
    mfc::ScopedModalHook hook([&](CDialog& running) { running.PostMessage(WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(ModalLoopTest, KeyboardAndCloseBoxEndTheDialog) {
    struct Case {
        const char* name;
        bool (*act)(CWnd*);
        INT_PTR expected;
    };
    const Case cases[] = {
        {"Enter", &mfc::user::Press_Enter, IDOK},
        {"Escape", &mfc::user::Press_Escape, IDCANCEL},
        {"close box", &mfc::user::Close_Box, IDCANCEL},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        ModalDialog dialog;
        mfc::ScopedModalHook hook([&](CDialog& running) {
            // If the action reports failure, the dialog is ended with -7. The run then cannot
            // hang, and the mismatch shows up in the expectation.
            if (!test_case.act(&running)) {
                running.EndDialog(-7);
            }
        });
        EXPECT_EQ(dialog.DoModal(), test_case.expected);
        // Each of the three ways to end the dialog goes through exactly one WM_COMMAND.
        EXPECT_EQ(dialog.Count(WM_COMMAND), 1u);
    }
}

TEST_F(ModalLoopTest, TimerTicksInsideTheLoopAndStopsWithTheWindow) {
    ModalDialog dialog;
    // Three 20 ms ticks end the dialog with IDOK through OnTimer.
    dialog.end_on_tick = 3;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.ticks, 3);
    EXPECT_EQ(dialog.Count(WM_TIMER), 3u);
    // Nothing arrives once the window is gone.
    const DWORD start = timeGetTime();
    // About 80 ms of event processing, four timer periods, after the window is gone. A timer still
    // alive would have raised ticks.
    while (timeGetTime() - start < 80) {
        mfc::Process_Events();
    }
    EXPECT_EQ(dialog.ticks, 3);
}

TEST_F(ModalLoopTest, TimerOfAnOuterDialogTicksDuringANestedModalRun) {
    ModalDialog outer;
    // Set far out of reach so that the outer dialog never ends by its own timer.
    outer.end_on_tick = 1000;
    int outer_ticks_seen = 0;
    mfc::ScopedModalHook hook([&](CDialog& running) {
        if (&running == &outer) {
            ModalDialog inner;
            inner.end_on_tick = 4;
            EXPECT_EQ(inner.DoModal(), IDOK);
            // Read after the inner run of four ticks. A non-zero count shows the outer timer was
            // serviced by the nested loop.
            outer_ticks_seen = outer.ticks;
            running.EndDialog(IDCANCEL);
        }
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_GT(outer_ticks_seen, 0);
}

TEST_F(ModalLoopTest, SetTimerAgainReplacesAndKillTimerStops) {
    ModalDialog dialog;
    ASSERT_TRUE(dialog.Create(&mfc_test::TEST_DIALOG, nullptr));
    EXPECT_NE(dialog.SetTimer(5, 10, nullptr), 0u);
    // Setting id 5 again replaces the timer rather than adding a second one, so one KillTimer
    // stops it and a second finds nothing.
    EXPECT_NE(dialog.SetTimer(5, 10, nullptr), 0u);
    EXPECT_TRUE(dialog.KillTimer(5));
    EXPECT_FALSE(dialog.KillTimer(5));
    const DWORD start = timeGetTime();
    // 60 ms of processing with no WM_TIMER logged shows the killed timer never fired.
    while (timeGetTime() - start < 60) {
        mfc::Process_Events();
    }
    EXPECT_EQ(dialog.Count(WM_TIMER), 0u);
}

TEST_F(ModalLoopTest, PagesAreHiddenChildrenAndAreDestroyedOnce) {
    ModalDialog dialog;
    dialog.with_pages = true;
    Page* second = nullptr;
    mfc::ScopedModalHook hook([&](CDialog& running) {
        // Captured for use after DoModal, since the dialog does not delete the second page; the
        // test checks the page and then frees it.
        second = dialog.second;
        EXPECT_FALSE(dialog.first->IsWindowVisible());
        EXPECT_EQ(dialog.first->GetParent(), &running);
        dialog.first->ShowWindow(SW_SHOW);
        EXPECT_TRUE(dialog.first->IsWindowVisible());
        // Moves the page without resizing it, so its width stays the template's 100 units
        // converted to pixels.
        dialog.first->SetWindowPos(nullptr, 10, 12, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
        CRect rect;
        dialog.first->GetWindowRect(&rect);
        running.ScreenToClient(&rect);
        EXPECT_EQ(rect.left, 10);
        EXPECT_EQ(rect.top, 12);
        EXPECT_EQ(rect.Width(), mfc::Dialog_Units_To_Pixels_X(100));
        running.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The dialog's WM_DESTROY comes first; it destroys the first page itself; the second page
    // is destroyed with its parent, once.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"dialog init", "first init", "second init",
                                        "dialog destroy", "first destroy", "second destroy"}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->destroyed, 1);
    EXPECT_EQ(second->m_hWnd, nullptr);
    delete second;
}

TEST_F(ModalLoopTest, EnterAndEscapeInsideAPageGoToTheTopLevelDialog) {
    struct Case {
        bool (*act)(CWnd*);
        INT_PTR expected;
    };
    const Case cases[] = {{&mfc::user::Press_Enter, IDOK}, {&mfc::user::Press_Escape, IDCANCEL}};
    for (const Case& test_case : cases) {
        ModalDialog dialog;
        dialog.with_pages = true;
        mfc::ScopedModalHook hook([&](CDialog& running) {
            dialog.first->ShowWindow(SW_SHOW);
            CWnd* page_button = dialog.first->GetDlgItem(ID_PAGE_BUTTON);
            ASSERT_NE(page_button, nullptr);
            page_button->SetFocus();
            // Focus is inside the page, yet Enter and Escape must end the top-level dialog; no
            // logged message may carry the page button's id.
            if (!test_case.act(page_button)) {
                running.EndDialog(-7);
            }
        });
        EXPECT_EQ(dialog.DoModal(), test_case.expected);
        for (const auto& entry : dialog.log) {
            EXPECT_NE(entry.id, ID_PAGE_BUTTON);
        }
        // The second page's window went with the dialog; its object is the test's.
        delete dialog.second;
    }
}

TEST_F(ModalLoopTest, NestedDialogIsModalOverItsOwner) {
    ModalDialog outer;
    mfc::ScopedModalHook hook([&](CDialog& running) {
        if (&running != &outer) {
            EXPECT_EQ(running.GetParent(), &outer);
            // While the nested dialog runs, its widget is Qt's active modal widget.
            EXPECT_EQ(QApplication::activeModalWidget(), mfc::Widget_Of(&running));
            running.EndDialog(IDOK);
            return;
        }
        ModalDialog inner;
        // No parent given: the owner is the application's main window.
        CWinApp app;
        // With no parent given to inner, its owner comes from the application's main window. The
        // pointer is cleared before app goes out of scope.
        app.m_pMainWnd = &outer;
        EXPECT_EQ(inner.DoModal(), IDOK);
        app.m_pMainWnd = nullptr;
        running.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
}

TEST_F(ModalLoopTest, PostToAGoneWindowFails) {
    ModalDialog dialog;
    ASSERT_TRUE(dialog.Create(&mfc_test::TEST_DIALOG, nullptr));
    HWND hwnd = dialog.m_hWnd;
    // Posting succeeds while the window exists. After DestroyWindow it fails, and IsWindow is
    // false for the old handle.
    EXPECT_TRUE(::PostMessage(hwnd, WM_PING, 0, 0));
    dialog.DestroyWindow();
    EXPECT_FALSE(::PostMessage(hwnd, WM_PING, 0, 0));
    EXPECT_FALSE(IsWindow(hwnd));
    mfc::Process_Events(); // the message queued before is dropped with the window
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "ping 0 0"), 0);
}

} // namespace
