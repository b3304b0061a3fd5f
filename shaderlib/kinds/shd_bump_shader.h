#pragma once
// What the run-time shaders of the two bump kinds share: their textures, colours and ranges,
// the device programs and view-projection product of their level, the constants every level
// sends, the vertex layout by level (36 bytes at level 1, 72 above), and the projected-texture
// level (3) that draws each part once, in pass 0 or, in the render after a projector's
// override ended, in pass 1.

#include "math/matrix/mat44.h"
#include "math/vector/float4.h"
#include "shaderlib/handles/shader_handles.h"
#include "shaderlib/runtime/shd_shader.h"

class ShdBumpDefinitionClass;

// The device programs of one level, passes 0 and 1, and the level's view-projection product
// (valid from its Apply_Pass to the end of the pass).
struct ShdBumpProgramsStruct {
    VertexShaderHandleClass Vertex[2];
    PixelShaderHandleClass Pixel[2];
    Mat44Class View_Projection = Mat44Class::IDENTITY;

    // Pass 0's vertex shader, both pixel shaders, pass 1's vertex shader.
    void Release();
};

// A kind's level (0 until its first class initialisation) and the programs of levels 1 to 3.
struct ShdBumpKindStateStruct {
    int Level = 0;
    ShdBumpProgramsStruct Levels[3];

    ShdBumpProgramsStruct& Programs(int level) { return Levels[level - 1]; }
    // Releases the selected level's programs (none before the first selection).
    void Release_Selected() {
        if (Level >= 1 && Level <= 3) {
            Programs(Level).Release();
        }
    }
};

class ShdBumpShaderClass : public ShdShaderClass {
public:
    // The base texture, and at levels 2 and 3 the bump texture, from the asset manager.
    ShdBumpShaderClass(ShdBumpDefinitionClass* definition, int level,
                       ShdBumpProgramsStruct& programs);
    ~ShdBumpShaderClass() override;

    int Get_Stream_Count() override { return 1; }
    int Get_Vertex_Size(int stream) override;
    // The library-wide flag of the last vertex shader made.
    bool Uses_Hardware_Vertex_Processing() override;
    int Get_Texture_Count() override { return Level == 1 ? 1 : 2; }
    // Index 0 the base texture, any other the bump texture (the base texture at level 1).
    TextureClass* Peek_Texture(int index) override;
    void Write_Vertices(int stream, void* destination, const ShdVertexSourceStruct& source,
                        int vertex_count) override;

    int Get_Level() const { return Level; }
    const Float4Class& Get_Ranges() const { return Ranges; }

protected:
    // Levels 1 and 2: software vertex processing unless hardware shaders were made (on a
    // mixed-processing device), texture coordinates 0 on stages 0 and 1, the pass's vertex
    // shader.
    void Begin_Fixed_Apply(int pass);
    // c0, then the level's view-projection product.
    void Finish_Apply();
    // c0 = (0, 1, 0.5, 2).
    static void Set_Numbers_Constant();
    // c28: the camera's position.
    static void Set_Camera_Constant(RenderContextClass& context);
    // Bump texture on stage 0, base texture on stage 1.
    void Set_Bump_Textures();
    // c1-c4 (object to clip), c12-c15 (object to world), the light registers with this
    // shader's colours and, above level 1, c27 (the ranges).
    void Set_Mesh_Constants(RenderContextClass& context);
    // The bump stages of the light-vector passes: the bump dot product in the alpha, the base
    // texture lit by the vertex in the colour; pass 0 replaces, pass 1 adds.
    static void Light_Vector_Stages(int pass);

    ShdBumpProgramsStruct& Programs;
    TextureClass* Texture = nullptr;
    TextureClass* BumpTexture = nullptr;

private:
    int Level;
    bool WithSpecular;
    Float4Class Ambient;
    Float4Class Diffuse;
    Float4Class Specular;
    // (light scale, light bias, half scale, half bias).
    Float4Class Ranges;
};

// Level 3: pass 0 the bump pixel shader, pass 1 the projected texture.
class ShdBumpProjectedShaderClass : public ShdBumpShaderClass {
public:
    ShdBumpProjectedShaderClass(ShdBumpDefinitionClass* definition,
                                ShdBumpProgramsStruct& programs);

    int Get_Pass_Count() override { return 2; }
    // Pass 0 only while the mesh's projector override has not just ended, else pass 1 only,
    // with the texture projection made anew when a depth render target is current.
    bool Check_Pass(RenderObjectClass* mesh, RenderContextClass& context, int pass) override;
    // Programs and constants only: the pass relies on the states every pass starts from.
    void Apply_Pass(int pass, RenderContextClass& context) override;
    void Setup_Mesh(int pass, RenderContextClass& context) override;

    // Identity until first made.
    const Mat44Class& Get_Texture_Projection() const { return TextureProjection; }

    // (S x projector) x (object x view), S mapping the projector's clip space onto the depth
    // target's texels (width, height) and its depth range (the largest value of depth_bits;
    // all 32 bits for 0 or 32).
    static Mat44Class Make_Texture_Projection(const Mat44Class& projector, int width, int height,
                                              int depth_bits, const Mat34Class& object_to_world,
                                              const Mat34Class& view);

private:
    Mat44Class TextureProjection = Mat44Class::IDENTITY;
};
