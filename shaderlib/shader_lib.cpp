/*
 * Runs each shader class's class-wide initialisation or shutdown through a temporary definition of
 * its class id and keeps two flags for the library's state. Init and Shutdown set or clear both
 * flags; the Shader_Classes pair changes only Classes_Ready.
 */
#include "shaderlib/shader_lib.h"

#include "device/resource_hook_log.h"
#include "shaderlib/definitions/shd_class_ids.h"
#include "shaderlib/definitions/shd_definition.h"
#include "shaderlib/definitions/shd_definition_factory.h"

namespace {

// Class ids 1 to 5 in order: a temporary definition of each runs the class-wide call.
void For_Each_Shader_Class(void (ShdDefinitionClass::*call)()) {
    // An id for which the factory gives no definition is skipped.
    for (uint32_t id = 1; id <= SHD_CLASS_COUNT; ++id) {
        if (ShdDefinitionClass* definition = ShdDefinitionFactoryClass::Create_Definition(id)) {
            (definition->*call)();
            // The definition only carries the call; it is released right after it.
            definition->Release_Ref();
        }
    }
}

} // namespace

bool ShdLibraryClass::Initialized = false;
bool ShdLibraryClass::Classes_Ready = false;

void ShdLibraryClass::Init() {
    ResourceHookLog::Note("ShdLibraryClass::Init");
    For_Each_Shader_Class(&ShdDefinitionClass::Class_Init);
    // Both flags are set only after every class was initialised.
    Initialized = true;
    Classes_Ready = true;
}

void ShdLibraryClass::Shutdown() {
    ResourceHookLog::Note("ShdLibraryClass::Shutdown");
    For_Each_Shader_Class(&ShdDefinitionClass::Class_Shutdown);
    Classes_Ready = false;
    Initialized = false;
}

void ShdLibraryClass::Init_Shader_Classes() {
    ResourceHookLog::Note("ShdLibraryClass::Init_Shader_Classes");
    For_Each_Shader_Class(&ShdDefinitionClass::Class_Init);
    // Initialized is left as it was.
    Classes_Ready = true;
}

void ShdLibraryClass::Shutdown_Shader_Classes() {
    ResourceHookLog::Note("ShdLibraryClass::Shutdown_Shader_Classes");
    For_Each_Shader_Class(&ShdDefinitionClass::Class_Shutdown);
    Classes_Ready = false;
}
