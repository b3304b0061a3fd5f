// Icons from the resources, and drawing contexts.

#include "resources/icons.h"
#include "mfc/afx_app.h"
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

HICON Load_Icon(UINT id) {
    static std::map<UINT, std::unique_ptr<HICON__>> icons;
    auto found = icons.find(id);
    if (found != icons.end())
        return found->second.get();
    QImage image(resources::ICON_SIZE, resources::ICON_SIZE, QImage::Format_ARGB32);
    if (!resources::Draw_Icon(id, reinterpret_cast<uint32_t*>(image.bits())))
        return nullptr;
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

CDC::~CDC() {
    delete m_hDC;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    if (!m_hDC || !icon)
        return FALSE;
    m_hDC->painter.drawPixmap(x, y, icon->pixmap);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* wnd) {
    QWidget* widget = mfc::Painting_Widget();
    if (wnd && HWND__::Is_Live(wnd->m_hWnd) && widget && wnd->m_hWnd->widget == widget) {
        m_hDC = new HDC__;
        m_hDC->painter.begin(widget);
    }
}

CPaintDC::~CPaintDC() {
    if (m_hDC)
        m_hDC->painter.end();
}
