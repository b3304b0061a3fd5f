// Sorted list views and combo boxes: case-insensitive order, new entries after equal ones, item
// data and selection that stay with their entries; list-view selection notifications.

#include "mfc_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mfc_test::RecordingDialog;

// SetUp gives the list one "Name" column, because the tests read items back through column 0. It
// then clears the log, so only notifications the test causes are counted.
class SortedControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mfc_test::Start_Offscreen_Qt();
        ASSERT_TRUE(dialog.Create(&mfc_test::TEST_DIALOG, nullptr));
        list().InsertColumn(0, "Name");
        dialog.log.clear();
    }

    // The accessors look their control up by id on each call, so they always address this
    // fixture's dialog.
    CComboBox& sorted_combo() {
        return *static_cast<CComboBox*>(dialog.GetDlgItem(mfc_test::ID_SORTED_COMBO));
    }
    CComboBox& combo() { return *static_cast<CComboBox*>(dialog.GetDlgItem(mfc_test::ID_COMBO)); }
    CListCtrl& list() { return *static_cast<CListCtrl*>(dialog.GetDlgItem(mfc_test::ID_LIST)); }

    // Reads the entries by index from 0 to GetCount() - 1, which gives the displayed order after
    // sorting.
    std::vector<std::string> Combo_Texts(CComboBox& box) {
        std::vector<std::string> texts;
        for (int i = 0; i < box.GetCount(); ++i) {
            texts.push_back(box.GetLBText(i));
        }
        return texts;
    }
    std::vector<std::string> List_Texts() {
        std::vector<std::string> texts;
        for (int i = 0; i < list().GetItemCount(); ++i) {
            texts.push_back(list().GetItemText(i, 0));
        }
        return texts;
    }
    // Keeps only the LVN_ITEMCHANGED notices from the log, in the order they arrived. Other
    // WM_NOTIFY codes and all other messages are dropped.
    std::vector<NMLISTVIEW> List_Notices() {
        std::vector<NMLISTVIEW> notices;
        for (const auto& entry : dialog.log) {
            if (entry.message == WM_NOTIFY && entry.code == LVN_ITEMCHANGED) {
                notices.push_back(entry.list);
            }
        }
        return notices;
    }

    RecordingDialog dialog;
};

// added is the order of insertion, returned is the index each insert reports, and order is the
// final contents. The same cases drive both the sorted combo and the sorted list.
struct SortCase {
    std::vector<const char*> added;
    std::vector<int> returned;
    std::vector<std::string> order;
};

// Trace of the first case: "32 bit" goes in at 0. "8 bit" sorts after it ('8' > '3') and lands at
// 1. "16 bit" sorts before both ('1' < '3') and lands at 0, which gives 16, 32, 8: the order of
// the text, not of the numbers. In the second case "DEVICE C" folds to "device c" and goes last,
// at 2.
const SortCase SORT_CASES[] = {
    {{"32 bit", "8 bit", "16 bit"}, {0, 1, 0}, {"16 bit", "32 bit", "8 bit"}},
    {{"device b", "Device A", "DEVICE C"}, {0, 0, 2}, {"Device A", "device b", "DEVICE C"}},
    // Equal texts (without regard to case) keep the order they came in.
    {{"Same", "same", "SAME"}, {0, 1, 2}, {"Same", "same", "SAME"}},
    {{"b", "a", "ab", "A"}, {0, 0, 1, 1}, {"a", "A", "ab", "b"}},
    // Folded to lower case: "_" sorts before letters.
    {{"Z_", "Za", "Z"}, {0, 1, 0}, {"Z", "Z_", "Za"}},
};

// ResetContent empties the combo between cases, so the indices of each case start from 0.
TEST_F(SortedControlsTest, SortedComboOrder) {
    for (const SortCase& test_case : SORT_CASES) {
        sorted_combo().ResetContent();
        std::vector<int> returned;
        for (const char* text : test_case.added) {
            returned.push_back(sorted_combo().AddString(text));
        }
        EXPECT_EQ(returned, test_case.returned);
        EXPECT_EQ(Combo_Texts(sorted_combo()), test_case.order);
    }
}

// Index 99 lies past the end, yet each insert still lands at its sorted place, so the returned
// indices match the combo's.
TEST_F(SortedControlsTest, SortedListOrder) {
    for (const SortCase& test_case : SORT_CASES) {
        list().DeleteAllItems();
        std::vector<int> returned;
        for (const char* text : test_case.added) {
            returned.push_back(list().InsertItem(99, text)); // the index asked for is ignored
        }
        EXPECT_EQ(returned, test_case.returned);
        EXPECT_EQ(List_Texts(), test_case.order);
    }
}

