/*
 * Tracks whether the placeholder texture is set up, noting each Init and Shutdown in the resource
 * hook log.
 */
#include "device/missing_texture.h"

#include "device/resource_hook_log.h"

bool MissingTexture::Ready = false;

void MissingTexture::Init() {
    ResourceHookLog::Note("MissingTexture::Init");
    Ready = true;
}

void MissingTexture::Shutdown() {
    ResourceHookLog::Note("MissingTexture::Shutdown");
    Ready = false;
}
