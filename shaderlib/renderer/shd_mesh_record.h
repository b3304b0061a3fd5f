#pragma once
// One shader mesh part as the batch renderer draws it: the part's vertex streams written once by
// its shader, its index buffer, and the light set and render context of the last queueing. A
// record sits in one pass list of its class renderer per pass of its shader and leaves them all
// when destroyed. The mesh owns its records; a record does not hold a reference on its mesh, so
// a mesh that has been drawn is still freed when its users release it.

#include "foundation/containers/multi_list.h"
#include "shaderlib/lights/shd_light_set.h"

#include <vector>

class DeviceIndexBufferClass;
class DeviceVertexBufferClass;
class RenderContextClass;
class ShdClassRendererClass;
class ShdMeshClass;
class ShdMeshPartClass;
class ShdShaderClass;

class ShdMeshRecordClass : public ListMemberClass {
public:
    // Holds references on the class renderer and the part and builds the part's buffers in the
    // formats its shader asks for.
    ShdMeshRecordClass(ShdClassRendererClass* renderer, ShdMeshClass* mesh, ShdMeshPartClass* part);
    ~ShdMeshRecordClass() override;
    ShdMeshRecordClass(const ShdMeshRecordClass&) = delete;
    ShdMeshRecordClass& operator=(const ShdMeshRecordClass&) = delete;

    // Remembers the context (and copies its light set when it has one) and joins pass lists 0
    // to n-1 of the class renderer, n being the shader's pass count (at most four). Queued twice
    // before a flush, it is drawn once, with the later context.
    void Queue(RenderContextClass& context);
    // The pass's shared state, for the first record of a pass.
    void Begin_Pass(int pass);
    // Binds the buffers, the mesh's world matrix and the light set, and draws the part.
    void Render_Pass(int pass);

    ShdShaderClass* Peek_Shader() const;
    ShdMeshPartClass* Peek_Part() const { return Part; }
    ShdMeshClass* Peek_Mesh() const { return Mesh; }
    ShdClassRendererClass* Peek_Class_Renderer() const { return Renderer; }
    const ShdLightSetClass& Get_Light_Set() const { return LightSet; }
    int Get_Stream_Count() const { return static_cast<int>(VertexBuffers.size()); }
    DeviceVertexBufferClass* Peek_Vertex_Buffer(int stream) const {
        return VertexBuffers[size_t(stream)];
    }
    DeviceIndexBufferClass* Peek_Index_Buffer() const { return IndexBuffer; }

private:
    void Build_Buffers();

    ShdClassRendererClass* Renderer;
    ShdMeshClass* Mesh;
    ShdMeshPartClass* Part;
    std::vector<DeviceVertexBufferClass*> VertexBuffers;
    DeviceIndexBufferClass* IndexBuffer = nullptr;
    ShdLightSetClass LightSet;
    RenderContextClass* Context = nullptr;
};
