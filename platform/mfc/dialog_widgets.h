#pragma once
// The Qt widgets behind dialogs: a top-level dialog and a child page (private to the layer).

#include "mfc/afx_types.h"

#include <QDialog>
#include <QWidget>

namespace mfc {

class DialogWidget : public QDialog {
public:
    explicit DialogWidget(QWidget* parent);
    HWND hwnd = nullptr;

    void reject() override; // Escape: IDCANCEL to the dialog

protected:
    void closeEvent(QCloseEvent* event) override; // close box: WM_CLOSE
    void paintEvent(QPaintEvent* event) override; // WM_PAINT
};

class PageWidget : public QWidget {
public:
    explicit PageWidget(QWidget* parent) : QWidget(parent) {}
    HWND hwnd = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The font that dialogs show their templates in.
QFont Dialog_Font();

} // namespace mfc
