/*
 * Keeps the flag Is_Ready reports: Init sets it and Shutdown clears it, and each call is logged.
 */
#include "meshes/shatter_system.h"

#include "device/resource_hook_log.h"

bool MeshShatterClass::Ready = false;

void MeshShatterClass::Init() {
    ResourceHookLog::Note("MeshShatterClass::Init");
    Ready = true;
}

void MeshShatterClass::Shutdown() {
    ResourceHookLog::Note("MeshShatterClass::Shutdown");
    Ready = false;
}