// The unsorted combo has no selection until one is set. AddString appends after the three template
// entries and returns 3.
TEST_F(SortedControlsTest, UnsortedComboKeepsInsertionOrderAndTemplateItems) {
    // The template's entries were added by OnInitDialog, in template order.
    EXPECT_EQ(Combo_Texts(combo()), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(combo().GetCurSel(), CB_ERR);
    EXPECT_EQ(combo().AddString("Alpha"), 3);
}

// Item data is set through the index that AddString returned. After later inserts shift the
// entries, each new index still gives the data of the same text. "1 bit" sorts first, so the
// selected "16 bit" moves from 0 to 1 and the selection moves with it.
TEST_F(SortedControlsTest, ComboItemDataAndSelectionFollowEntries) {
    const int bits16 = sorted_combo().AddString("16 bit");
    sorted_combo().SetItemData(bits16, 16);
    sorted_combo().SetCurSel(bits16);
    const int bits8 = sorted_combo().AddString("8 bit");
    sorted_combo().SetItemData(bits8, 8);
    const int bits32 = sorted_combo().AddString("32 bit");
    sorted_combo().SetItemData(bits32, 32);
    EXPECT_EQ(Combo_Texts(sorted_combo()), (std::vector<std::string>{"16 bit", "32 bit", "8 bit"}));
    EXPECT_EQ(sorted_combo().GetItemData(0), 16u);
    EXPECT_EQ(sorted_combo().GetItemData(1), 32u);
    EXPECT_EQ(sorted_combo().GetItemData(2), 8u);
    EXPECT_EQ(sorted_combo().GetCurSel(), 0);
    sorted_combo().AddString("1 bit"); // lands before the selected entry
    EXPECT_EQ(sorted_combo().GetCurSel(), 1);
    EXPECT_EQ(sorted_combo().GetItemData(1), 16u);
}

// The entries are "2 Speakers" at 0 and "Headphones" at 1. A valid index returns itself and
// becomes the selection. Index 7, index 2 and -1 each return CB_ERR and leave nothing selected,
// even right after a valid selection.
TEST_F(SortedControlsTest, ComboSelectionAndLookupEdges) {
    sorted_combo().AddString("Headphones");
    sorted_combo().AddString("2 Speakers");
    struct Case {
        int set;
        int result;
        int selected;
    };
    const Case cases[] = {
        {1, 1, 1}, {7, CB_ERR, CB_ERR}, {0, 0, 0}, {-1, CB_ERR, CB_ERR}, {2, CB_ERR, CB_ERR}};
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.set);
        EXPECT_EQ(sorted_combo().SetCurSel(test_case.set), test_case.result);
        EXPECT_EQ(sorted_combo().GetCurSel(), test_case.selected);
    }
    // A start of -1 searches the whole list. The match ignores case but needs the whole text, so
    // "HEADPHONES" finds index 1 and "Head" finds nothing.
    EXPECT_EQ(sorted_combo().FindStringExact(-1, "HEADPHONES"), 1);
    EXPECT_EQ(sorted_combo().FindStringExact(-1, "Head"), CB_ERR);
    // Indices out of range, and index 0 after ResetContent, give CB_ERR as item data.
    EXPECT_EQ(sorted_combo().GetItemData(5), static_cast<DWORD_PTR>(CB_ERR));
    EXPECT_EQ(sorted_combo().GetItemData(-1), static_cast<DWORD_PTR>(CB_ERR));
    sorted_combo().ResetContent();
    EXPECT_EQ(sorted_combo().GetItemData(0), static_cast<DWORD_PTR>(CB_ERR));
    EXPECT_EQ(sorted_combo().GetCurSel(), CB_ERR);
}

// Every insert asks for index 0 but is placed by sort order. "Radeon" goes in at 0, "GeForce" goes
// in before it, and "intel" goes between them, which shifts "Radeon" to 2 along with its data 3
// and its selection.
TEST_F(SortedControlsTest, ListItemDataAndSelectionStayWithShiftedEntries) {
    const int radeon = list().InsertItem(0, "Radeon");
    list().SetItemData(radeon, 3);
    list().SetItemState(radeon, LVIS_SELECTED, LVIS_SELECTED);
    const int geforce = list().InsertItem(0, "GeForce");
    list().SetItemData(geforce, 7);
    const int intel = list().InsertItem(0, "intel");
    list().SetItemData(intel, 1);
    EXPECT_EQ(List_Texts(), (std::vector<std::string>{"GeForce", "intel", "Radeon"}));
    EXPECT_EQ(list().GetItemData(0), 7u);
    EXPECT_EQ(list().GetItemData(1), 1u);
    EXPECT_EQ(list().GetItemData(2), 3u);
    // Walking by POSITION: GetNextSelectedItem returns the one selected index, 2, and sets
    // position to null because no further item is selected.
    POSITION position = list().GetFirstSelectedItemPosition();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(list().GetNextSelectedItem(position), 2);
    EXPECT_EQ(position, nullptr);
    // An index past the end gives 0 as list item data, where the combo gives CB_ERR.
    EXPECT_EQ(list().GetItemData(9), 0u);
}

