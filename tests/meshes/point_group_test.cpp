// Point sprites on the software card (identity transforms, so camera space is clip space):
// triangles, quads and screen-space triangles land where their corners say, frames pick their
// cell of the texture, large groups draw in batches of 1200 vertices, and counts or index
// entries beyond the arrays are never read.

#include "mesh_pixel_fixture.h"

#include "device/textures/texture.h"
#include "engine/scene/sorting_renderer.h"
#include "math/mathlib/math_lib.h"
#include "meshes/point_sprite_group.h"

#include <initializer_list>
#include <vector>

using namespace meshpixels;

namespace {

constexpr D3DCOLOR RED = 0xFF0000u;

template <typename T> SharedArrayClass<T>* Array_Of(std::initializer_list<T> values) {
    auto* array = new SharedArrayClass<T>(int32_t(values.size()));
    int i = 0;
    for (const T& value : values) {
        (*array)[i++] = value;
    }
    return array;
}

template <typename T> void Release(T* array) {
    if (array != nullptr) {
        array->Release_Ref();
    }
}

class PointSprites : public MeshPixelTest {
protected:
    void SetUp() override {
        MeshPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        static bool math_ready = false;
        if (!math_ready) {
            MathLibClass::Init();
            math_ready = true;
        }
        // Again, now that the sine table is filled.
        PointSpriteGroupClass::Init();
        DX8Wrapper::Set_View_Identity();
        group_.Set_Point_Color(Float3Class(1, 0, 0));
        group_.Set_Point_Size(0.1f);
    }

