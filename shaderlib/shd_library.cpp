/*
 * Ties the shader library to the device's life: Init links the five shader kinds, makes a new
 * batch renderer and initialises the classes of ids 1 to SHD_CLASS_COUNT; Shutdown reverses that.
 * The Shader_Classes pair only shuts down or rebuilds the classes and leaves the batch renderer
 * and Initialized alone, and Flush draws through the batch renderer whenever one exists.
 */
#include "shaderlib/shd_library.h"

#include "device/resource_hook_log.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/definitions/shd_definition.h"
#include "shaderlib/definitions/shd_definition_factory.h"
#include "shaderlib/kinds/shd_bump_diffuse.h"
#include "shaderlib/kinds/shd_bump_specular.h"
#include "shaderlib/kinds/shd_cube_map.h"
#include "shaderlib/kinds/shd_gloss_mask.h"
#include "shaderlib/kinds/shd_simple.h"
#include "shaderlib/loader/shd_mesh_asset_loader.h"
#include "shaderlib/renderer/shd_batch_renderer.h"

namespace {

// Class ids 1 to 5 in order: a temporary definition of each runs the class-wide call.
void For_Each_Shader_Class(void (ShdDefinitionClass::*call)()) {
    // An id for which the factory gives no definition is skipped; the temporary definition is
    // released after its call.
    for (uint32_t id = 1; id <= SHD_CLASS_COUNT; ++id) {
        if (ShdDefinitionClass* definition = ShdDefinitionFactoryClass::Create_Definition(id)) {
            (definition->*call)();
            definition->Release_Ref();
        }
    }
}

} // namespace

bool ShdLibraryClass::Initialized = false;
bool ShdLibraryClass::Classes_Ready = false;

void ShdLibraryClass::Init() {
    ResourceHookLog::Note("ShdLibraryClass::Init");
    // The kinds are linked before any definition is made through the factory.
    Shd_Simple_Link();
    Shd_Gloss_Mask_Link();
    Shd_Bump_Specular_Link();
    Shd_Bump_Diffuse_Link();
    Shd_Cube_Map_Link();
    // A batch renderer left by an earlier Init is deleted before the new one takes its place;
    // deleting null does nothing.
    delete BatchRenderer;
    BatchRenderer = new ShdBatchRendererClass();
    // The classes are initialised after the batch renderer exists.
    For_Each_Shader_Class(&ShdDefinitionClass::Class_Init);
    Initialized = true;
    Classes_Ready = true;
}

void ShdLibraryClass::Shutdown() {
    ResourceHookLog::Note("ShdLibraryClass::Shutdown");
    // Classes are shut down before the batch renderer goes; class renderers still referenced by
    // records survive its deletion.
    For_Each_Shader_Class(&ShdDefinitionClass::Class_Shutdown);
    delete BatchRenderer;
    // Nulled so that Flush and Peek_Batch_Renderer see no renderer until the next Init.
    BatchRenderer = nullptr;
    Classes_Ready = false;
    Initialized = false;
}

void ShdLibraryClass::Flush() {
    // Without a batch renderer there is nothing to draw.
    if (BatchRenderer != nullptr) {
        BatchRenderer->Flush();
    }
}

void ShdLibraryClass::Register_Loader() {
    ShdMeshAssetLoaderClass::Register_Loader();
}

void ShdLibraryClass::Init_Shader_Classes() {
    ResourceHookLog::Note("ShdLibraryClass::Init_Shader_Classes");
    For_Each_Shader_Class(&ShdDefinitionClass::Class_Init);
    // The batch renderer and Initialized are untouched.
    Classes_Ready = true;
}

void ShdLibraryClass::Shutdown_Shader_Classes() {
    ResourceHookLog::Note("ShdLibraryClass::Shutdown_Shader_Classes");
    For_Each_Shader_Class(&ShdDefinitionClass::Class_Shutdown);
    Classes_Ready = false;
}
