/*
 * Implements the render context's two bounded stacks: material passes, each referenced while on
 * the stack, and override flag words above a fixed base entry. A push past capacity only raises an
 * overflow count. Pops consume that count first, so each pop undoes the push it matches.
 */
#include "engine/scene/render_context.h"

#include "foundation/refcount/ref_counted.h"

RenderContextClass::RenderContextClass(CameraObjClass& camera) : Camera(camera) {}

RenderContextClass::RenderContextClass(CameraObjClass& camera, int visibility_mode)
    : Camera(camera), Visibility_Mode(visibility_mode), VisibilityPass(true) {}

RenderContextClass::~RenderContextClass() {
    // Releases any passes the caller left on the stack.
    while (MaterialPassCount > 0) {
        MaterialPasses[--MaterialPassCount]->Release_Ref();
    }
}

void RenderContextClass::Push_Material_Pass(RefCountedClass* pass) {
    if (MaterialPassCount < MAX_MATERIAL_PASSES) {
        pass->Add_Ref();
        MaterialPasses[MaterialPassCount++] = pass;
    } else {
        ++MaterialPassOverflow;
    }
}

void RenderContextClass::Pop_Material_Pass() {
    if (MaterialPassOverflow > 0) {
        --MaterialPassOverflow;
    } else if (MaterialPassCount > 0) {
        RefCountedClass* pass = MaterialPasses[--MaterialPassCount];
        MaterialPasses[MaterialPassCount] = nullptr;
        pass->Release_Ref();
    }
}

RefCountedClass* RenderContextClass::Get_Material_Pass(int index) const {
    return index >= 0 && index < MaterialPassCount ? MaterialPasses[index] : nullptr;
}

void RenderContextClass::Push_Override_Flags(uint32_t flags) {
    // Index 0 is the base entry, so pushes fill indices 1 to 31 and the 32nd push overflows.
    if (OverrideIndex + 1 < MAX_OVERRIDE_FLAGS) {
        OverrideFlags[++OverrideIndex] = flags;
    } else {
        ++OverrideOverflow;
    }
}

void RenderContextClass::Pop_Override_Flags() {
    if (OverrideOverflow > 0) {
        --OverrideOverflow;
    } else if (OverrideIndex > 0) {
        --OverrideIndex;
    }
}
