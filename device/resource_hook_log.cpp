/*
 * One recorder and its context are kept in file-level state. Note forwards each name to the
 * recorder only while one is installed.
 */
#include "device/resource_hook_log.h"

namespace {

ResourceHookLog::RecorderType Recorder = nullptr;
void* Recorder_Context = nullptr;

} // namespace

namespace ResourceHookLog {

void Install(RecorderType recorder, void* context) {
    Recorder = recorder;
    Recorder_Context = context;
}

void Remove() {
    Recorder = nullptr;
    Recorder_Context = nullptr;
}

void Note(const char* name) {
    if (Recorder != nullptr) {
        Recorder(name, Recorder_Context);
    }
}

} // namespace ResourceHookLog
