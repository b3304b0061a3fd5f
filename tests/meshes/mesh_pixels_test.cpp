// Mappers and lighting materials seen in pixels: a mapper applied at a chosen sync time moves a
// point-sampled texture on a full-view quad, and a lit material takes its colours from where
// its sources say.

#include "mapper_test_support.h"
#include "mesh_pixel_fixture.h"

#include "meshes/lighting_material.h"
#include "meshes/mappers/env_mappers.h"
#include "meshes/mappers/projection_mapper.h"
#include "meshes/mappers/uv_mapper_animated.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

using namespace meshpixels;

namespace {

constexpr D3DCOLOR RED = 0xFF0000u;
constexpr D3DCOLOR GREEN = 0x00FF00u;
constexpr D3DCOLOR BLUE = 0x0000FFu;
constexpr D3DCOLOR WHITE = 0xFFFFFFu;

// Texels (0, 0) red, (1, 0) green, (0, 1) blue, (1, 1) white.
const std::vector<D3DCOLOR> TWO_BY_TWO = {0xFF000000u | RED, 0xFF000000u | GREEN,
                                          0xFF000000u | BLUE, 0xFF000000u | WHITE};

// Texel (column c, row r) of a 4 x 4 texture: red 80 c, green 80 r, blue 0x40.
D3DCOLOR Grid_Texel(UINT c, UINT r) {
    return (80u * c) << 16 | (80u * r) << 8 | 0x40u;
}

std::vector<D3DCOLOR> Four_By_Four() {
    std::vector<D3DCOLOR> texels;
    for (UINT r = 0; r < 4; ++r) {
        for (UINT c = 0; c < 4; ++c) {
            texels.push_back(0xFF000000u | Grid_Texel(c, r));
        }
    }
    return texels;
}

std::string Hex(D3DCOLOR colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", colour);
    return text;
}

// A mapper made at sync time 1000 and applied to stage 0 (coordinate set 0) at `apply_time`.
struct MapperCase {
    const char* name;
    std::function<UVMapperClass*()> make;
    uint32_t apply_time;
    float nx, ny, nz; // the quad's normal
    UINT x, y;        // view pixel
    D3DCOLOR expected;
};

class MapperPixels : public MeshPixelTest {
protected:
    void Run(const MapperCase& c) {
        SCOPED_TRACE(c.name);
        OV3D::Set_Sync_Time(1000);
        UVMapperClass* mapper = c.make();
        OV3D::Set_Sync_Time(c.apply_time);
        mapper->Apply(0);
        mapper->Release_Ref();
        Draw_Quad(c.nx, c.ny, c.nz, 0xFF808080u);
        EXPECT_EQ(Hex(Pixel(c.x, c.y)), Hex(c.expected));
    }
};

// A pixel (x, y) has its centre at texture (u, v) = ((x + 0.5) / 800, (y + 0.5) / 600); on the
// 2 x 2 texture u (or v) below 0.5 is column (row) 0. The matrices are the engine's: u' = row 0
// . (u, v, 1, 0), v' = row 1 . (u, v, 1, 0).
TEST_F(MapperPixels, ScaleOffsetAndRotateMoveTheTexture) {
    ASSERT_NO_FATAL_FAILURE(Bind_Texture(2, 2, TWO_BY_TWO));
    const MapperCase cases[] = {
        // Rows (1, 0, 0), (0, 1, 0): (0.25, 0.25) stays on texel (0, 0).
        {"unit scale", [] { return new ScaleMapperClass(1, 1, 0); }, 1000, 0, 0, -1, 200, 150, RED},
        // Rows (1, 0, 0), (0, 3, 0): v' = 3 x 0.2508 = 0.75, texel (0, 1).
        {"scale", [] { return new ScaleMapperClass(1, 3, 0); }, 1000, 0, 0, -1, 200, 150, BLUE},
        // Rate -0.001 x -0.25 = 0.00025 per ms; after 2000 ms the u offset is 0.5: rows
        // (1, 0, 0.5), (0, 1, 0); u' = 0.75, texel (1, 0).
        {"linear offset",
         [] { return new LinearOffsetMapperClass(-0.25f, 0, 0, 0, false, 1, 1, 0); }, 3000, 0, 0,
         -1, 200, 150, GREEN},
        // Offsets wrap into [0, 1): after 6000 ms the offset is 1.5 - 1 = 0.5, as above.
        {"linear offset wrapped",
         [] { return new LinearOffsetMapperClass(-0.25f, 0, 0, 0, false, 1, 1, 0); }, 7000, 0, 0,
         -1, 200, 150, GREEN},
        // Pi / 2 per second about (0.5, 0.5); after 1000 ms cos = 0, sin = 1: rows (0, -1, 1),
        // (1, 0, 0). Pixel (600, 150) at (0.75, 0.25), texel (1, 0) unmapped, goes to
        // u' = 1 - 0.25 = 0.75, v' = 0.75: texel (1, 1).
        {"rotate", [] { return new RotateMapperClass(1.5707964f, 0.5f, 0.5f, 1, 1, 0); }, 2000, 0,
         0, -1, 600, 150, WHITE},
    };
    for (const MapperCase& c : cases) {
        Run(c);
    }
}

// Camera-space normals with identity world and view are the quad's normal. Camera normal:
// rows (0.5, 0, 0, 0.5), (0, 0.5, 0, 0.5), so (u, v) = (0.5 nx + 0.5, 0.5 ny + 0.5) over the
// whole quad. Facing: rows (0, 0, 0.5, 0.5), (0, 0, 0, V), so u = 0.5 nz + 0.5 and v = V.
TEST_F(MapperPixels, EnvironmentMappersReadTheCameraSpaceNormal) {
    ASSERT_NO_FATAL_FAILURE(Bind_Texture(2, 2, TWO_BY_TWO));
    const MapperCase cases[] = {
        // (0.6, -0.8, 0): (0.8, 0.1), texel (1, 0).
        {"camera normal right", [] { return new CameraNormalMapperClass(0); }, 1000, 0.6f, -0.8f, 0,
         400, 300, GREEN},
        // (-0.6, 0.8, 0): (0.2, 0.9), texel (0, 1).
        {"camera normal left", [] { return new CameraNormalMapperClass(0); }, 1000, -0.6f, 0.8f, 0,
         400, 300, BLUE},
        // (0.6, 0, 0.8): u = 0.9; V starts at 0.25 and gains 0.25 per second: after 1000 ms
        // v = 0.5, texel (1, 1).
        {"facing",
         [] {
             return new FacingMapperClass(*mappertest::Args("VStart=0.25\nVPerSec=0.25\n"), "Args",
                                          0);
         },
         2000, 0.6f, 0, 0.8f, 400, 300, WHITE},
    };
    for (const MapperCase& c : cases) {
        Run(c);
    }
}

// Orthographic projection with M the identity and texture size 4: b = (4 - 2) x 0.5 / 4 = 0.25,
// T rows (0.25, 0, 0, 0.25), (0, -0.25, 0, 0.25), so u = 0.25 (x + 1) and v = 0.25 (1 - y) of
// the camera-space position. Pixel (600, 450) lies at x = 0.50125, y = -0.50167: u = 0.3753,
// v = 0.3754, texel (1, 1) of the 4 x 4 texture; pixel (200, 150) at (-0.49875, 0.49833):
// u = 0.1253, v = 0.1254, texel (0, 0). Chained with a linear offset of 0.5 in u (after
// 2000 ms): W x (T0, T1, T3, T3) adds 0.5 x T3 = (0, 0, 0, 0.5) to row 0, u = 0.8753: texel
// (3, 1).
TEST_F(MapperPixels, ProjectionMappersProjectCameraSpacePositions) {
    ASSERT_NO_FATAL_FAILURE(Bind_Texture(4, 4, Four_By_Four()));
    const auto projection = [] {
        auto* mapper = new ProjectionMapperClass(0);
        mapper->Set_Projection(Mat44Class::IDENTITY, 4);
        return mapper;
    };
    const auto chained = [] {
        auto* offset = new LinearOffsetMapperClass(-0.25f, 0, 0, 0, false, 1, 1, 0);
        auto* mapper = new ChainedProjectionMapperClass(offset, 0);
        offset->Release_Ref();
        mapper->Set_Projection(Mat44Class::IDENTITY, 4);
        return mapper;
    };
    const MapperCase cases[] = {
        {"orthographic lower right", projection, 1000, 0, 0, -1, 600, 450, Grid_Texel(1, 1)},
        {"orthographic upper left", projection, 1000, 0, 0, -1, 200, 150, Grid_Texel(0, 0)},
        {"chained with an offset", chained, 3000, 0, 0, -1, 600, 450, Grid_Texel(3, 1)},
    };
    for (const MapperCase& c : cases) {
        Run(c);
    }
}

// Colours compare per channel with a tolerance.
bool Near(D3DCOLOR actual, D3DCOLOR expected, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = int((actual >> shift) & 255);
        const int e = int((expected >> shift) & 255);
        if (std::abs(a - e) > tolerance) {
            return false;
        }
    }
    return true;
}

