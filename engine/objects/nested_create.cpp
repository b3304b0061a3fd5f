#include "engine/objects/nested_create.h"

#include "engine/base/asset_lookup.h"
#include "win32/runtime/crt.h"

namespace {

// The names being created, outermost first, and the objects made since the outermost began.
const char* Names[NestedCreationScope::MAX_DEPTH];
int Depth = 0;
int Objects = 0;

} // namespace

NestedCreationScope::NestedCreationScope(const char* name) {
    if (name == nullptr || Depth >= MAX_DEPTH || Objects >= MAX_OBJECTS) {
        return;
    }
    for (int i = 0; i < Depth; ++i) {
        if (crt::Stricmp(Names[i], name) == 0) {
            return;
        }
    }
    if (Depth == 0) {
        Objects = 0;
    }
    Names[Depth++] = name;
    IsAllowed = true;
}

NestedCreationScope::~NestedCreationScope() {
    if (IsAllowed) {
        --Depth;
    }
}

RenderObjectClass* NestedCreationScope::Create_Sub_Object(const char* name) {
    AssetLookupClass* assets = AssetLookupClass::Get();
    if (assets == nullptr || name == nullptr) {
        return nullptr;
    }
    // Counted only inside a prototype's creation.
    if (Depth > 0 && Objects++ >= MAX_OBJECTS) {
        return nullptr;
    }
    return assets->Create_Render_Obj(name);
}
