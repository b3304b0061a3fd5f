// Dialog units, system metrics and the template registry.

#include "mfc/dialog_template.h"
#include "mfc/program_resources.h"

#include <QApplication>
#include <QStyle>

#include <cstdint>
#include <map>

// Answers only the icon size and the vertical scroll bar width; every other index gives 0. The
// width comes from the current Qt style when an application exists, else it is 16.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        return mfc::ICON_SIZE;
    case SM_CXVSCROLL:
        if (QApplication::instance()) {
            return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        }
        return 16;
    default:
        return 0;
    }
}

namespace mfc {

// Four horizontal dialog units make one base unit of 6 pixels: 10 units give MulDiv(10, 6, 4) = 15
// pixels.
int Dialog_Units_To_Pixels_X(int units) {
    return MulDiv(units, BASE_UNIT_X, 4);
}

// Eight vertical dialog units make one base unit of 13 pixels: 16 units give MulDiv(16, 13, 8) =
// 26 pixels.
int Dialog_Units_To_Pixels_Y(int units) {
    return MulDiv(units, BASE_UNIT_Y, 8);
}

void Map_Dialog_Rect(RECT* rect) {
    if (!rect) {
        return;
    }
    rect->left = Dialog_Units_To_Pixels_X(rect->left);
    rect->right = Dialog_Units_To_Pixels_X(rect->right);
    rect->top = Dialog_Units_To_Pixels_Y(rect->top);
    rect->bottom = Dialog_Units_To_Pixels_Y(rect->bottom);
}

namespace {

// The function-local static is built on first use, so a template can be registered before any
// other static has been set up.
std::map<UINT, const DialogTemplate*>& Registered_Templates() {
    static std::map<UINT, const DialogTemplate*> templates;
    return templates;
}

} // namespace

// A registered template overrides the program's own resources for the same id; a program without a
// lookup function gives null.
const DialogTemplate* Find_Dialog_Template(UINT id) {
    auto found = Registered_Templates().find(id);
    if (found != Registered_Templates().end()) {
        return found->second;
    }
    const DialogTemplate* (*find)(UINT) = Program_Resources().find_dialog_template;
    return find ? find(id) : nullptr;
}

void Register_Dialog_Template(UINT id, const DialogTemplate* dialog_template) {
    if (dialog_template) {
        Registered_Templates()[id] = dialog_template;
    } else {
        Registered_Templates().erase(id);
    }
}

} // namespace mfc
