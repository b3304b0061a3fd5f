// The first frames a fresh context presents into a dialog's window: binding the context to the
// window for the first present must not leave later frames' clears and draws clipped to the
// window's size. A process of its own, so that no earlier test has bound the context before.

#include "tests/mfc/dialog_present_check.h"

namespace {

using mfc_test::DialogPresentTest;
using mfc_test::Size;

TEST_F(DialogPresentTest, FramesAfterTheFirstPresentFillTheWholeBackBuffer) {
    const Size window = {Widget()->width(), Widget()->height()};
    for (Size buffer : {Size{320, 240}, Size{window.width, window.height}}) {
        SCOPED_TRACE(testing::Message() << buffer.width << " x " << buffer.height);
        Create(buffer, true);
        Draw_Frames(buffer);
        Expect_Window_Shows(buffer, window);
        device->Release();
        device = nullptr;
        d3d->Release();
        d3d = nullptr;
    }
}

} // namespace