// Selecting item 1 takes the selection from item 0. That deselection is reported before the new
// selection. Setting a state that is already set sends nothing, so there are three notices in all.
TEST_F(SortedControlsTest, SelectionFromCodeNotifiesDeselectionThenSelection) {
    list().InsertItem(0, "a");
    list().InsertItem(1, "b");
    list().SetItemData(0, 100);
    list().SetItemData(1, 200);
    dialog.log.clear();

    list().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); // no change, no notice
    const std::vector<NMLISTVIEW> notices = List_Notices();
    ASSERT_EQ(notices.size(), 3u);
    struct Expected {
        int item;
        UINT new_state;
        UINT old_state;
        LPARAM data;
    };
    // Each notice must carry the item's own data in lParam. The states are compared only on
    // LVIS_SELECTED, so other state bits in the notice do not matter here.
    const Expected expected[] = {
        {0, LVIS_SELECTED, 0, 100}, {0, 0, LVIS_SELECTED, 100}, {1, LVIS_SELECTED, 0, 200}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notices[i].iItem, expected[i].item);
        EXPECT_EQ(notices[i].uChanged, LVIF_STATE);
        EXPECT_EQ(notices[i].uNewState & LVIS_SELECTED, expected[i].new_state);
        EXPECT_EQ(notices[i].uOldState & LVIS_SELECTED, expected[i].old_state);
        EXPECT_EQ(notices[i].lParam, expected[i].data);
        EXPECT_EQ(notices[i].hdr.hwndFrom, list().m_hWnd);
    }
    EXPECT_EQ(list().GetSelectedCount(), 1u);
}

// Changing only the item data sends one LVN_ITEMCHANGED with uChanged set to LVIF_PARAM and the
// new value in lParam.
TEST_F(SortedControlsTest, ItemDataChangeNotifiesWithParamMaskOnly) {
    list().InsertItem(0, "a");
    dialog.log.clear();
    list().SetItemData(0, 42);
    const std::vector<NMLISTVIEW> notices = List_Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].uChanged, LVIF_PARAM);
    EXPECT_EQ(notices[0].lParam, 42);
}

TEST_F(SortedControlsTest, ClientRectIsInsideTheFrameBeforeTheListIsShown) {
    // The dialog has never been shown: the width must not depend on a laid-out viewport.
    CRect window;
    list().GetWindowRect(&window);
    CRect client;
    list().GetClientRect(&client);
    // The frame is 120 dialog units wide, converted to pixels. The client area must be narrower
    // than the frame, but by less than 8 pixels. Showing the dialog afterwards must not change the
    // client rectangle.
    EXPECT_EQ(window.Width(), mfc::Dialog_Units_To_Pixels_X(120));
    EXPECT_GT(client.Width(), window.Width() - 8);
    EXPECT_LT(client.Width(), window.Width());
    mfc::Widget_Of(&dialog)->show();
    CRect shown;
    list().GetClientRect(&shown);
    EXPECT_EQ(shown, client);
}

TEST_F(SortedControlsTest, HandlerSeesTheNewSelection) {
    // A handler that asks for the first selected entry sees none after the deselection and the
    // new entry after the selection.
    class Reader : public RecordingDialog {
    public:
        using RecordingDialog::RecordingDialog;
        std::vector<int> seen;
        // At each state notice this reads the first selected item, or -1 when there is none, and
        // only then passes the notice on. The record therefore shows what a handler sees at that
        // moment.
        BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
            auto* notice = reinterpret_cast<NMLISTVIEW*>(lParam);
            if (notice->hdr.code == LVN_ITEMCHANGED && (notice->uChanged & LVIF_STATE)) {
                auto* list = static_cast<CListCtrl*>(GetDlgItem(mfc_test::ID_LIST));
                POSITION position = list->GetFirstSelectedItemPosition();
                seen.push_back(position ? list->GetNextSelectedItem(position) : -1);
            }
            return RecordingDialog::OnNotify(wParam, lParam, result);
        }
    };
    Reader reader;
    ASSERT_TRUE(reader.Create(&mfc_test::TEST_DIALOG, nullptr));
    auto* reader_list = static_cast<CListCtrl*>(reader.GetDlgItem(mfc_test::ID_LIST));
    reader_list->InsertColumn(0, "Name");
    reader_list->InsertItem(0, "a");
    reader_list->InsertItem(1, "b");
    reader_list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // This selects item 1 the way a user would. The first 0 in seen comes from the SetItemState
    // above. Then item 0 loses the selection, so the handler sees -1, and item 1 gains it, so the
    // handler sees 1.
    mfc::user::Select_List_Item(reader_list, 1);
    EXPECT_EQ(reader.seen, (std::vector<int>{0, -1, 1}));
}

} // namespace
