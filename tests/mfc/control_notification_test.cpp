// User actions notify the parent; calls from code do not (the list view's selection excepted).

#include "mfc_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>

#include <functional>

namespace {

using mfc_test::RecordingDialog;

// Each test gets a fresh dialog built from TEST_DIALOG and shown, with two tabs, a one-column list
// of two rows and a slider range of 0 to 10, so the later cases have tabs, rows and slider
// positions to act on.
class ControlNotificationTest : public ::testing::Test {
public:
    // Start_Offscreen_Qt runs before Create, since the dialog's widgets are built during Create.
    void SetUp() override {
        mfc_test::Start_Offscreen_Qt();
        ASSERT_TRUE(dialog.Create(&mfc_test::TEST_DIALOG, nullptr));
        mfc::Widget_Of(&dialog)->show();
        tab().InsertItem(0, "First");
        tab().InsertItem(1, "Second");
        list().InsertColumn(0, "Name");
        // Both rows go in at index 0, one after the other, so the list ends up with two rows that
        // the list cases below can select by index.
        list().InsertItem(0, "beta");
        list().InsertItem(0, "alpha");
        slider().SetRange(0, 10);
        // Filling the controls can itself log notifications; the log is cleared so every test
        // counts only what it causes.
        dialog.log.clear();
    }

    // The accessors cast GetDlgItem's result without checking it, so each one needs TEST_DIALOG to
    // hold a control of that id and kind.
    CButton& button() { return *static_cast<CButton*>(dialog.GetDlgItem(mfc_test::ID_BUTTON)); }
    CButton& check() { return *static_cast<CButton*>(dialog.GetDlgItem(mfc_test::ID_CHECK)); }
    CComboBox& combo() { return *static_cast<CComboBox*>(dialog.GetDlgItem(mfc_test::ID_COMBO)); }
    CListCtrl& list() { return *static_cast<CListCtrl*>(dialog.GetDlgItem(mfc_test::ID_LIST)); }
    CSliderCtrl& slider() {
        return *static_cast<CSliderCtrl*>(dialog.GetDlgItem(mfc_test::ID_SLIDER));
    }
    CTabCtrl& tab() { return *static_cast<CTabCtrl*>(dialog.GetDlgItem(mfc_test::ID_TAB)); }

    // Counts log entries that match the message, the code and the control id all at once; any
    // other entry is ignored, and an empty log gives 0.
    size_t Notifications(UINT message, UINT code, int id) const {
        size_t count = 0;
        for (const auto& entry : dialog.log) {
            if (entry.message == message && entry.code == code && entry.id == id) {
                ++count;
            }
        }
        return count;
    }

    RecordingDialog dialog;
};

// One row of the table: a name for the trace, the action run on the fixture, and how many times
// the given notification from the given control must arrive.
struct NotificationCase {
    const char* name;
    std::function<void(ControlNotificationTest&)> act;
    UINT message;
    UINT code;
    int id;
    size_t expected;
};

TEST_F(ControlNotificationTest, UserActionsNotifyAndCodeDoesNot) {
    // Calls made from code expect 0 and the mfc::user helpers expect 1, except for the list:
    // SetItemState from code sends one LVN_ITEMCHANGED, and a user selection sends two, one for
    // the row losing selection and one for the row gaining it.
    const NotificationCase cases[] = {
        {"SetCheck", [](auto& t) { t.check().SetCheck(BST_CHECKED); }, WM_COMMAND, BN_CLICKED,
         mfc_test::ID_CHECK, 0},
        {"click check", [](auto& t) { mfc::user::Click(&t.check()); }, WM_COMMAND, BN_CLICKED,
         mfc_test::ID_CHECK, 1},
        {"click button", [](auto& t) { mfc::user::Click(&t.button()); }, WM_COMMAND, BN_CLICKED,
         mfc_test::ID_BUTTON, 1},
        {"SetCurSel", [](auto& t) { t.combo().SetCurSel(2); }, WM_COMMAND, CBN_SELCHANGE,
         mfc_test::ID_COMBO, 0},
        {"ResetContent + AddString",
         [](auto& t) {
             t.combo().ResetContent();
             t.combo().AddString("x");
         },
         WM_COMMAND, CBN_SELCHANGE, mfc_test::ID_COMBO, 0},
        {"choose combo item", [](auto& t) { mfc::user::Choose_Combo_Item(&t.combo(), 0); },
         WM_COMMAND, CBN_SELCHANGE, mfc_test::ID_COMBO, 1},
        {"TCM_SETCURSEL", [](auto& t) { t.tab().SetCurSel(1); }, WM_NOTIFY, TCN_SELCHANGE,
         mfc_test::ID_TAB, 0},
        {"select tab", [](auto& t) { mfc::user::Select_Tab(&t.tab(), 0); }, WM_NOTIFY,
         TCN_SELCHANGE, mfc_test::ID_TAB, 1},
        {"SetRange + SetPos + SetTic",
         [](auto& t) {
             // The range shrinks to 0..3 before SetPos(2), so the drag to 3 in the next case stays
             // inside the range.
             t.slider().SetRange(0, 3);
             t.slider().SetPos(2);
             t.slider().SetTic(1);
             t.slider().ClearTics();
         },
         WM_HSCROLL, TB_THUMBTRACK, mfc_test::ID_SLIDER, 0},
        {"drag slider", [](auto& t) { mfc::user::Move_Slider(&t.slider(), 3); }, WM_HSCROLL,
         TB_THUMBTRACK, mfc_test::ID_SLIDER, 1},
        {"SetItemState (code)",
         [](auto& t) { t.list().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); }, WM_NOTIFY,
         LVN_ITEMCHANGED, mfc_test::ID_LIST, 1},
        {"select list item (old one deselected, new one selected)",
         [](auto& t) { mfc::user::Select_List_Item(&t.list(), 0); }, WM_NOTIFY, LVN_ITEMCHANGED,
         mfc_test::ID_LIST, 2},
    };
    for (const NotificationCase& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        // Only the log is cleared between cases, not the controls, so order matters: the user list
        // selection of row 0 expects 2 because the case before it left row 1 selected.
        dialog.log.clear();
        test_case.act(*this);
        EXPECT_EQ(Notifications(test_case.message, test_case.code, test_case.id),
                  test_case.expected);
    }
}

