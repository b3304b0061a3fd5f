// The device layer takes a dialog's window as a player sees it: a windowed selection gives the
// client area the mode's size, full screen covers the screen above every other window, and
// releasing the device gives the window back its place and its template's fixed size. Read from
// the X server, not from Qt.

#include "device/wrapper/dx8_wrapper.h"
#include "tests/mfc/x_dialog_fixture.h"

namespace {

class DeviceWindowTest : public mfc_test::XDialogTest {
protected:
    void SetUp() override {
        XDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        own = X_Geometry();
        own_size = Widget()->size();
        // Another window above it, as the program's own dialogs would be.
        ASSERT_TRUE(other.Create(&mfc_test::SMALL_WINDOW));
        other.ShowWindow(SW_SHOW);
        ASSERT_FALSE(X_On_Top());
        ASSERT_TRUE(DX8Wrapper::Init(dialog.m_hWnd));
    }

    void TearDown() override {
        DX8Wrapper::Shutdown();
        if (other.m_hWnd) {
            other.DestroyWindow();
        }
        XDialogTest::TearDown();
    }

    void Expect_Given_Back() {
        EXPECT_EQ(X_Geometry(), own);
        EXPECT_EQ(Widget()->minimumSize(), own_size);
        EXPECT_EQ(Widget()->maximumSize(), own_size);
        EXPECT_FALSE(Widget()->windowFlags() & Qt::FramelessWindowHint);
    }

    CDialog other;
    mfc_test::XGeometry own;
    QSize own_size;
};

TEST_F(DeviceWindowTest, WindowedSelectionGivesTheClientAreaTheMode) {
    // The client area sits inside the frame of the caption style placed at (0, 0).
    for (auto [width, height] : {std::pair{320, 240}, {200, 150}}) {
        ASSERT_TRUE(DX8Wrapper::Select_Device(0, width, height, 32, 1, true));
        EXPECT_EQ(X_Geometry(), (mfc_test::XGeometry{3, 22, width, height}));
        EXPECT_TRUE(X_On_Top());
        EXPECT_EQ(Widget()->minimumSize(), QSize(width, height)) << "held at the mode's size";
        EXPECT_EQ(Widget()->maximumSize(), QSize(width, height));
    }
    DX8Wrapper::Release_Device();
    Expect_Given_Back();
}

TEST_F(DeviceWindowTest, FullScreenCoversTheScreenAndGivesItBack) {
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 640, 480, 32, 0, true));
    EXPECT_EQ(X_Geometry(), X_Screen());
    EXPECT_TRUE(X_On_Top());
    EXPECT_TRUE(Widget()->windowFlags() & Qt::FramelessWindowHint);

    // Windowed again: the screen is given back and the client area takes the mode.
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 320, 240, 32, 1, true));
    EXPECT_EQ(X_Geometry(), (mfc_test::XGeometry{3, 22, 320, 240}));
    EXPECT_FALSE(Widget()->windowFlags() & Qt::FramelessWindowHint);

    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 640, 480, 32, 0, true));
    EXPECT_EQ(X_Geometry(), X_Screen());
    DX8Wrapper::Release_Device();
    Expect_Given_Back();
}

} // namespace
