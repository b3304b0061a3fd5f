// Shader meshes drawn through a whole engine frame on the stand-in's pixel path: the scene
// renders them, the frame's flush draws them with their shader, each where its transform puts
// it.

#include "../engine/scene_fixture.h"
#include "shd_mesh_fixture.h"

#include "device/wrapper/dx8_wrapper.h"

namespace {

using namespace scenetest;

// Unlit vertices of one colour: position and diffuse colour.
class FlatColorShaderClass : public ShdShaderClass {
public:
    static constexpr DWORD FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    struct Vertex {
        float x, y, z;
        uint32_t color;
    };

    explicit FlatColorShaderClass(uint32_t argb) : ShdShaderClass(New_Definition()), Color(argb) {
        Get_Definition()->Release_Ref();
    }

    int Get_Pass_Count() override { return 1; }
    void Apply_Pass(int /*pass*/, RenderContextClass& /*context*/) override {
        ShaderBitsClass shader;
        shader.Set_Texturing(0);
        shader.Set_Primary_Gradient(ShaderBitsClass::GRADIENT_MODULATE);
        shader.Set_Cull_Mode(0);
        DX8Wrapper::Set_Shader(shader);
        DX8Wrapper::Set_Texture(0, nullptr);
        DX8Wrapper::Set_Material(nullptr);
    }
    void Setup_Mesh(int /*pass*/, RenderContextClass& /*context*/) override {
        DX8Wrapper::Set_Vertex_Shader(FVF);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_LIGHTING, FALSE);
    }
    int Get_Stream_Count() override { return 1; }
    int Get_Vertex_Size(int /*stream*/) override { return int(sizeof(Vertex)); }
    void Write_Vertices(int /*stream*/, void* destination, const ShdVertexSourceStruct& source,
                        int vertex_count) override {
        auto* out = static_cast<Vertex*>(destination);
        for (int i = 0; i < vertex_count; ++i) {
            const Float3Class& p = source.Positions[i];
            out[i] = Vertex{p.x, p.y, p.z, Color};
        }
    }

private:
    static ShdDefinitionClass* New_Definition() { return new ShdDefinitionClass(1); }

    uint32_t Color;
};

class ShdMeshPixels : public SceneTest {
protected:
    // A quad mesh of half size 1 drawn in the colour, added to the scene at x.
    ShdMeshClass* Quad_At(float x, uint32_t argb) {
        shdtest::MeshDesc desc;
        desc.Parts = {shdtest::Quad_Part(1.0f)};
        ShdMeshClass* mesh = shdtest::Load_Mesh(shdtest::Write_Mesh(desc));
        auto* shader = new FlatColorShaderClass(argb);
        shdtest::Set_Shader(*mesh, shader);
        shader->Release_Ref();
        return Add(mesh, At(x, 0.0f, 0.0f));
    }
    uint32_t Pixel_At(float x) const {
        int px = 0;
        int py = 0;
        Pixel_Of(Float3Class(x, 0.0f, 0.0f), px, py);
        return Pixel(px, py);
    }
};

TEST_F(ShdMeshPixels, EachShaderMeshDrawsInItsColourWhereItsTransformPutsIt) {
    Start(true);
    Quad_At(-3.0f, 0xFFFF0000);
    Quad_At(3.0f, 0xFF00FF00);
    ShdMeshClass* hidden = Quad_At(0.0f, 0xFF0000FF);
    hidden->Set_Hidden(true);
    Frame();
    EXPECT_EQ(Pixel_At(-3.0f), 0xFF0000u);
    EXPECT_EQ(Pixel_At(3.0f), 0x00FF00u);
    EXPECT_EQ(Pixel_At(0.0f), 0x000000u);
    EXPECT_EQ(Pixel_At(-1.5f), 0x000000u);

    // Shown again, it joins the next frame's batch; the others draw from the same buffers.
    hidden->Set_Hidden(false);
    Frame();
    EXPECT_EQ(Pixel_At(0.0f), 0x0000FFu);
    EXPECT_EQ(Pixel_At(-3.0f), 0xFF0000u);
}

} // namespace
