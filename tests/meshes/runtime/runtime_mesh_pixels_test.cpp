// Run-time meshes drawn on the stand-in's software card: vertex colours and per-polygon textures
// land where the vertices say, polygons that share their state draw in one run, and a mesh
// outside the view or without polygons draws nothing. Clip space is world space here (view and
// projection identity); the camera looks along +Z so that it sees the quads at depth 0.5.

#include "../mesh_pixel_fixture.h"

#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "engine/scene/sorting_renderer.h"
#include "meshes/runtime/runtime_mesh.h"
#include "meshes/runtime/runtime_mesh_model.h"

using namespace meshpixels;

namespace {

constexpr D3DCOLOR RED = 0xFF0000u;
constexpr D3DCOLOR GREEN = 0x00FF00u;
constexpr D3DCOLOR BLUE = 0x0000FFu;

ShaderBitsClass Opaque_Word(bool textured) {
    ShaderBitsClass word(ShaderBitsClass::DEFAULT_BITS);
    word.Set_Texturing(textured ? 1 : 0);
    word.Set_Primary_Gradient(ShaderBitsClass::GRADIENT_MODULATE);
    word.Set_Cull_Mode(0);
    word.Set_Src_Blend_Func(ShaderBitsClass::SRC_ONE);
    word.Set_Dst_Blend_Func(ShaderBitsClass::DST_ZERO);
    return word;
}

class RuntimeMeshPixels : public MeshPixelTest {
protected:
    void SetUp() override {
        MeshPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        camera_ = new CameraObjClass;
        camera_->Set_Transform(Mat34Class::ROTATE_Y180);
        camera_->Set_Clip_Planes(0.01f, 100.0f);
        camera_->Set_View_Plane(1.5f);
    }

    void TearDown() override {
        for (TextureClass* texture : textures_) {
            texture->Release_Ref();
        }
        if (camera_ != nullptr) {
            camera_->Release_Ref();
        }
        MeshPixelTest::TearDown();
    }

    // A point-sampled 1 x 1 texture of one colour.
    TextureClass* Solid_Texture(D3DCOLOR colour) {
        IDirect3DTexture8* d3d = nullptr;
        EXPECT_EQ(DX8Wrapper::Peek_D3D_Device()->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8,
                                                               D3DPOOL_MANAGED, &d3d),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        d3d->LockRect(0, &locked, nullptr, 0);
        *static_cast<D3DCOLOR*>(locked.pBits) = 0xFF000000u | colour;
        d3d->UnlockRect(0);
        auto* texture = new TextureClass(d3d);
        d3d->Release();
        texture->Set_Min_Filter(TextureClass::FILTER_POINT);
        texture->Set_Mag_Filter(TextureClass::FILTER_POINT);
        textures_.push_back(texture);
        return texture;
    }

    // A quad from x0 to x1 across the whole height at depth 0.5, as a strip of two polygons,
    // in the colour given (colour array 0).
    static void Add_Quad(RuntimeMeshClass& mesh, float x0, float x1, const Float4Class& colour) {
        mesh.End_Strip();
        const float corners[4][2] = {{x0, 1}, {x0, -1}, {x1, 1}, {x1, -1}};
        for (const auto& c : corners) {
            mesh.Set_Vertex_Color(mesh.Get_Vertex_Count(), colour, 0);
            mesh.Set_Location(c[0], c[1], 0.5f);
            mesh.Add_Vertex();
        }
    }

    void Frame(RuntimeMeshClass& mesh) {
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::Clear(true, true, Float3Class(0, 0, 0));
        DX8Wrapper::Set_View_Identity();
        DX8Wrapper::Begin_Statistics_Frame();
        RenderContextClass context(*camera_);
        mesh.Render(context);
        SortingRenderer::Flush();
        DX8Wrapper::End_Statistics_Frame();
        DX8Wrapper::End_Scene(true);
    }

    CameraObjClass* camera_ = nullptr;
    std::vector<TextureClass*> textures_;
};

TEST_F(RuntimeMeshPixels, VertexColoursLandWhereTheVerticesSayInOneDraw) {
    RuntimeMeshClass mesh(4, 8);
    mesh.Peek_Model()->Peek_Material_Set().Set_Single_Shader(Opaque_Word(false), 0);
    Add_Quad(mesh, -1.0f, 0.0f, Float4Class(1, 0, 0, 1));
    Add_Quad(mesh, 0.0f, 0.5f, Float4Class(0, 1, 0, 1));
    Frame(mesh);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 1);
    EXPECT_EQ(Pixel(100, 300), RED);
    EXPECT_EQ(Pixel(398, 50), RED);
    EXPECT_EQ(Pixel(402, 550), GREEN);
    EXPECT_EQ(Pixel(598, 300), GREEN);
    EXPECT_EQ(Pixel(602, 300), 0u); // x 0.5 is pixel 600

    // Sorted: streamed through system memory and drawn by the sorting renderer's flush.
    mesh.Peek_Model()->Set_Flags(MeshShapeClass::SORTED, true);
    Frame(mesh);
    EXPECT_EQ(SortingRenderer::Get_Queued_Count(), 0);
    EXPECT_EQ(Pixel(100, 300), RED);
    EXPECT_EQ(Pixel(598, 300), GREEN);

    // Moved out of the view, hidden, or emptied: nothing is drawn.
    mesh.Set_Transform([] {
        Mat34Class far = Mat34Class::IDENTITY;
        far.Set_Translation(Float3Class(50, 0, 0));
        return far;
    }());
    Frame(mesh);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 0);
    mesh.Set_Transform(Mat34Class::IDENTITY);
    mesh.Set_Hidden(true);
    Frame(mesh);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 0);
    mesh.Set_Hidden(false);
    mesh.Clear();
    Frame(mesh);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 0);
}

TEST_F(RuntimeMeshPixels, PolygonsSharingATextureDrawInOneRunAndAlternatingOnesInOneEach) {
    TextureClass* red = Solid_Texture(RED);
    TextureClass* blue = Solid_Texture(BLUE);
    RuntimeMeshClass mesh(8, 16);
    mesh.Peek_Model()->Peek_Material_Set().Set_Single_Shader(Opaque_Word(true), 0);
    mesh.Peek_Model()->Peek_Material_Set().Get_UV_Array(0, true);
    mesh.Select_Texture(red, false, 0);
    Add_Quad(mesh, -1.0f, 0.0f, Float4Class(1, 1, 1, 1));
    mesh.Select_Texture(blue, false, 0);
    Add_Quad(mesh, 0.0f, 1.0f, Float4Class(1, 1, 1, 1));
    Frame(mesh);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 2);
    EXPECT_EQ(Pixel(200, 300), RED);
    EXPECT_EQ(Pixel(600, 300), BLUE);

    // Four polygons whose textures alternate: one run each.
    mesh.Reset();
    mesh.Peek_Model()->Peek_Material_Set().Set_Single_Shader(Opaque_Word(true), 0);
    for (int quad = 0; quad < 2; ++quad) {
        const float x0 = quad == 0 ? -1.0f : 0.0f;
        mesh.End_Strip();
        const float corners[4][2] = {{x0, 1}, {x0, -1}, {x0 + 1, 1}, {x0 + 1, -1}};
        for (int i = 0; i < 4; ++i) {
            mesh.Select_Texture(i % 2 == 0 ? red : blue, false, 0);
            mesh.Set_Location(corners[i][0], corners[i][1], 0.5f);
            mesh.Add_Vertex();
        }
    }
    ASSERT_EQ(mesh.Get_Polygon_Count(), 4);
    Frame(mesh);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 4);
}

} // namespace
