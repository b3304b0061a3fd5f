// Frames presented into a dialog's window: the window shows the back buffer scaled to its client
// area and nothing else, every pixel read back from the X server, for back buffers smaller,
// larger and of the window's size, after a resize between frames, and full screen.

#include "tests/mfc/dialog_present_check.h"

namespace {

using mfc_test::Cell_At;
using mfc_test::DialogPresentTest;
using mfc_test::Size;

TEST_F(DialogPresentTest, WindowShowsTheBackBufferScaledToItsClientArea) {
    const Size window = {Widget()->width(), Widget()->height()};
    ASSERT_EQ(X_Geometry().width, window.width);
    for (Size buffer : {Size{320, 240}, Size{40, 30}, Size{window.width, window.height}}) {
        SCOPED_TRACE(testing::Message() << buffer.width << " x " << buffer.height);
        Create(buffer, true);
        Present_Frames(buffer);
        Expect_Window_Shows(buffer, window);
        device->Release();
        device = nullptr;
        d3d->Release();
        d3d = nullptr;
    }
}

TEST_F(DialogPresentTest, EqualSizesShowTheBackBufferExactly) {
    const Size window = {Widget()->width(), Widget()->height()};
    Create(window, true);
    Present_Frames(window);
    const std::vector<uint32_t> pixels = X_Pixels(window.width, window.height);
    int wrong = 0;
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            wrong += pixels[size_t(y) * window.width + x] != Cell_At(window, x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DialogPresentTest, ResizeBetweenFramesAndFullScreen) {
    const Size buffer = {320, 240};
    Create(buffer, true);
    Present_Frames(buffer);
    Widget()->setFixedSize(150, 100);
    Settle();
    Present_Frames(buffer);
    Expect_Window_Shows(buffer, Size{150, 100});
    device->Release();
    device = nullptr;
    d3d->Release();
    d3d = nullptr;

    Create(Size{640, 480}, false);
    Present_Frames(Size{640, 480});
    const mfc_test::XGeometry screen = X_Screen();
    EXPECT_EQ(X_Geometry(), screen);
    Expect_Window_Shows(Size{640, 480}, Size{screen.width, screen.height});
}

} // namespace
