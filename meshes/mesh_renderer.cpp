/*
 * Tracks, in two statics, whether the skinned list is ready and how often the renderer was
 * invalidated; each call logs its name first. Init and Invalidate set the flag and Shutdown clears
 * it, while Invalidate and Shutdown both add to the count.
 */
#include "meshes/mesh_renderer.h"

#include "device/resource_hook_log.h"

bool DX8MeshRenderer::Skinned_List_Ready = false;
int DX8MeshRenderer::Invalidation_Count = 0;

void DX8MeshRenderer::Init() {
    ResourceHookLog::Note("DX8MeshRenderer::Init");
    Skinned_List_Ready = true;
}

void DX8MeshRenderer::Invalidate() {
    ResourceHookLog::Note("DX8MeshRenderer::Invalidate");
    ++Invalidation_Count;
    // The skinned list is recreated empty.
    Skinned_List_Ready = true;
}

void DX8MeshRenderer::Shutdown() {
    ResourceHookLog::Note("DX8MeshRenderer::Shutdown");
    ++Invalidation_Count;
    Skinned_List_Ready = false;
}

bool DX8MeshRenderer::Has_Skinned_List() {
    return Skinned_List_Ready;
}

int DX8MeshRenderer::Get_Invalidation_Count() {
    return Invalidation_Count;
}
