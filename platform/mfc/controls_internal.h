#pragma once
// Control states behind the wrappers (private to the layer).

#include "mfc/wnd_record.h"

#include <set>

class QAbstractButton;
class QComboBox;
class QSlider;
class QTabBar;
class QTreeWidget;

namespace mfc {

template <class T> T* State_Of(HWND hwnd) {
    return HWND__::Is_Live(hwnd) ? dynamic_cast<T*>(hwnd->state.get()) : nullptr;
}

struct ButtonState : ControlState {
    QAbstractButton* button = nullptr;
};

struct ComboState : ControlState {
    QComboBox* combo = nullptr;
    bool sorted = false;
};

struct ListState : ControlState {
    QTreeWidget* tree = nullptr;
    bool sorted = false;
    bool single_selection = false;
    DWORD extended_style = 0;
    int column_count = 0;
    QSize Client_Size(const QWidget* widget) const override;
};

struct SliderState : ControlState {
    QSlider* slider = nullptr;
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    std::set<int> tics;
    int last_action = 0; // Qt slider action of the user move in progress
    void Apply_Range();
};

// The tab row and its display area.
class TabPane;
struct TabState : ControlState {
    TabPane* pane = nullptr;
    bool Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Each makes the control's widget, record (a child of the dialog), wrapper and state and connects
// its notifications.
HWND Make_Button(HWND dialog, const ControlTemplate& control);
HWND Make_Combo(HWND dialog, const ControlTemplate& control);
HWND Make_List(HWND dialog, const ControlTemplate& control);
HWND Make_Slider(HWND dialog, const ControlTemplate& control);
HWND Make_Tab(HWND dialog, const ControlTemplate& control);
// The record of a control widget made by one of the above.
HWND Make_Control_Record(HWND dialog, QWidget* widget, const ControlTemplate& control,
                         std::unique_ptr<CWnd> wrapper);

// Comparison of sorted lists: ASCII case folded, then byte order.
int Compare_Sort_Text(const std::string& a, const std::string& b);
// Index at which a sorted list of `count` texts takes `text`: after existing equal texts.
template <class TextAt>
int Sorted_Insert_Index(int count, const std::string& text, TextAt text_at) {
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (Compare_Sort_Text(text_at(middle), text) <= 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

std::string From_Qt(const QString& text);

} // namespace mfc