D3DCOLOR Rgb(double r, double g, double b) {
    const auto channel = [](double v) { return D3DCOLOR(std::lround(std::fmin(v, 1.0) * 255.0)); };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// The vertex colour (0.8, 0.2, 0.6).
constexpr D3DCOLOR VERTEX_COLOUR = 0xFFCC3399u;

// One white-ish directional light straight onto the quad (N . L = 1), diffuse (1, 0.5, 1), no
// light ambient; scene ambient 0.25 grey. Material: ambient (0.4, 0.4, 0.4), diffuse
// (0, 0.6, 0), emissive (0, 0, 0.2). Lit colour = emissive + ambient x 0.25 + diffuse x light.
class LitQuadPixels : public MeshPixelTest {
protected:
    void Light_The_Scene() {
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1.0f, 0.5f, 1.0f, 1.0f};
        light.Direction = {0, 0, 1};
        DX8Wrapper::Set_DX8_Light(0, &light);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_AMBIENT, 0xFF404040u);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_COLORVERTEX, TRUE);
    }
    static void Colour(LightingMaterialClass& material) {
        material.Set_Ambient_Color(0.4f, 0.4f, 0.4f);
        material.Set_Diffuse_Color(0, 0.6f, 0);
        material.Set_Emissive_Color(0, 0, 0.2f);
        material.Set_Lighting(true);
    }
};

