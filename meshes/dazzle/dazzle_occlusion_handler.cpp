/*
 * Supplies the default visibility query for dazzles and keeps the process-wide handler that
 * Dazzle::Get_Visibility_Handler returns; installing null restores the default.
 */
#include "meshes/dazzle/dazzle_occlusion_handler.h"

#include "engine/scene/scene.h"
#include "meshes/dazzle/dazzle.h"

namespace {

DazzleOcclusionHandlerClass Default_Handler;
DazzleOcclusionHandlerClass* Installed_Handler = &Default_Handler;

} // namespace

float DazzleOcclusionHandlerClass::Get_Visible_Fraction(RenderContextClass& context, Dazzle& dazzle,
                                                        const Float3Class& position) {
    SceneClass* scene = dazzle.Get_Scene();
    // Tries the dazzle's own scene first, then climbs the container chain until some level has a
    // scene.
    for (RenderObjectClass* object = dazzle.Get_Container(); scene == nullptr && object != nullptr;
         object = object->Get_Container()) {
        scene = object->Get_Scene();
    }
    if (scene == nullptr) {
        return 1.0f;
    }
    const float fraction = scene->Compute_Point_Visibility(context, position);
    // The scene is released once its answer is taken.
    scene->Release_Ref();
    return fraction;
}

void Dazzle::Install_Visibility_Handler(DazzleOcclusionHandlerClass* handler) {
    Installed_Handler = handler != nullptr ? handler : &Default_Handler;
}

DazzleOcclusionHandlerClass* Dazzle::Get_Visibility_Handler() {
    return Installed_Handler;
}
