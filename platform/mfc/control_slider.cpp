// Trackbars.

#include "mfc/afx_controls.h"
#include "mfc/controls_internal.h"

#include <QAbstractSlider>
#include <QSlider>

namespace mfc {

namespace {

// Maps the last Qt slider action to a trackbar code. A drag or any action not listed becomes
// TB_THUMBTRACK.
UINT Scroll_Code(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return TB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return TB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return TB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return TB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
        return TB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return TB_BOTTOM;
    default:
        return TB_THUMBTRACK;
    }
}

void Send_Scroll(HWND hwnd, UINT code, int position) {
    // Nothing is sent during a programmatic change or once the parent is gone. The code goes in
    // the low word and the position in the high word, cut to 16 bits, with the slider's own handle
    // as lParam.
    if (hwnd->programmatic > 0 || !HWND__::Is_Live(hwnd->parent)) {
        return;
    }
    ::SendMessage(hwnd->parent, WM_HSCROLL,
                  MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)),
                  reinterpret_cast<LPARAM>(hwnd));
}

} // namespace

void SliderState::Apply_Range() {
    // An inverted range is shown as the single value minimum. QSlider marks ticks only at a fixed
    // interval, so any tic turns on a mark at every unit, and none sets the interval to 0.
    slider->setRange(minimum, std::max(minimum, maximum));
    if (tics.empty()) {
        slider->setTickInterval(0);
    } else {
        slider->setTickInterval(1);
    }
}

HWND Make_Slider(HWND dialog, const ControlTemplate& control) {
    auto* slider = new QSlider(Qt::Horizontal, dialog->widget);
    // TBS_NOTICKS wins over TBS_BOTH; without either, marks go below.
    if (control.style & TBS_NOTICKS) {
        slider->setTickPosition(QSlider::NoTicks);
    } else if (control.style & TBS_BOTH) {
        slider->setTickPosition(QSlider::TicksBothSides);
    } else {
        slider->setTickPosition(QSlider::TicksBelow);
    }
    // Line and page steps start at 1 until SetLineSize or SetPageSize change them.
    slider->setSingleStep(1);
    slider->setPageStep(1);
    HWND hwnd = Make_Control_Record(dialog, slider, control, std::make_unique<CSliderCtrl>());
    auto state = std::make_unique<SliderState>();
    state->slider = slider;
    SliderState* raw = state.get();
    hwnd->state = std::move(state);
    {
        // The initial range is applied under the guard, so setting it raises no scroll message.
        ProgrammaticChange change(hwnd);
        raw->Apply_Range();
    }
    // Qt emits actionTriggered before it moves the value, so the valueChanged handler can read the
    // action that caused the move. last_action is not reset afterwards.
    QObject::connect(slider, &QAbstractSlider::actionTriggered, hwnd->agent,
                     [raw](int action) { raw->last_action = action; });
    QObject::connect(slider, &QAbstractSlider::valueChanged, hwnd->agent, [hwnd, raw](int value) {
        if (hwnd->programmatic > 0) {
            return;
        }
        // User moves update the cached position, which GetPos returns and the release handler
        // sends.
        raw->position = value;
        Send_Scroll(hwnd, Scroll_Code(raw->last_action), value);
    });
    // Releasing the thumb sends TB_THUMBPOSITION with the last value, then TB_ENDTRACK with 0.
    QObject::connect(slider, &QAbstractSlider::sliderReleased, hwnd->agent, [hwnd, raw]() {
        Send_Scroll(hwnd, TB_THUMBPOSITION, raw->position);
        Send_Scroll(hwnd, TB_ENDTRACK, 0);
    });
    return hwnd;
}

} // namespace mfc

namespace {

mfc::SliderState* Slider(HWND hwnd) {
    return mfc::State_Of<mfc::SliderState>(hwnd);
}

} // namespace

// The redraw flag is ignored. The position is clamped into the new range, so position 15 becomes
// 10 after SetRange(0, 10), and with maximum below minimum it becomes minimum. The guard keeps
// setValue from sending a scroll message.
void CSliderCtrl::SetRange(int minimum, int maximum, BOOL) {
    auto* state = Slider(m_hWnd);
    if (!state) {
        return;
    }
    mfc::ProgrammaticChange change(m_hWnd);
    state->minimum = minimum;
    state->maximum = maximum;
    state->Apply_Range();
    if (maximum >= minimum) {
        state->position = std::clamp(state->position, minimum, maximum);
    } else {
        state->position = minimum;
    }
    state->slider->setValue(state->position);
}

// Goes through SetRange so the position is clamped as it is there.
void CSliderCtrl::SetRangeMin(int minimum, BOOL redraw) {
    auto* state = Slider(m_hWnd);
    if (state) {
        SetRange(minimum, state->maximum, redraw);
    }
}

void CSliderCtrl::SetRangeMax(int maximum, BOOL redraw) {
    auto* state = Slider(m_hWnd);
    if (state) {
        SetRange(state->minimum, maximum, redraw);
    }
}

void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
    auto* state = Slider(m_hWnd);
    minimum = state ? state->minimum : 0;
    maximum = state ? state->maximum : 0;
}

int CSliderCtrl::GetRangeMin() const {
    auto* state = Slider(m_hWnd);
    return state ? state->minimum : 0;
}

int CSliderCtrl::GetRangeMax() const {
    auto* state = Slider(m_hWnd);
    return state ? state->maximum : 0;
}

void CSliderCtrl::SetPos(int position) {
    auto* state = Slider(m_hWnd);
    if (!state) {
        return;
    }
    mfc::ProgrammaticChange change(m_hWnd);
    // Example: with range 0 to 100, SetPos(150) stores 100. An inverted range stores minimum.
    if (state->maximum < state->minimum) {
        position = state->minimum;
    } else {
        position = std::clamp(position, state->minimum, state->maximum);
    }
    state->position = position;
    state->slider->setValue(position);
}

int CSliderCtrl::GetPos() const {
    auto* state = Slider(m_hWnd);
    // An inverted range reads as -1 even though a position is stored.
    if (!state || state->maximum < state->minimum) {
        return -1;
    }
    return state->position;
}

void CSliderCtrl::ClearTics(BOOL) {
    auto* state = Slider(m_hWnd);
    if (!state) {
        return;
    }
    state->tics.clear();
    state->Apply_Range();
}

BOOL CSliderCtrl::SetTic(int position) {
    auto* state = Slider(m_hWnd);
    // Tics must lie inside the current range. GetTic reads them by index in the container's
    // iteration order.
    if (!state || position < state->minimum || position > state->maximum) {
        return FALSE;
    }
    state->tics.insert(position);
    state->Apply_Range();
    return TRUE;
}

int CSliderCtrl::GetNumTics() const {
    auto* state = Slider(m_hWnd);
    return state ? static_cast<int>(state->tics.size()) : 0;
}

int CSliderCtrl::GetTic(int index) const {
    auto* state = Slider(m_hWnd);
    if (!state || index < 0 || index >= static_cast<int>(state->tics.size())) {
        return -1;
    }
    auto it = state->tics.begin();
    std::advance(it, index);
    return *it;
}

void CSliderCtrl::SetPageSize(int size) {
    if (auto* state = Slider(m_hWnd)) {
        // Sizes below 1 become 1.
        state->slider->setPageStep(std::max(size, 1));
    }
}

void CSliderCtrl::SetLineSize(int size) {
    if (auto* state = Slider(m_hWnd)) {
        state->slider->setSingleStep(std::max(size, 1));
    }
}
