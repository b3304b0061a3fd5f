/*
 * Keeps the filter mode passed at initialisation, logs the call, and returns it on request.
 */
#include "device/texture_filter.h"

#include "device/resource_hook_log.h"

namespace {

int Filter_Mode = 0;

} // namespace

void Init_Texture_Filters(int filter_mode) {
    ResourceHookLog::Note("Init_Texture_Filters");
    Filter_Mode = filter_mode;
}

int Get_Texture_Filter_Mode() {
    return Filter_Mode;
}