TEST_F(ControlNotificationTest, RealMouseAndKeyInputNotify) {
    auto* check_box = qobject_cast<QCheckBox*>(mfc::Widget_Of(&check()));
    ASSERT_NE(check_box, nullptr);
    // A real click through QTest, not an mfc::user helper, so this checks the path that Qt's own
    // input takes.
    QTest::mouseClick(check_box, Qt::LeftButton);
    // The check box toggles before its notification arrives.
    ASSERT_EQ(Notifications(WM_COMMAND, BN_CLICKED, mfc_test::ID_CHECK), 1u);
    EXPECT_EQ(check().GetCheck(), BST_CHECKED);

    // Focus is set first so that the space key reaches the check box, which then toggles it back
    // to unchecked and sends a second BN_CLICKED.
    check_box->setFocus();
    QTest::keyClick(check_box, Qt::Key_Space);
    EXPECT_EQ(Notifications(WM_COMMAND, BN_CLICKED, mfc_test::ID_CHECK), 2u);
    EXPECT_EQ(check().GetCheck(), BST_UNCHECKED);

    auto* bar = mfc::Widget_Of(&tab())->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // Clicking the centre of the second tab's rectangle picks index 1, moving the selection away
    // from tab 0.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(Notifications(WM_NOTIFY, TCN_SELCHANGE, mfc_test::ID_TAB), 1u);
    EXPECT_EQ(tab().GetCurSel(), 1);

    auto* slider_widget = qobject_cast<QSlider*>(mfc::Widget_Of(&slider()));
    slider_widget->setFocus();
    // Right moves the slider one step from 0 to 1, logged under TB_LINEDOWN and not under
    // TB_THUMBTRACK as a drag is.
    QTest::keyClick(slider_widget, Qt::Key_Right);
    // WM_HSCROLL arrives after the position changed.
    ASSERT_EQ(Notifications(WM_HSCROLL, TB_LINEDOWN, mfc_test::ID_SLIDER), 1u);
    EXPECT_EQ(slider().GetPos(), 1);
}

TEST_F(ControlNotificationTest, CheckStateIsUpdatedBeforeTheHandlerRuns) {
    class CheckReader : public RecordingDialog {
    public:
        using RecordingDialog::RecordingDialog;
        // -1 stays when OnCommand never saw a command from the check box.
        int seen = -1;
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
            if (LOWORD(wParam) == mfc_test::ID_CHECK) {
                // IsDlgButtonChecked is read inside the handler, so it shows the state as it is
                // when the notification is delivered.
                seen = static_cast<int>(IsDlgButtonChecked(mfc_test::ID_CHECK));
            }
            // Passing the call on keeps the base dialog's recording running.
            return RecordingDialog::OnCommand(wParam, lParam);
        }
    };
    CheckReader reader;
    ASSERT_TRUE(reader.Create(&mfc_test::TEST_DIALOG, nullptr));
    // Click returns true only when the control took the input; this reader dialog is never shown
    // by the test.
    ASSERT_TRUE(mfc::user::Click(reader.GetDlgItem(mfc_test::ID_CHECK)));
    EXPECT_EQ(reader.seen, BST_CHECKED);
}

TEST_F(ControlNotificationTest, HiddenOrDisabledControlsTakeNoUserInput) {
    button().EnableWindow(FALSE);
    // A disabled button refuses the click and Click returns false.
    EXPECT_FALSE(mfc::user::Click(&button()));
    check().ShowWindow(SW_HIDE);
    EXPECT_FALSE(mfc::user::Click(&check()));
    // Neither refused click left anything in the log.
    EXPECT_TRUE(dialog.log.empty());
}

} // namespace
