#pragma once
// Trace of the device-resource hooks: every service that builds or drops device objects when the
// render device is created, reset or released notes its name here. With no recorder installed
// nothing is kept; tests install one to check the order of the calls.

namespace ResourceHookLog {

using RecorderType = void (*)(const char* name, void* context);

void Install(RecorderType recorder, void* context);
void Remove();
void Note(const char* name);

} // namespace ResourceHookLog
