/*
 * Routes shader mesh parts to one class renderer per slot of ClassRenderers, made the first time a
 * part of that class id is registered, and draws all slots in ascending id order at the flush.
 * Each slot holds one reference, released by the destructor; records hold their own references on
 * their class renderer.
 */
#include "shaderlib/renderer/shd_batch_renderer.h"

#include "device/wrapper/dx8_wrapper.h"
#include "shaderlib/definitions/shd_definition.h"
#include "shaderlib/mesh/shd_mesh_part.h"
#include "shaderlib/renderer/shd_class_renderer.h"
#include "shaderlib/runtime/shd_shader.h"

ShdBatchRendererClass::~ShdBatchRendererClass() {
    // Releases each slot's reference; a class renderer still referenced by a record outlives this
    // object.
    for (ShdClassRendererClass*& renderer : ClassRenderers) {
        if (renderer != nullptr) {
            renderer->Release_Ref();
            renderer = nullptr;
        }
    }
}

uint32_t ShdBatchRendererClass::Get_Class_Id(const ShdMeshPartClass& part) {
    const ShdShaderClass* shader = part.Peek_Shader();
    const ShdDefinitionClass* definition = shader != nullptr ? shader->Get_Definition() : nullptr;
    // An id past the slots maps to CLASS_SLOTS like a missing definition, e.g. id 7 gives 6, which
    // Register_Part turns into null.
    if (definition == nullptr || definition->Get_Class_ID() >= uint32_t(CLASS_SLOTS)) {
        return CLASS_SLOTS;
    }
    return definition->Get_Class_ID();
}

ShdMeshRecordClass* ShdBatchRendererClass::Register_Part(ShdMeshClass* mesh,
                                                         ShdMeshPartClass* part) {
    if (mesh == nullptr || part == nullptr) {
        return nullptr;
    }
    const uint32_t class_id = Get_Class_Id(*part);
    if (class_id >= uint32_t(CLASS_SLOTS)) {
        return nullptr;
    }
    // The class renderer is made at the first registration of its class, so unused classes never
    // get one.
    if (ClassRenderers[class_id] == nullptr) {
        ClassRenderers[class_id] = new ShdClassRendererClass();
    }
    return ClassRenderers[class_id]->Create_Record(mesh, part);
}

void ShdBatchRendererClass::Flush() {
    // The device states are reset and applied before the first record's Begin_Pass, so no state
    // left by earlier drawing reaches the batches.
    DX8Wrapper::Invalidate_State_Caches();
    DX8Wrapper::Reset_All_Device_States();
    DX8Wrapper::Apply_Pending_State();
    for (ShdClassRendererClass* renderer : ClassRenderers) {
        if (renderer != nullptr) {
            renderer->Render();
        }
    }
    // The second reset leaves a known state for whatever draws after the batches.
    DX8Wrapper::Invalidate_State_Caches();
    DX8Wrapper::Reset_All_Device_States();
}
