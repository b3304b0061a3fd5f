/*
 * Grows a client rectangle by fixed frame, caption and menu sizes; ex_style is ignored.
 */
#include "win32/display/window_styles.h"

namespace win32 {
namespace {

constexpr LONG FRAME_SIZE = 3;
constexpr LONG CAPTION_HEIGHT = 19;
constexpr LONG MENU_HEIGHT = 19;

} // namespace

RECT Adjust_Window_Rect(const RECT& client, DWORD style, bool has_menu, DWORD /*ex_style*/) {
    RECT rect = client;
    // Example: client {0,0,640,480} with WS_CAPTION and a menu gives {-3,-41,643,483}.
    if ((style & WS_CAPTION) != 0) {
        rect.left -= FRAME_SIZE;
        rect.right += FRAME_SIZE;
        rect.top -= FRAME_SIZE + CAPTION_HEIGHT;
        rect.bottom += FRAME_SIZE;
    }
    if (has_menu) {
        rect.top -= MENU_HEIGHT;
    }
    return rect;
}

} // namespace win32
