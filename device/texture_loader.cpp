/*
 * Tracks whether the texture loader runs: Init sets the flag, Deinit clears it, each logging the
 * call.
 */
#include "device/texture_loader.h"

#include "device/resource_hook_log.h"

bool TextureLoader::Running = false;

void TextureLoader::Init() {
    ResourceHookLog::Note("TextureLoader::Init");
    Running = true;
}

void TextureLoader::Deinit() {
    ResourceHookLog::Note("TextureLoader::Deinit");
    Running = false;
}
