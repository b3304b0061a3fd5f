#pragma once
// The run-time shader the batch renderer drives: made by a definition (holding a reference to
// it), it answers its pass count, applies per-pass and per-mesh device state and writes the
// vertices of a part's vertex streams.

#include "foundation/refcount/ref_counted.h"
#include "shaderlib/runtime/shd_vertex_source.h"

class RenderContextClass;
class RenderObjectClass;
class TextureClass;
class ShdDefinitionClass;

class ShdShaderClass : public RefCountedClass {
public:
    explicit ShdShaderClass(ShdDefinitionClass* definition);
    ~ShdShaderClass() override;
    ShdShaderClass(const ShdShaderClass&) = delete;
    ShdShaderClass& operator=(const ShdShaderClass&) = delete;

    // No reference added.
    ShdDefinitionClass* Get_Definition() const { return Definition; }

    virtual int Get_Pass_Count() { return 0; }
    // Whether the mesh draws in this pass (the shader may update per-mesh data first).
    virtual bool Check_Pass(RenderObjectClass* mesh, RenderContextClass& context, int pass);
    // State shared by every mesh of the pass, once per pass.
    virtual void Apply_Pass(int pass, RenderContextClass& context);
    // Per-mesh state before each draw.
    virtual void Setup_Mesh(int pass, RenderContextClass& context);
    virtual int Get_Stream_Count() { return 0; }
    virtual int Get_Vertex_Size(int stream);
    // False makes the part's buffers software-processing buffers.
    virtual bool Uses_Hardware_Vertex_Processing() { return false; }
    virtual int Get_Texture_Count() { return 0; }
    // No reference added.
    virtual TextureClass* Peek_Texture(int index);
    virtual void Write_Vertices(int stream, void* destination, const ShdVertexSourceStruct& source,
                                int vertex_count);

private:
    ShdDefinitionClass* Definition;
};
