#pragma once
// Process-wide state of the device core: validation reports, counters, the recorder,
// failure scripts and the test hooks. Guarded by one mutex.

#include "d3d8/d3d8_test_control.h"

#include <initializer_list>
#include <string>

namespace d3d8core {

// Reports a violation and answers D3DERR_INVALIDCALL for the caller to return.
HRESULT Violation(const std::string& message);

// Whether the test instrumentation is on (call counts, recorder, thread check, draw history).
bool Instrumented();

// Counts a call and records it (when recording is on); nothing without instrumentation.
void Note_Call(const char* method, std::initializer_list<uint64_t> args = {});

template <class T> uint64_t Arg(T* pointer) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
}
inline uint64_t Arg(uint64_t value) {
    return value;
}

// Consumes one scripted failure of the kind (or of AnyResource for resource kinds).
bool Take_Failure(FailPoint point, HRESULT* result);

// Budget override: true with the figure when a test set one.
bool Budget_Override(unsigned long long* bytes);
UINT Row_Padding();
bool Poison_New_Resources();

void Object_Created();
void Object_Destroyed();

bool Client_Size(HWND window, UINT* width, UINT* height);
POINT Window_Origin(HWND window);
void Call_Present_Sink(HWND window, const ScreenImage& screen);

// Whether a test turned the pixel path off.
bool Pixels_Off();
// True once until the next Reset_Stand_In: the notice that nothing is drawn is due.
bool Take_No_Pixels_Notice();
// The same for the notice that a device window is no real window.
bool Take_Screen_Notice();

} // namespace d3d8core
