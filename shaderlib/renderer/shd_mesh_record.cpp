/*
 * Builds, once per record, the vertex and index buffers of a part in the shader's formats, then
 * draws them pass by pass. Queue stores the context and a copy of its light set and places the
 * record in its class renderer's pass lists; the class renderer calls Begin_Pass for the first
 * record of a pass and Render_Pass for each. A record with no index buffer stays queued but draws
 * nothing.
 */
#include "shaderlib/renderer/shd_mesh_record.h"

#include "device/buffers/index_buffers.h"
#include "device/buffers/vertex_buffers.h"
#include "device/state/light_values.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/scene/render_context.h"
#include "math/matrix/mat44.h"
#include "shaderlib/mesh/shd_mesh.h"
#include "shaderlib/mesh/shd_mesh_part.h"
#include "shaderlib/renderer/shd_class_renderer.h"
#include "shaderlib/runtime/shd_shader.h"
#include "win32/debug/debug.h"

#include <algorithm>
#include <cstdio>

namespace {

// The device layer binds two vertex streams.
constexpr int MAX_STREAMS = 2;

} // namespace

ShdMeshRecordClass::ShdMeshRecordClass(ShdClassRendererClass* renderer, ShdMeshClass* mesh,
                                       ShdMeshPartClass* part)
    : Renderer(renderer), Mesh(mesh), Part(part) {
    // Renderer and part must be non-null: both are dereferenced here and in the destructor.
    Renderer->Add_Ref();
    Part->Add_Ref();
    // The buffers are built once here and kept for the record's whole life.
    Build_Buffers();
}

ShdMeshRecordClass::~ShdMeshRecordClass() {
    for (DeviceVertexBufferClass* buffer : VertexBuffers) {
        buffer->Release_Ref();
    }
    // IndexBuffer stays null when Build_Buffers returned early.
    if (IndexBuffer != nullptr) {
        IndexBuffer->Release_Ref();
    }
    Part->Release_Ref();
    Renderer->Release_Ref();
}

ShdShaderClass* ShdMeshRecordClass::Peek_Shader() const {
    return Part->Peek_Shader();
}

void ShdMeshRecordClass::Build_Buffers() {
    ShdShaderClass* shader = Peek_Shader();
    const int32_t polygons = Part->Get_Query_Polygon_Count();
    const int32_t vertices = Part->Get_Vertex_Count();
    // Counts past what 16-bit buffers hold get no buffers (loaded parts never have them).
    if (shader == nullptr || polygons <= 0 || polygons > ShdMeshPartClass::MAX_POLYGONS ||
        vertices > ShdMeshPartClass::MAX_VERTICES) {
        return;
    }
    const ShdVertexSourceStruct source = Part->Get_Vertex_Source();
    // A shader without hardware vertex processing gets software-processing buffers.
    const unsigned flags = shader->Uses_Hardware_Vertex_Processing() ? 0 : BUFFER_USAGE_SOFTWARE;
    const int streams = shader->Get_Stream_Count();
    // Cutting the streams would draw the part from vertices the shader does not expect.
    if (streams > MAX_STREAMS) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Shader mesh %s: its shader needs %d vertex streams, the device binds %d; "
                      "the part is not drawn\n",
                      Mesh->Get_Name() != nullptr ? Mesh->Get_Name() : "", streams, MAX_STREAMS);
        OutputDebugStringA(text);
        return;
    }
    for (int stream = 0; stream < streams; ++stream) {
        const int size = shader->Get_Vertex_Size(stream);
        if (size <= 0) {
            // The streams stop at the first one with no size, e.g. two streams reported but stream
            // 1 of size 0 give one buffer.
            break;
        }
        auto* buffer = new DeviceVertexBufferClass(0, uint16_t(vertices), flags, unsigned(size));
        {
            VertexBufferWriteLockClass lock(buffer);
            // A failed lock keeps the buffer, unfilled.
            if (lock.Get_Vertex_Array() != nullptr) {
                shader->Write_Vertices(stream, lock.Get_Vertex_Array(), source, vertices);
            }
        }
        VertexBuffers.push_back(buffer);
    }
    // Without any vertex stream no index buffer is made.
    if (VertexBuffers.empty()) {
        return;
    }
    // Three 16-bit indices a triangle, e.g. 100 triangles give 300; the MAX_POLYGONS check above
    // keeps the count fitting.
    IndexBuffer = new DeviceIndexBufferClass(uint16_t(polygons * 3), flags);
    IndexBufferWriteLockClass lock(IndexBuffer);
    if (uint16_t* indices = lock.Get_Index_Array()) {
        const TriIndexStruct* triangles = Part->Get_Polygons();
        for (int32_t i = 0; i < polygons; ++i) {
            std::copy(triangles[i].I, triangles[i].I + 3, indices + 3 * i);
        }
    }
}

void ShdMeshRecordClass::Queue(RenderContextClass& context) {
    Context = &context;
    if (const ShdLightSetClass* lights = ShdLightSetClass::Of(context)) {
        // Without a light set in the context, the copy from the previous queueing is kept.
        LightSet = *lights;
    }
    // Passes past MAX_PASSES are not drawn: a six-pass shader is queued in passes 0 to 3 only.
    const int passes = std::min(Peek_Shader()->Get_Pass_Count(), ShdClassRendererClass::MAX_PASSES);
    for (int pass = 0; pass < passes; ++pass) {
        Renderer->Queue_Record(this, pass);
    }
}

void ShdMeshRecordClass::Begin_Pass(int pass) {
    DX8Wrapper::Reset_All_Device_States();
    // The dropped textures and material reach the device now, not over the pass's own state
    // at its first draw.
    DX8Wrapper::Apply_Pending_State();
    // Without a queued context the reset state stands and the shader's pass state is not applied.
    if (Context != nullptr) {
        Peek_Shader()->Apply_Pass(pass, *Context);
    }
}

void ShdMeshRecordClass::Render_Pass(int pass) {
    ShdShaderClass* shader = Peek_Shader();
    if (Context == nullptr || IndexBuffer == nullptr || !shader->Check_Pass(Mesh, *Context, pass)) {
        return;
    }
    // Each buffer is bound to the stream of its index, matching the order Build_Buffers wrote
    // them.
    for (size_t stream = 0; stream < VertexBuffers.size(); ++stream) {
        DX8Wrapper::Set_Vertex_Buffer(VertexBuffers[stream], int(stream));
    }
    DX8Wrapper::Set_Index_Buffer(IndexBuffer, 0);
    DX8Wrapper::Set_Transform(D3DTS_WORLD, Mat44Class(Mesh->Get_Transform()));
    // The device layer is told the lights without sending them: the shader sets its own up.
    LightEnvironmentStruct environment;
    LightSet.Get_Light_Environment(environment);
    DX8Wrapper::Set_Lighting(&environment, false);
    // The shader reads this record's lights through the context while it sets the mesh up.
    RenderLightSetClass* outer = Context->Light_Set;
    Context->Light_Set = &LightSet;
    shader->Setup_Mesh(pass, *Context);
    DX8Wrapper::Draw_Triangles(0, Part->Get_Query_Polygon_Count(), 0, Part->Get_Vertex_Count());
    // The context's own light set is restored after the draw, so later users of the context see it
    // again.
    Context->Light_Set = outer;
}