    void TearDown() override {
        group_.Set_Texture(nullptr);
        group_.Set_Arrays(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        OV3D::Set_Sorting_Enabled(true);
        MeshPixelTest::TearDown();
    }

    void Frame() {
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::Clear(true, true, Float3Class(0, 0, 0));
        DX8Wrapper::Begin_Statistics_Frame();
        group_.Render();
        SortingRenderer::Flush(); // the default word blends: sorted groups are queued
        DX8Wrapper::End_Statistics_Frame();
        DX8Wrapper::End_Scene(true);
    }

    // Points (x, y, 0.5) in clip space.
    void Set_Points(std::initializer_list<Float3Class> points, int count,
                    SharedArrayClass<uint32_t>* indices = nullptr,
                    SharedArrayClass<Float4Class>* colors = nullptr) {
        SharedArrayClass<Float3Class>* array = Array_Of(points);
        group_.Set_Arrays(array, colors, indices, nullptr, nullptr, nullptr, count);
        array->Release_Ref();
    }

    PointSpriteGroupClass group_;
};

TEST_F(PointSprites, TablesRotateCornersAndClampTheGridLevel) {
    const Float3Class& turned = PointSpriteGroupClass::Get_Quad_Corner(64, 3);
    EXPECT_NEAR(turned.x, -0.5f, 1e-3);
    EXPECT_NEAR(turned.y, 0.5f, 1e-3);
    const Float3Class& apex = PointSpriteGroupClass::Get_Triangle_Corner(0, 0);
    EXPECT_FLOAT_EQ(apex.y, -2.0f);
    EXPECT_EQ(group_.Set_Frame_Grid_Level(9), 4);
    EXPECT_EQ(group_.Set_Frame_Grid_Level(3), 3);
    group_.Set_Point_Mode(PointSpriteGroupClass::QUADS);
    Set_Points({{0, 0, 0.5f}}, -1);
    EXPECT_EQ(group_.Get_Point_Count(), 1);
    EXPECT_EQ(group_.Get_Polygon_Count(), 2);
    group_.Set_Point_Mode(7);
    EXPECT_EQ(group_.Get_Polygon_Count(), 0);
    Frame(); // an unknown mode draws nothing
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 0);
}

TEST_F(PointSprites, TrianglesQuadsAndScreenSpaceTrianglesLandWhereTheirCornersSay) {
    // A quad of size 0.2 at the centre: clip -0.1..0.1 is 40 pixels either way across, 30 down.
    group_.Set_Point_Mode(PointSpriteGroupClass::QUADS);
    group_.Set_Point_Size(0.2f);
    Set_Points({{0, 0, 0.5f}}, 1);
    Frame();
    EXPECT_EQ(Pixel(400, 300), RED);
    EXPECT_EQ(Pixel(362, 272), RED);
    EXPECT_EQ(Pixel(437, 327), RED);
    EXPECT_EQ(Pixel(357, 300), 0u);
    EXPECT_EQ(Pixel(443, 300), 0u);
    EXPECT_EQ(Pixel(400, 267), 0u);
    EXPECT_EQ(Pixel(400, 333), 0u);

    // The triangle of size 0.1 points down: apex at clip y -0.2, top edge at 0.1.
    group_.Set_Point_Mode(PointSpriteGroupClass::TRIS);
    group_.Set_Point_Size(0.1f);
    Frame();
    EXPECT_EQ(Pixel(400, 300), RED);
    EXPECT_EQ(Pixel(400, 355), RED);
    EXPECT_EQ(Pixel(340, 272), RED);
    EXPECT_EQ(Pixel(400, 266), 0u);
    EXPECT_EQ(Pixel(420, 355), 0u);

    // Screen space: corners scaled by the area over the target size, z one unit nearer.
    group_.Set_Point_Mode(PointSpriteGroupClass::SCREEN_SPACE);
    SharedArrayClass<Float3Class>* point = Array_Of({Float3Class(0, 0, 1.5f)});
    group_.Set_Arrays(point, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0, 0, 80, 60);
    point->Release_Ref();
    group_.Set_Point_Size(1.0f); // the small triangle: (0.5, 0), (1, 1), (0, 1) x 0.1
    Frame();
    EXPECT_EQ(Pixel(420, 290), RED);
    EXPECT_EQ(Pixel(420, 305), 0u);
    EXPECT_EQ(Pixel(445, 290), 0u);
    group_.Set_Point_Size(1.5f); // the large one reaches 2.7 x 0.1 to the right
    Frame();
    EXPECT_EQ(Pixel(480, 250), RED);
}

TEST_F(PointSprites, AFramePicksItsCellAndAWhiteTexturedGroupShowsTheTextureOnly) {
    // 4 x 4 texels, each its own colour; level 2 has 16 frames and frame 17 is frame 1.
    std::vector<D3DCOLOR> texels;
    for (UINT r = 0; r < 4; ++r) {
        for (UINT c = 0; c < 4; ++c) {
            texels.push_back(0xFF000000u | (60u * c) << 16 | (60u * r) << 8 | 0x20u);
        }
    }
    ASSERT_NO_FATAL_FAILURE(Bind_Texture(4, 4, texels));
    auto* texture = new TextureClass(texture_);
    group_.Set_Texture(texture);
    texture->Release_Ref();
    group_.Set_Point_Color(Float3Class(1, 1, 1));
    group_.Set_Point_Mode(PointSpriteGroupClass::QUADS);
    group_.Set_Point_Size(0.5f);
    group_.Set_Frame_Grid_Level(2);
    group_.Set_Point_Frame(17);
    Set_Points({{0, 0, 0.5f}}, 1);
    Frame();
    EXPECT_EQ(group_.Get_Shader().Get_Primary_Gradient(), 0);
    EXPECT_EQ(Pixel(400, 300), (60u << 16) | 0x20u);
    group_.Set_Point_Alpha(0.5f); // no longer white and opaque: modulated
    Frame();
    EXPECT_EQ(group_.Get_Shader().Get_Primary_Gradient(), 1);
}

TEST_F(PointSprites, FiveHundredQuadsDrawInTwoBatches) {
    auto* points = new SharedArrayClass<Float3Class>(500);
    for (int i = 0; i < 500; ++i) {
        (*points)[i] = Float3Class(-0.9f + 0.0036f * float(i), 0.0f, 0.5f);
    }
    group_.Set_Point_Mode(PointSpriteGroupClass::QUADS);
    group_.Set_Point_Size(0.01f);
    group_.Set_Arrays(points, nullptr, nullptr, nullptr, nullptr, nullptr, -1);
    points->Release_Ref();
    OV3D::Set_Sorting_Enabled(false); // drawn at once, batch by batch
    Frame();
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 2);
    EXPECT_EQ(Pixel(40, 300), RED);  // the first point
    EXPECT_EQ(Pixel(758, 300), RED); // the last
}

TEST_F(PointSprites, CountsAndIndexEntriesBeyondTheArraysAreNotRead) {
    group_.Set_Point_Mode(PointSpriteGroupClass::QUADS);
    // Four points, colours for two, a count of 100: two points are drawn.
    SharedArrayClass<Float4Class>* colours =
        Array_Of({Float4Class(0, 1, 0, 1), Float4Class(0, 0, 1, 1)});
    Set_Points({{-0.5f, 0, 0.5f}, {0, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.75f, 0, 0.5f}}, 100, nullptr,
               colours);
    Frame();
    EXPECT_EQ(Pixel(200, 300), 0x00FF00u);
    EXPECT_EQ(Pixel(400, 300), 0x0000FFu);
    EXPECT_EQ(Pixel(600, 300), 0u);
    EXPECT_EQ(Pixel(700, 300), 0u);

    // An index table: entries 1 and 0 are drawn, 7 and 0xFFFFFFFF name no point.
    SharedArrayClass<uint32_t>* indices = Array_Of<uint32_t>({7, 1, 0xFFFFFFFFu, 0});
    Set_Points({{-0.5f, 0, 0.5f}, {0, 0, 0.5f}}, 10, indices, colours);
    indices->Release_Ref();
    colours->Release_Ref();
    Frame();
    EXPECT_EQ(Pixel(200, 300), 0x00FF00u);
    EXPECT_EQ(Pixel(400, 300), 0x0000FFu);
}

} // namespace