TEST_F(LitQuadPixels, ColourSourcesPickMaterialOrVertexColour) {
    Light_The_Scene();
    struct Case {
        const char* name;
        ColorSourceType diffuse, emissive;
        bool null_material;
        D3DCOLOR expected;
    };
    // Scene ambient 64 / 255 = 0.251, so the ambient term is 0.4 x 0.251 = 0.1004 per channel.
    const double a = 0.4 * 64.0 / 255.0;
    const Case cases[] = {
        // (0, 0, 0.2) + a + (0, 0.6, 0) x (1, 0.5, 1).
        {"material colours", COLOR_SOURCE_MATERIAL, COLOR_SOURCE_MATERIAL, false,
         Rgb(a, a + 0.3, 0.2 + a)},
        // Diffuse from the vertex: (0.8, 0.2, 0.6) x (1, 0.5, 1) = (0.8, 0.1, 0.6).
        {"diffuse from the vertex", COLOR_SOURCE_COLOR1, COLOR_SOURCE_MATERIAL, false,
         Rgb(a + 0.8, a + 0.1, 0.2 + a + 0.6)},
        // Emissive from the vertex: (0.8, 0.2, 0.6) + a + (0, 0.3, 0).
        {"emissive from the vertex", COLOR_SOURCE_MATERIAL, COLOR_SOURCE_COLOR1, false,
         Rgb(0.8 + a, 0.2 + a + 0.3, 0.6 + a)},
        // No material: lighting off, the vertex colour as it is.
        {"no material", COLOR_SOURCE_MATERIAL, COLOR_SOURCE_MATERIAL, true,
         VERTEX_COLOUR & 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightingMaterialClass material;
        Colour(material);
        material.Set_Diffuse_Color_Source(c.diffuse);
        material.Set_Emissive_Color_Source(c.emissive);
        if (c.null_material) {
            LightingMaterialClass::Apply_Null();
        } else {
            material.Apply();
        }
        Draw_Quad(0, 0, -1, VERTEX_COLOUR);
        const D3DCOLOR pixel = Pixel(400, 300);
        EXPECT_TRUE(Near(pixel, c.expected, 3)) << Hex(pixel) << " != " << Hex(c.expected);
    }
}

} // namespace
