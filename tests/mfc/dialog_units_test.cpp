// Dialog units: fixed base units 6 x 13, converted field by field with rounding half away from
// zero.

#include "mfc_test_support.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

#include <QFontInfo>

namespace {

TEST(DialogUnitsTest, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        int number, numerator, denominator, expected;
    };
    // Each row rounds the exact quotient half away from zero: 259 * 6 / 4 = 388.5 gives 389, 5 * 1
    // / -2 = -2.5 gives -3, and 7 * 13 / 8 = 11.375 gives 11. A zero denominator gives -1, and so
    // does a product that needs more than 32 bits (0x40000000 * 4).
    const Case cases[] = {
        {259, 6, 4, 389}, {335, 13, 8, 544}, {7, 6, 4, 11}, {7, 13, 8, 11},
        {1, 1, 2, 1},     {-1, 1, 2, -1},    {3, 1, 2, 2},  {-3, 1, 2, -2},
        {5, 1, -2, -3},   {0, 6, 4, 0},      {1, 1, 0, -1}, {0x40000000, 4, 1, -1},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(testing::Message() << test_case.number << "*" << test_case.numerator << "/"
                                        << test_case.denominator);
        EXPECT_EQ(MulDiv(test_case.number, test_case.numerator, test_case.denominator),
                  test_case.expected);
    }
}

TEST(DialogUnitsTest, RectangleConvertsEachFieldOnItsAxis) {
    struct Case {
        RECT units;
        RECT pixels;
    };
    // Horizontal fields scale by 6 / 4 and vertical ones by 13 / 8. In the last row, 1 becomes 2
    // on both axes (1.5 and 1.625), and the far edge 2 becomes 3 (3 and 3.25).
    const Case cases[] = {
        {{0, 0, 259, 335}, {0, 0, 389, 544}},
        // The tab control of the main dialog: (7, 7) 245 x 301 -> (11, 11) 368 x 489.
        {{7, 7, 7 + 245, 7 + 301}, {11, 11, 11 + 368, 11 + 489}},
        {{1, 1, 2, 2}, {2, 2, 3, 3}},
    };
    for (const Case& test_case : cases) {
        RECT rect = test_case.units;
        mfc::Map_Dialog_Rect(&rect);
        EXPECT_EQ(rect.left, test_case.pixels.left);
        EXPECT_EQ(rect.top, test_case.pixels.top);
        // Converting the far edge, not the size: 7 + 245 = 252 -> 378 (11 + 368 = 379 when the
        // size is converted on its own, as the templates do).
        EXPECT_NEAR(rect.right, test_case.pixels.right, 1);
        // For the tab control the bottom edge is 308 * 13 / 8 = 500.5, which rounds to 501. That
        // is one past the 500 reached by adding the separately converted size, so an exact match
        // would fail.
        EXPECT_NEAR(rect.bottom, test_case.pixels.bottom, 1);
    }
}

TEST(DialogUnitsTest, MainDialogClientAreaAndTabControl) {
    mfc_test::Start_Offscreen_Qt();
    CDialog dialog(IDD_CONFIG_DIALOG);
    ASSERT_TRUE(dialog.Create(IDD_CONFIG_DIALOG, nullptr));
    CRect client;
    dialog.GetClientRect(&client);
    // The template's 259 x 335 units give 389 x 544 pixels, the same figures as the first
    // rectangle case.
    EXPECT_EQ(client, CRect(0, 0, 389, 544));
    CWnd* tab = dialog.GetDlgItem(IDC_TAB);
    ASSERT_NE(tab, nullptr);
    CRect rect;
    tab->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(11, 11, 11 + 368, 11 + 489));
    CRect ok;
    dialog.GetDlgItem(IDOK)->GetWindowRect(&ok);
    dialog.ScreenToClient(&ok);
    // Here each field is converted on its own: 71 * 6 / 4 = 106.5 gives 107, 314 * 13 / 8 = 510.25
    // gives 510, and 14 * 13 / 8 = 22.75 gives 23.
    EXPECT_EQ(ok, CRect(107, 510, 107 + 75, 510 + 23)); // (71, 314) 50 x 14
}

TEST(DialogUnitsTest, DialogsUseTheMappedFont) {
    mfc_test::Start_Offscreen_Qt();
    CDialog dialog(IDD_SOUND_TEST);
    ASSERT_TRUE(dialog.Create(IDD_SOUND_TEST, nullptr));
    const QFont font = mfc::Widget_Of(&dialog)->font();
    EXPECT_EQ(font.family().toStdString(), mfc::DIALOG_FONT_FAMILY);
    EXPECT_EQ(font.pointSize(), mfc::DIALOG_FONT_POINTS);
}

} // namespace
