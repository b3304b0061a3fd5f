// Controls from a template: widgets, geometry, texts, statics and icons.

#include "mfc/afx_app.h"
#include "mfc/afx_controls.h"
#include "mfc/controls_internal.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>

#include <cctype>

namespace mfc {

namespace {

// This is the widget stored by Set_Painting_Widget and returned by Painting_Widget. It stays null
// until something sets it.
QWidget* g_painting_widget = nullptr;

// Dialog units are converted on each axis separately: x and width use the horizontal conversion, y
// and height the vertical one.
QRect Control_Rect(const ControlTemplate& control) {
    const int x = Dialog_Units_To_Pixels_X(control.x);
    const int y = Dialog_Units_To_Pixels_Y(control.y);
    const int width = Dialog_Units_To_Pixels_X(control.cx);
    const int height = Dialog_Units_To_Pixels_Y(control.cy);
    return QRect(x, y, width, height);
}

// The text without mnemonic marks: "&&" shows one "&", a single "&" is dropped.
QString Strip_Mnemonic(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        // An '&' consumes the character after it. "&&Save" becomes "&Save" and "&File" becomes
        // "File". A trailing "&" has no next character, so "A&" stays "A&".
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return QString::fromUtf8(shown.c_str());
}

// The function returns true only for an '&' followed by something other than '&', and it skips
// "&&" pairs as a whole. "A&&B" is false, and "&&&B" is true at the third character. A final '&'
// never counts, which matches Strip_Mnemonic keeping it.
bool Has_Mnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
                return true;
            }
            ++i;
        }
    }
    return false;
}

// An icon static shows the pixmap for the template's icon id and is fixed at SM_CXICON by
// SM_CYICON. If no pixmap loads, it stays blank at that size. Text statics wrap and are
// top-aligned.
HWND Make_Static(HWND dialog, const ControlTemplate& control) {
    auto* label = new QLabel(dialog->widget);
    label->setTextFormat(Qt::PlainText);
    if (control.kind == ControlKind::Icon) {
        const QPixmap* pixmap = Icon_Pixmap(Load_Icon(static_cast<UINT>(control.icon)));
        if (pixmap) {
            label->setPixmap(*pixmap);
        }
        label->setFixedSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    } else {
        label->setWordWrap(true);
        Qt::Alignment horizontal = Qt::AlignLeft;
        if ((control.style & 0xF) == SS_CENTER) {
            horizontal = Qt::AlignHCenter;
        } else if ((control.style & 0xF) == SS_RIGHT) {
            horizontal = Qt::AlignRight;
        }
        label->setAlignment(horizontal | Qt::AlignTop);
    }
    return Make_Control_Record(dialog, label, control, std::make_unique<CStatic>());
}

// A group box never takes keyboard focus. Its wrapper is a CButton.
HWND Make_Group(HWND dialog, const ControlTemplate& control) {
    auto* group = new QGroupBox(dialog->widget);
    group->setFocusPolicy(Qt::NoFocus);
    return Make_Control_Record(dialog, group, control, std::make_unique<CButton>());
}

} // namespace

QWidget* Painting_Widget() {
    return g_painting_widget;
}

void Set_Painting_Widget(QWidget* widget) {
    g_painting_widget = widget;
}

QString Qt_Text(const std::string& text) {
    return QString::fromUtf8(text.c_str());
}

std::string From_Qt(const QString& text) {
    return text.toUtf8().toStdString();
}

