/*
 * Each entry point only notes its call in the resource hook log; nothing is released or recreated
 * here, and the idle time is ignored.
 */
#include "device/texture_recreate_list.h"

#include "device/resource_hook_log.h"

void TextureRecreateList::Release_Textures() {
    ResourceHookLog::Note("TextureRecreateList::Release_Textures");
}

void TextureRecreateList::Recreate_Textures() {
    ResourceHookLog::Note("TextureRecreateList::Recreate_Textures");
}

void Release_Idle_Textures(unsigned int /*idle_milliseconds*/) {
    ResourceHookLog::Note("Release_Idle_Textures");
}
