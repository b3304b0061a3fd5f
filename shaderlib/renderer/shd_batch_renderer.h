#pragma once
// Draws the frame's shader mesh parts in batches: one class renderer per shader class id (0 to
// 5), made at first use. A part is registered once per mesh (its record), queued every frame it
// is rendered, and drawn at the flush.

#include <cstdint>

class ShdClassRendererClass;
class ShdMeshClass;
class ShdMeshPartClass;
class ShdMeshRecordClass;

class ShdBatchRendererClass {
public:
    static constexpr int CLASS_SLOTS = 6;

    ShdBatchRendererClass() = default;
    // Releases the class renderers; records still holding one keep it alive.
    ~ShdBatchRendererClass();
    ShdBatchRendererClass(const ShdBatchRendererClass&) = delete;
    ShdBatchRendererClass& operator=(const ShdBatchRendererClass&) = delete;

    // A new record (owned by the caller) of the part in its shader's class; null when the part
    // has no shader or the shader's class id has no slot.
    ShdMeshRecordClass* Register_Part(ShdMeshClass* mesh, ShdMeshPartClass* part);
    // Draws every queued record (class ascending, then pass, then queue order) between two
    // resets of the device states, and empties the pass lists.
    void Flush();

    // The class id of the part's shader; CLASS_SLOTS (no slot) without a shader or definition.
    static uint32_t Get_Class_Id(const ShdMeshPartClass& part);

    // No reference added; null while no part of the class was registered.
    ShdClassRendererClass* Peek_Class_Renderer(uint32_t class_id) const {
        return class_id < CLASS_SLOTS ? ClassRenderers[class_id] : nullptr;
    }

private:
    ShdClassRendererClass* ClassRenderers[CLASS_SLOTS] = {};
};