// The comparison is case-insensitive and byte by byte; bytes go through unsigned char before
// tolower. When one text is a prefix of the other, the shorter sorts first. ("ab", "ABC") returns
// -1 and ("ab", "AB") returns 0.
int Compare_Sort_Text(const std::string& a, const std::string& b) {
    const size_t count = std::min(a.size(), b.size());
    for (size_t i = 0; i < count; ++i) {
        const int left = std::tolower(static_cast<unsigned char>(a[i]));
        const int right = std::tolower(static_cast<unsigned char>(b[i]));
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return 0;
}

HWND Make_Control_Record(HWND dialog, QWidget* widget, const ControlTemplate& control,
                         std::unique_ptr<CWnd> wrapper) {
    // The wrapper's raw pointer is taken here, before the next line moves ownership into the
    // record. The wrapper's m_hWnd then points back to the record.
    HWND hwnd = HWND__::Create(widget, dialog, wrapper.get());
    hwnd->default_wnd = std::move(wrapper);
    hwnd->default_wnd->m_hWnd = hwnd;
    hwnd->is_control = true;
    hwnd->id = control.id;
    hwnd->style = control.style;
    hwnd->kind = control.kind;
    // Icons are only moved, because the template's cx and cy would override the fixed icon size
    // that Make_Static set. template_width is the lower limit Apply_Text uses when it widens a
    // static.
    if (control.kind != ControlKind::Icon) {
        const QRect rect = Control_Rect(control);
        widget->setGeometry(rect);
        hwnd->template_width = rect.width();
    } else {
        widget->move(Dialog_Units_To_Pixels_X(control.x), Dialog_Units_To_Pixels_Y(control.y));
    }
    if (control.style & WS_DISABLED) {
        widget->setEnabled(false);
    }
    if (!(control.style & WS_VISIBLE)) {
        widget->hide();
    }
    // A control without WS_TABSTOP is skipped by Tab but still takes focus on a click. Statics,
    // icons and group boxes keep the focus policy they already have.
    if (!(control.style & WS_TABSTOP) && control.kind != ControlKind::Static &&
        control.kind != ControlKind::Icon && control.kind != ControlKind::GroupBox) {
        widget->setFocusPolicy(Qt::ClickFocus);
    }
    return hwnd;
}

// The work runs in three passes, in this order: create every widget, link buddies (which needs the
// later controls to exist), then set the texts. The texts come last so that Apply_Text sees a
// label's buddy when it decides whether to show the mnemonic.
void Build_Controls(HWND dialog, const DialogTemplate& dialog_template) {
    std::vector<HWND> controls;
    for (int i = 0; i < dialog_template.control_count; ++i) {
        const ControlTemplate& control = dialog_template.controls[i];
        HWND hwnd = nullptr;
        switch (control.kind) {
        case ControlKind::DefPushButton:
        case ControlKind::PushButton:
        case ControlKind::AutoCheckBox:
        case ControlKind::AutoRadioButton:
            hwnd = Make_Button(dialog, control);
            break;
        case ControlKind::GroupBox:
            hwnd = Make_Group(dialog, control);
            break;
        case ControlKind::Static:
        case ControlKind::Icon:
            hwnd = Make_Static(dialog, control);
            break;
        case ControlKind::ComboBox:
            hwnd = Make_Combo(dialog, control);
            break;
        case ControlKind::ListView:
            hwnd = Make_List(dialog, control);
            break;
        case ControlKind::Trackbar:
            hwnd = Make_Slider(dialog, control);
            break;
        case ControlKind::TabControl:
            hwnd = Make_Tab(dialog, control);
            break;
        }
        controls.push_back(hwnd);
    }
    // A static text's mnemonic moves the focus to the next tab-stop control in template order.
    for (size_t i = 0; i < controls.size(); ++i) {
        HWND hwnd = controls[i];
        if (hwnd->kind != ControlKind::Static) {
            continue;
        }
        // Each static takes the first later control with WS_TABSTOP as its buddy. With Static,
        // Static, then a tab-stop combo, both statics point to the combo. A static with no later
        // tab stop gets no buddy.
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (controls[j]->style & WS_TABSTOP) {
                static_cast<QLabel*>(hwnd->widget.data())->setBuddy(controls[j]->widget);
                break;
            }
        }
    }
    // Icons are skipped because they show a pixmap. A null template text is set as "".
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& control = dialog_template.controls[i];
        if (control.kind != ControlKind::Icon) {
            controls[i]->Set_Text(control.text ? control.text : "");
        }
    }
}

void Apply_Text(HWND hwnd) {
    QWidget* widget = hwnd->widget;
    if (!widget) {
        return;
    }
    // A dialog takes a title only when its widget is a top-level window. Child pages keep their
    // text without showing it.
    if (hwnd->is_dialog) {
        if (widget->isWindow()) {
            widget->setWindowTitle(Qt_Text(hwnd->text));
        }
        return;
    }
    switch (hwnd->kind) {
    case ControlKind::DefPushButton:
    case ControlKind::PushButton:
    case ControlKind::AutoCheckBox:
    case ControlKind::AutoRadioButton:
        // Buttons get the raw text, so Qt interprets the '&' itself. Group box titles are stripped
        // instead.
        static_cast<QAbstractButton*>(widget)->setText(Qt_Text(hwnd->text));
        break;
    case ControlKind::GroupBox:
        static_cast<QGroupBox*>(widget)->setTitle(Strip_Mnemonic(hwnd->text));
        break;
    case ControlKind::Static: {
        auto* label = static_cast<QLabel*>(widget);
        // The underline is kept only when a buddy exists to receive the focus and the text has a
        // real mnemonic. Otherwise the marks are stripped so no stray '&' shows.
        const bool mnemonic = label->buddy() && Has_Mnemonic(hwnd->text);
        // With a buddy the label shows the mnemonic underlined.
        const QString shown = mnemonic ? Qt_Text(hwnd->text) : Strip_Mnemonic(hwnd->text);
        label->setText(shown);
        // A one-line left-aligned text is not wrapped: where this font runs a few pixels wider
        // than the template's, the label grows to the right instead of losing its last word.
        const QFontMetrics metrics = label->fontMetrics();
        // A label counts as one line when it is shorter than two font lines and the text has no
        // newline. For example, a label 13 px high with a 16 px line height qualifies.
        const bool one_line = label->height() < 2 * metrics.height() && !shown.contains('\n');
        const bool left = (hwnd->style & 0xF) == SS_LEFT;
        if (one_line && left) {
            label->setWordWrap(false);
            const QString plain = mnemonic ? Strip_Mnemonic(hwnd->text) : shown;
            const int needed = metrics.horizontalAdvance(plain) + 1;
            // The width never drops below the template's. With a 60 px template and text 64 px
            // wide, the label becomes 65 px.
            label->resize(std::max(hwnd->template_width, needed), label->height());
        }
        break;
    }
    default:
        break; // lists, sliders, tabs and combo boxes keep their window text unseen
    }
}

// For each combo template that lists items, this finds the dialog's direct child with the same id
// and the ComboBox kind, then appends the items in template order. Each call appends again, so two
// calls list every entry twice.
void Fill_Template_Combo_Items(HWND dialog, const DialogTemplate& dialog_template) {
    for (int i = 0; i < dialog_template.control_count; ++i) {
        const ControlTemplate& control = dialog_template.controls[i];
        if (control.kind != ControlKind::ComboBox || control.item_count <= 0 || !control.items) {
            continue;
        }
        for (HWND child : dialog->children) {
            if (child->id == control.id && child->kind == ControlKind::ComboBox) {
                auto* combo = static_cast<CComboBox*>(child->default_wnd.get());
                for (int item = 0; item < control.item_count; ++item) {
                    combo->AddString(control.items[item]);
                }
                break;
            }
        }
    }
}

} // namespace mfc
