#include "device/page_host_client.h"

#include "device/resource_hook_log.h"

// Both scene hooks only record their names in the resource hook log.
void PageHostClient::On_Begin_Scene() {
    ResourceHookLog::Note("PageHostClient::On_Begin_Scene");
}

void PageHostClient::On_End_Scene(int /*flags*/) {
    ResourceHookLog::Note("PageHostClient::On_End_Scene");
}
