/*
 * Each release entry only notes its own name in the resource hook log.
 */
#include "device/dynamic_buffers.h"

#include "device/resource_hook_log.h"

void Release_Dynamic_Vertex_Buffers() {
    ResourceHookLog::Note("Release_Dynamic_Vertex_Buffers");
}

void Release_Dynamic_Index_Buffers() {
    ResourceHookLog::Note("Release_Dynamic_Index_Buffers");
}
