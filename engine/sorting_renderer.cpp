/*
 * Records each Deinit call in the resource hook log and counts it.
 */
#include "engine/sorting_renderer.h"

#include "device/resource_hook_log.h"

int SortingRenderer::Deinit_Count = 0;

void SortingRenderer::Deinit() {
    ResourceHookLog::Note("SortingRenderer::Deinit");
    ++Deinit_Count;
}
