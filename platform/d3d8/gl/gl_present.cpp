// Presents of the OpenGL pixel path: the back buffer's GL copy is blitted into the window's EGL
// surface and swapped; nothing goes through the CPU. Reading the window back is for
// GetFrontBuffer.

#include "d3d8/gl/gl_pixel_path.h"

namespace d3d8gl {
namespace {

GLenum Filter(LONG from_width, LONG from_height, LONG to_width, LONG to_height) {
    return from_width == to_width && from_height == to_height ? GL_NEAREST : GL_LINEAR;
}

} // namespace

bool GlPixelPath::Draw_Into_Window(void* surface) {
    if (!context_->Draw_Into(surface)) {
        return false;
    }
    // Binding a context to a window can set its viewport and scissor box to the window's size.
    state_.Forget_Viewport_And_Scissor();
    return true;
}

bool GlPixelPath::Present(d3d8core::Surface& surface, const RECT& source, HWND window,
                          const win32::NativeWindow& native, const RECT& dest, int interval) {
    if (!Begin()) {
        return false;
    }
    WindowSurface* target = windows_.For(window, native);
    if (!target) {
        return false;
    }
    resources_.To_Gpu(surface);
    GLuint framebuffer = resources_.Framebuffer(&surface, nullptr);
    if (!framebuffer || !Draw_Into_Window(target->surface)) {
        return false;
    }
    // GL row 0 is the surface's top row but the window's bottom one.
    const LONG height = native.client_height;
    state_.Bind_Framebuffer(framebuffer);
    state_.Enable(GL_SCISSOR_TEST, false);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glBlitFramebuffer(source.left, source.top, source.right, source.bottom, dest.left,
                      height - dest.top, dest.right, height - dest.bottom, GL_COLOR_BUFFER_BIT,
                      Filter(source.right - source.left, source.bottom - source.top,
                             dest.right - dest.left, dest.bottom - dest.top));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    Check_Errors();
    target->presented = context_->Swap(target->surface, interval);
    target->width = native.client_width;
    target->height = native.client_height;
    return true;
}

bool GlPixelPath::Read_Window(HWND window, const win32::NativeWindow& native, UINT width,
                              UINT height, BYTE* rows, UINT pitch) {
    if (!Begin()) {
        return false;
    }
    WindowSurface* shown = windows_.Find(window, native);
    if (!shown || !shown->presented || !Draw_Into_Window(shown->surface)) {
        return false;
    }
    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    state_.Bind_Texture(0, GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    state_.Bind_Framebuffer(framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    state_.Enable(GL_SCISSOR_TEST, false);
    // A surface that keeps its pixels after a swap holds what the window shows in its back
    // buffer; others are read from the front.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(shown->preserved ? GL_BACK : GL_FRONT);
    const GLint window_width = native.client_width;
    const GLint window_height = native.client_height;
    glBlitFramebuffer(0, 0, window_width, window_height, 0, GLint(height), GLint(width), 0,
                      GL_COLOR_BUFFER_BIT,
                      Filter(window_width, window_height, LONG(width), LONG(height)));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ROW_LENGTH, GLint(pitch / 4));
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE, rows);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    state_.Forget_Framebuffer(framebuffer);
    glDeleteFramebuffers(1, &framebuffer);
    state_.Bind_Texture(0, GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    Check_Errors();
    ++stats_.readbacks;
    for (UINT y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows + size_t(y) * pitch);
        for (UINT x = 0; x < width; ++x) {
            row[x] |= 0xFF000000u; // the screen has no alpha
        }
    }
    return true;
}

void GlPixelPath::Forget_Window(HWND window) {
    windows_.Forget(window);
}

} // namespace d3d8gl
