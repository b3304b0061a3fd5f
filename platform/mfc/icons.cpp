// Icons from the program's resources, and drawing contexts.

#include "mfc/afx_app.h"
#include "mfc/program_resources.h"
#include "mfc/wnd_record.h"

#include <QImage>
#include <QPainter>

#include <map>
#include <memory>

struct HICON__ {
    UINT id = 0;
    QPixmap pixmap;
};

struct HDC__ {
    QPainter painter;
};

namespace mfc {

// Each icon made is cached by id for the life of the process, so its handle stays valid. A failed
// draw is not cached and is tried again on the next call.
HICON Load_Icon(UINT id) {
    static std::map<UINT, std::unique_ptr<HICON__>> icons;
    auto found = icons.find(id);
    if (found != icons.end()) {
        return found->second.get();
    }
    bool (*draw_icon)(UINT, uint32_t*) = Program_Resources().draw_icon;
    if (!draw_icon) {
        return nullptr;
    }
    QImage image(ICON_SIZE, ICON_SIZE, QImage::Format_ARGB32);
    // draw_icon writes ICON_SIZE x ICON_SIZE 32-bit ARGB pixels straight into the image's buffer;
    // a false result means the id has no icon.
    if (!draw_icon(id, reinterpret_cast<uint32_t*>(image.bits()))) {
        return nullptr;
    }
    auto icon = std::make_unique<HICON__>();
    icon->id = id;
    icon->pixmap = QPixmap::fromImage(image);
    HICON handle = icon.get();
    icons.emplace(id, std::move(icon));
    return handle;
}

const QPixmap* Icon_Pixmap(HICON icon) {
    return icon ? &icon->pixmap : nullptr;
}

} // namespace mfc

CDC::CDC() = default;

// The CDC owns its HDC__ and deletes it here, after a derived destructor has ended the painter.
CDC::~CDC() {
    delete m_hDC;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    if (!m_hDC || !icon) {
        return FALSE;
    }
    m_hDC->painter.drawPixmap(x, y, icon->pixmap);
    return TRUE;
}

// A DC is made only while WM_PAINT is being sent for this window's own widget; anywhere else m_hDC
// stays null and DrawIcon returns FALSE.
CPaintDC::CPaintDC(CWnd* wnd) {
    QWidget* widget = mfc::Painting_Widget();
    if (wnd && HWND__::Is_Live(wnd->m_hWnd) && widget && wnd->m_hWnd->widget == widget) {
        m_hDC = new HDC__;
        m_hDC->painter.begin(widget);
    }
}

CPaintDC::~CPaintDC() {
    if (m_hDC) {
        m_hDC->painter.end();
    }
}
