// Trackbar ranges, positions and ticks.

#include "mfc_test_support.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh RecordingDialog built from TEST_DIALOG. SetUp stops the test if the
// dialog has no ID_SLIDER control, so the tests can use slider without a null check.
class SliderCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        mfc_test::Start_Offscreen_Qt();
        ASSERT_TRUE(dialog.Create(&mfc_test::TEST_DIALOG, nullptr));
        slider = static_cast<CSliderCtrl*>(dialog.GetDlgItem(mfc_test::ID_SLIDER));
        ASSERT_NE(slider, nullptr);
    }
    mfc_test::RecordingDialog dialog;
    CSliderCtrl* slider = nullptr;
};

// Each row holds a range, a requested position and the position expected back. A request above the
// maximum becomes the maximum (150 in 0..100 gives 100), and a request below the minimum becomes
// the minimum (-5 gives 0). A range of 0..0 holds the position at 0. GetRange must return the
// range exactly as it was set.
TEST_F(SliderCtrlTest, PositionIsClampedToTheRange) {
    struct Case {
        int minimum, maximum, set, expected;
    };
    const Case cases[] = {
        {0, 100, 100, 100}, {0, 100, 150, 100}, {0, 100, -5, 0}, {0, 4, 2, 2},
        {10, 20, 0, 10},    {0, 0, 3, 0},       {-5, 5, -3, -3},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(testing::Message()
                     << test_case.minimum << ".." << test_case.maximum << " set " << test_case.set);
        // The range is set before the position, so the clamp works against this case's bounds and
        // not the previous case's.
        slider->SetRange(test_case.minimum, test_case.maximum, FALSE);
        slider->SetPos(test_case.set);
        EXPECT_EQ(slider->GetPos(), test_case.expected);
        int minimum = 0;
        int maximum = 0;
        slider->GetRange(minimum, maximum);
        EXPECT_EQ(minimum, test_case.minimum);
        EXPECT_EQ(maximum, test_case.maximum);
    }
}

// Narrowing 0..10 to 0..3 pulls position 9 down to 3. The dialog gets no WM_HSCROLL, because this
// change is made from code and not by the user.
TEST_F(SliderCtrlTest, NarrowingTheRangeMovesThePositionInside) {
    slider->SetRange(0, 10);
    slider->SetPos(9);
    slider->SetRange(0, 3);
    EXPECT_EQ(slider->GetPos(), 3);
    EXPECT_EQ(dialog.Count(WM_HSCROLL), 0u);
}

// A range whose maximum is below its minimum holds no position. GetPos gives -1, SetPos is ignored
// and a user move is refused. A later valid range of 0..2 puts the position at its minimum, 0.
TEST_F(SliderCtrlTest, EmptyRangeHasNoPosition) {
    slider->SetRange(0, -1);
    slider->SetPos(0);
    EXPECT_EQ(slider->GetPos(), -1);
    EXPECT_EQ(slider->GetRangeMax(), -1);
    EXPECT_FALSE(mfc::user::Move_Slider(slider, 0));
    slider->SetRange(0, 2);
    EXPECT_EQ(slider->GetPos(), 0);
}

// SetTic accepts every position inside 0..4, and a repeated position still returns true without
// adding a second tick. Position 9 lies outside the range and is refused. Ticks read back by index
// in ascending order, and an index past the last one gives -1.
TEST_F(SliderCtrlTest, TicksAreKeptAsASetOfPositions) {
    slider->SetRange(0, 4);
    for (int position = 0; position <= 4; ++position) {
        EXPECT_TRUE(slider->SetTic(position));
    }
    EXPECT_TRUE(slider->SetTic(2)); // again: still one tick there
    EXPECT_FALSE(slider->SetTic(9));
    ASSERT_EQ(slider->GetNumTics(), 5);
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(slider->GetTic(index), index);
    }
    EXPECT_EQ(slider->GetTic(5), -1);
    slider->ClearTics();
    EXPECT_EQ(slider->GetNumTics(), 0);
}

// The log is cleared first, so only messages from the move are counted. A user move reports at
// least one WM_HSCROLL: the first carries TB_THUMBTRACK and the last TB_ENDTRACK.
TEST_F(SliderCtrlTest, UserMoveReportsTheNewPosition) {
    slider->SetRange(0, 6);
    slider->SetPos(1);
    dialog.log.clear();
    ASSERT_TRUE(mfc::user::Move_Slider(slider, 5));
    EXPECT_EQ(slider->GetPos(), 5);
    ASSERT_GE(dialog.log.size(), 1u);
    EXPECT_EQ(dialog.log.front().message, WM_HSCROLL);
    EXPECT_EQ(dialog.log.front().code, TB_THUMBTRACK);
    EXPECT_EQ(dialog.log.back().code, TB_ENDTRACK);
}

} // namespace
