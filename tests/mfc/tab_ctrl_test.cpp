// Tab control: insertion, selection and the display area.

#include "mfc_test_support.h"

#include <gtest/gtest.h>

#include <QTabBar>

namespace {

// Each test gets a fresh dialog. SetUp checks that the ID_TAB control exists before any test uses
// tab.
class TabCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        mfc_test::Start_Offscreen_Qt();
        ASSERT_TRUE(dialog.Create(&mfc_test::TEST_DIALOG, nullptr));
        tab = static_cast<CTabCtrl*>(dialog.GetDlgItem(mfc_test::ID_TAB));
        ASSERT_NE(tab, nullptr);
    }
    mfc_test::RecordingDialog dialog;
    CTabCtrl* tab = nullptr;
};

// Index 255 lies past the end, so each TCM_INSERTITEM appends and returns the index it used: 0,
// then 1. The first tab becomes current without any WM_NOTIFY reaching the dialog.
TEST_F(TabCtrlTest, InsertAt255AppendsAndFirstTabIsCurrent) {
    TCITEM item{};
    item.mask = TCIF_TEXT;
    char video[] = "Video";
    char sound[] = "Sound";
    item.pszText = video;
    EXPECT_EQ(tab->SendMessage(TCM_INSERTITEM, 255, reinterpret_cast<LPARAM>(&item)), 0);
    item.pszText = sound;
    EXPECT_EQ(tab->SendMessage(TCM_INSERTITEM, 255, reinterpret_cast<LPARAM>(&item)), 1);
    // The tab texts are read from the QTabBar child of the control's widget.
    auto* bar = mfc::Widget_Of(tab)->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tabText(0).toStdString(), "Video");
    EXPECT_EQ(bar->tabText(1).toStdString(), "Sound");
    EXPECT_EQ(tab->GetItemCount(), 2);
    EXPECT_EQ(tab->SendMessage(TCM_GETCURSEL), 0);
    EXPECT_EQ(dialog.Count(WM_NOTIFY), 0u);
}

// SetCurSel returns the previous index on success (0 here). For an index past the last tab it
// returns -1 and keeps the selection at 1. A user choice of the current tab sends nothing, and a
// choice of another tab sends one WM_NOTIFY.
TEST_F(TabCtrlTest, SetCurSelReturnsThePreviousAndRefusesBadIndices) {
    tab->InsertItem(0, "A");
    tab->InsertItem(1, "B");
    EXPECT_EQ(tab->SetCurSel(1), 0);
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_EQ(tab->SetCurSel(5), -1);
    EXPECT_EQ(tab->GetCurSel(), 1);
    // Choosing the current tab again sends nothing.
    EXPECT_TRUE(mfc::user::Select_Tab(tab, 1));
    EXPECT_EQ(dialog.Count(WM_NOTIFY), 0u);
    EXPECT_TRUE(mfc::user::Select_Tab(tab, 0));
    EXPECT_EQ(dialog.Count(WM_NOTIFY), 1u);
}

// AdjustRect(FALSE) shrinks the window rectangle to the display area: lower by at least the height
// of the tab row and inset on the other three sides. AdjustRect(TRUE) grows that area back to
// exactly the window rectangle, so the two calls undo each other.
TEST_F(TabCtrlTest, AdjustRectShrinksToTheDisplayAreaAndBack) {
    tab->InsertItem(0, "Video");
    CRect window;
    tab->GetWindowRect(&window);
    CRect display = window;
    tab->AdjustRect(FALSE, &display);
    EXPECT_GT(display.top, window.top + 10); // below the tab row
    EXPECT_GT(display.left, window.left);
    EXPECT_LT(display.right, window.right);
    EXPECT_LT(display.bottom, window.bottom);
    CRect back = display;
    tab->AdjustRect(TRUE, &back);
    EXPECT_EQ(back, window);
    // The display area starts below the visible tab row.
    auto* bar = mfc::Widget_Of(tab)->findChild<QTabBar*>();
    EXPECT_GE(display.top - window.top, bar->sizeHint().height());
}

} // namespace
