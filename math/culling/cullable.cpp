/*
 * Holds an object's cull box and its culling-system link; a new object is unlinked, with a box
 * centred at the origin and half sizes of 1.
 */
#include "math/culling/cullable.h"

#include "foundation/profiler/profiler.h"
#include "math/culling/culler.h"
#include "math/culling/culler_links.h"

Cullable::Cullable()
    : CullLink(nullptr), CullBox(Float3Class(0, 0, 0), Float3Class(1, 1, 1)),
      NextCollected(nullptr) {}

void Cullable::Set_Cull_Box(const CenterBoxClass& box, bool just_loaded) {
    CullBox = box;
    ProfileScopeClass profile("Cullable::Set_Cull_Box");
    // A link whose Culler was cleared for removal also skips the re-filing.
    if (just_loaded || CullLink == nullptr || CullLink->Culler == nullptr) {
        return;
    }
    CullLink->Culler->Object_Moved(this);
}

CullerClass* Cullable::Get_Culler() const {
    return CullLink != nullptr ? CullLink->Culler : nullptr;
}

void Cullable::Set_Culler(CullerClass* culler) {
    if (CullLink != nullptr) {
        CullLink->Culler = culler;
    }
}
