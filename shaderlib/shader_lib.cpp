#include "shaderlib/shader_lib.h"

#include "device/resource_hook_log.h"

bool ShdLibraryClass::Initialized = false;
bool ShdLibraryClass::Classes_Ready = false;

void ShdLibraryClass::Init() {
    ResourceHookLog::Note("ShdLibraryClass::Init");
    Initialized = true;
    Classes_Ready = true;
}

void ShdLibraryClass::Shutdown() {
    ResourceHookLog::Note("ShdLibraryClass::Shutdown");
    Classes_Ready = false;
    Initialized = false;
}

void ShdLibraryClass::Init_Shader_Classes() {
    ResourceHookLog::Note("ShdLibraryClass::Init_Shader_Classes");
    Classes_Ready = true;
}

void ShdLibraryClass::Shutdown_Shader_Classes() {
    ResourceHookLog::Note("ShdLibraryClass::Shutdown_Shader_Classes");
    Classes_Ready = false;
}
