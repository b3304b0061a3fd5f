/*
 * Holds the one hook table in a function-local static, so it is all null until Set installs a
 * copy.
 */
#include "engine/base/engine_hooks.h"

namespace {

EngineHooksStruct& Installed() {
    static EngineHooksStruct hooks;
    return hooks;
}

} // namespace

namespace EngineHooks {

const EngineHooksStruct& Get() {
    return Installed();
}

void Set(const EngineHooksStruct& hooks) {
    Installed() = hooks;
}

} // namespace EngineHooks
