// Pixels of fixed-function lighting: directional, point and spot lights (range, attenuation,
// cone), ambient, emissive, specular, the material colour sources, several lights at once and
// unlit vertices. Lighting is per vertex, so each case draws a small quad about the point it
// looks at and compares with the formula evaluated there.

#include "tests/d3d8/d3d8_pixel_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace d3d8test {
namespace {

D3DCOLORVALUE Value(float r, float g, float b, float a = 1.0f) {
    // Alpha defaults to 1 so that colour-only callers get an opaque value.
    return D3DCOLORVALUE{r, g, b, a};
}

D3DCOLOR Colour(double r, double g, double b, double a = 1.0) {
    // Builds the expected packed colour from 0..1 components through the fixture's Pack, with
    // alpha defaulting to 1.
    return Pack({r, g, b, a});
}

class PixelLightingTest : public PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        Clear(BLACK);
        Model_States();
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        // With global ambient 0 and material sources set to the material, only the lights and the
        // material decide the colour. Vertex colours do not.
        device->SetRenderState(D3DRS_AMBIENT, 0);
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
        device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
        // Only the diffuse member is set. The {} at the declaration leaves ambient, specular,
        // emissive and power at zero until a test sets them.
        material_.Diffuse = Value(1, 1, 1);
        // Tests change material_ and call SetMaterial again, because the device keeps the copy
        // given here.
        device->SetMaterial(&material_);
    }

    void Light(DWORD index, const D3DLIGHT8& light) {
        ASSERT_EQ(device->SetLight(index, &light), D3D_OK);
        // Enables the light after setting it, so the slot takes part in the draws that follow.
        ASSERT_EQ(device->LightEnable(index, TRUE), D3D_OK);
    }

    static D3DLIGHT8 Directional(float x, float y, float z, D3DCOLORVALUE diffuse) {
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = diffuse;
        // Direction is the way the light travels. (0, 0, 1) points into the screen, which is
        // against the patch normal (0, 0, -1), so the cosine is 1.
        light.Direction = D3DVECTOR{x, y, z};
        return light;
    }

    static D3DLIGHT8 Point(float x, float y, float z, D3DCOLORVALUE diffuse) {
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_POINT;
        light.Diffuse = diffuse;
        light.Position = D3DVECTOR{x, y, z};
        // Range 100 with Attenuation0 = 1 gives no fall-off over this scene. Tests that need
        // attenuation or a short range change these fields.
        light.Range = 100.0f;
        light.Attenuation0 = 1.0f;
        return light;
    }

    // A small quad about (cx, cy) in the plane z = 0.5, facing the camera, in `colour`. The
    // centres the tests use are pixel centres (multiples of 1/8), so At() reads the centre.
    void Patch(float cx, float cy, D3DCOLOR colour = 0xFFFFFFFFu, D3DCOLOR specular = 0,
               float h = 0.05f) {
        struct Vertex {
            float x, y, z, nx, ny, nz;
            D3DCOLOR diffuse, specular;
        };
        // h = 0.05 clip units is 0.4 pixel of a 16-pixel target on each side, so the quad covers
        // about one pixel and its vertex colours vary little across it.
        Vertex quad[4] = {{cx - h, cy + h, 0.5f, 0, 0, -1, colour, specular},
                          {cx + h, cy + h, 0.5f, 0, 0, -1, colour, specular},
                          {cx - h, cy - h, 0.5f, 0, 0, -1, colour, specular},
                          {cx + h, cy - h, 0.5f, 0, 0, -1, colour, specular}};
        // This FVF matches Vertex: position, normal, diffuse, specular.
        device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    }

    // The pixel at the centre of a patch.
    D3DCOLOR At(float cx, float cy) {
        // Maps clip to pixel. For example, cx = -0.5 gives (0.5) * 0.5 * 16 = 4, and cy = 0.5
        // gives row 4.
        UINT x = UINT(std::lround((cx + 1.0f) * 0.5f * SIZE));
        UINT y = UINT(std::lround((1.0f - cy) * 0.5f * SIZE));
        return Pixel(x, y);
    }

    D3DMATERIAL8 material_{};
};

TEST_F(PixelLightingTest, DirectionalLightFollowsTheCosine) {
    // Material alpha 0.75 is expected in every patch, even the unlit one, because lit alpha comes
    // from the material's diffuse alpha.
    material_.Diffuse = Value(1, 0.5f, 1, 0.75f);
    device->SetMaterial(&material_);
    Light(0, Directional(0, 0, 1, Value(0.5f, 1, 1)));
    Patch(-0.5f, 0.5f);
    // Each light is disabled before the next is enabled, so every patch sees exactly one light.
    device->LightEnable(0, FALSE);
    Light(1, Directional(0, 0.6f, 0.8f, Value(1, 1, 1))); // 36.9 degrees off the normal
    Patch(0.5f, 0.5f);
    device->LightEnable(1, FALSE);
    Light(2, Directional(0, 0, -1, Value(1, 1, 1))); // from behind
    Patch(0.5f, -0.5f);
    EXPECT_TRUE(Near(At(-0.5f, 0.5f), Colour(0.5, 0.5, 1, 0.75), 2)) << Hex(At(-0.5f, 0.5f));
    // The cosine is N·(-L) = 0.8, so the material (1, 0.5, 1) times 0.8 gives (0.8, 0.4, 0.8).
    EXPECT_TRUE(Near(At(0.5f, 0.5f), Colour(0.8, 0.4, 0.8, 0.75), 2)) << Hex(At(0.5f, 0.5f));
    // Light from behind has a negative cosine, which is clamped to 0. That leaves only the alpha.
    EXPECT_TRUE(Near(At(0.5f, -0.5f), Colour(0, 0, 0, 0.75), 2)) << Hex(At(0.5f, -0.5f));
}

TEST_F(PixelLightingTest, AmbientAndEmissiveAddUp) {
    material_.Diffuse = Value(0, 0, 0);
    material_.Ambient = Value(1, 0.5f, 0.25f);
    material_.Emissive = Value(0, 0, 0.25f);
    device->SetMaterial(&material_);
    // 0x40 is 64/255, about 0.251, close enough to 0.25 for the tolerance of 2.
    device->SetRenderState(D3DRS_AMBIENT, 0x00404040u); // 0.25
    // Light diffuse and material diffuse are both zero, so only ambient and emissive reach the
    // pixel.
    D3DLIGHT8 light = Directional(0, 0, 1, Value(0, 0, 0));
    light.Ambient = Value(0.25f, 0.25f, 0.25f);
    Light(0, light);
    Patch(0, 0);
    // emissive + ambient * (global + light ambient) = (0.5, 0.25, 0.25 + 0.125)
    EXPECT_TRUE(Near(At(0, 0), Colour(0.5, 0.25, 0.375), 2)) << Hex(At(0, 0));
}

TEST_F(PixelLightingTest, PointLightAttenuatesWithDistanceAndStopsAtItsRange) {
    D3DLIGHT8 light = Point(0, 0, -0.5f, Value(1, 1, 1));
    // Attenuation is 1 / (A0 + A1 d + A2 d²), so with only A1 = 2 it is 1 / (2d).
    light.Attenuation0 = 0.0f;
    light.Attenuation1 = 2.0f; // 1 / (2 d)
    light.Attenuation2 = 0.0f;
    Light(0, light);
    // The offset (0.5, 0, 1) gives d = sqrt(1.25) = 1.118. The cosine is 1/d, and the attenuation
    // is 1/(2d), so the colour is 1 / 2.5 = 0.4.
    Patch(0.5f, 0.0f); // distance sqrt(1.25), cosine 1 / sqrt(1.25)
    light.Range = 1.0f;
    // Setting slot 0 again replaces the light for later draws. The patch above was already lit
    // with range 100.
    Light(0, light);
    Patch(0.0f, 0.5f);   // distance 1.118: beyond the range, dark
    Patch(0.0f, -0.25f); // distance 1.03: beyond too
    double d = std::sqrt(1.25);
    double lit = (1.0 / d) * (1.0 / (2.0 * d));
    EXPECT_TRUE(Near(At(0.5f, 0.0f), Colour(lit, lit, lit), 3)) << Hex(At(0.5f, 0.0f));
    EXPECT_TRUE(Near(At(0.0f, 0.5f), Colour(0, 0, 0), 2)) << Hex(At(0.0f, 0.5f));
    EXPECT_TRUE(Near(At(0.0f, -0.25f), Colour(0, 0, 0), 2)) << Hex(At(0.0f, -0.25f));
}

TEST_F(PixelLightingTest, SpotLightConeAndFalloff) {
    D3DLIGHT8 light = Point(0, 0, -1.0f, Value(1, 1, 1));
    light.Type = D3DLIGHT_SPOT;
    light.Direction = D3DVECTOR{0, 0, 1};
    light.Theta = 0.5f;
    light.Phi = 1.0f;
    light.Falloff = 1.0f;
    Light(0, light);
    // The quads are 1.5 from the light: at 0.125 inside the inner cone (half angle 0.25), at
    // 0.5 between the cones, at 0.875 outside the outer one (half angle 0.5).
    const float inner = 0.125f, middle = 0.5f, outer = 0.875f;
    Patch(inner, 0.0f);
    Patch(-middle, 0.0f);
    Patch(0.0f, outer);
    auto expected = [](double offset) {
        double angle = std::atan(offset / 1.5);
        double rho = std::cos(angle), cos_theta = std::cos(0.25), cos_phi = std::cos(0.5);
        // With Falloff 1 the factor between the cones is linear in the cosine. It is 1 inside
        // theta and 0 at or beyond phi. It is then multiplied by the surface cosine, since the
        // attenuation from Point is 1.
        double spot = rho > cos_theta  ? 1.0
                      : rho <= cos_phi ? 0.0
                                       : (rho - cos_phi) / (cos_theta - cos_phi);
        double v = spot * std::cos(angle);
        return Colour(v, v, v);
    };
    EXPECT_TRUE(Near(At(inner, 0.0f), expected(inner), 3)) << Hex(At(inner, 0.0f));
    // The middle patch sits at -x, but only its distance from the axis matters, so
    // expected(middle) applies.
    EXPECT_TRUE(Near(At(-middle, 0.0f), expected(middle), 4)) << Hex(At(-middle, 0.0f));
    EXPECT_TRUE(Near(At(0.0f, outer), expected(outer), 2)) << Hex(At(0.0f, outer));
}

TEST_F(PixelLightingTest, SpecularHighlightAddsAfterTheStages) {
    material_.Diffuse = Value(0, 0, 0);
    material_.Specular = Value(1, 0.5f, 0.25f);
    material_.Power = 10.0f;
    device->SetMaterial(&material_);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // The light's diffuse is zero and so is the material's diffuse, so any colour at the first
    // patch comes from the specular term alone.
    D3DLIGHT8 light = Directional(0, 0, 1, Value(0, 0, 0));
    light.Specular = Value(1, 1, 1);
    Light(0, light);
    // The highlight is material specular × light specular × (N·H)^Power, which is 1 × (1, 0.5,
    // 0.25). A 0.01 half-size keeps the vertices where N·H is still about 1.
    Patch(0, 0, 0xFFFFFFFFu, 0, 0.01f); // eye, light and normal in a line: full highlight
    // With specular off the second patch has nothing left to add and stays black.
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    Patch(0.5f, 0.5f);
    EXPECT_TRUE(Near(At(0, 0), Colour(1, 0.5, 0.25), 3)) << Hex(At(0, 0));
    EXPECT_TRUE(Near(At(0.5f, 0.5f), Colour(0, 0, 0), 2)) << Hex(At(0.5f, 0.5f));
}

// Which colour each material source takes, with COLORVERTEX on and off.
TEST_F(PixelLightingTest, MaterialSourcesTakeVertexColours) {
    material_.Diffuse = Value(0.25f, 0.25f, 0.25f);
    material_.Ambient = Value(0, 0, 0);
    material_.Emissive = Value(0, 0, 0);
    device->SetMaterial(&material_);
    Light(0, Directional(0, 0, 1, Value(1, 1, 1)));
    const D3DCOLOR vertex_diffuse = 0xFF80FF00u, vertex_specular = 0xFF0000FFu;
    device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    // COLOR1 is the vertex diffuse. It replaces material diffuse, and with the white light at
    // cosine 1 the pixel is vertex_diffuse itself.
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    Patch(-0.5f, 0.5f, vertex_diffuse, vertex_specular);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR2);
    Patch(0.5f, 0.5f, vertex_diffuse, vertex_specular);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    // Diffuse returns to the material's 0.25. Emissive takes the vertex diffuse (0.5, 1, 0), so
    // the sum is (0.75, 1, 0.25).
    device->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR1);
    Patch(-0.5f, -0.5f, vertex_diffuse, vertex_specular);
    device->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR1);
    // The emissive source is the same as for the third patch. Only COLORVERTEX changes, and with
    // it off the sources are ignored, leaving 0.25 grey.
    device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    Patch(0.5f, -0.5f, vertex_diffuse, vertex_specular);
    EXPECT_TRUE(Near(At(-0.5f, 0.5f), vertex_diffuse, 2)) << Hex(At(-0.5f, 0.5f));
    EXPECT_TRUE(Near(At(0.5f, 0.5f), vertex_specular, 2)) << Hex(At(0.5f, 0.5f));
    EXPECT_TRUE(Near(At(-0.5f, -0.5f), Colour(0.75, 1, 0.25), 2)) << Hex(At(-0.5f, -0.5f));
    EXPECT_TRUE(Near(At(0.5f, -0.5f), Colour(0.25, 0.25, 0.25), 2)) << Hex(At(0.5f, -0.5f));
}

TEST_F(PixelLightingTest, LightsAddAndClamp) {
    Light(0, Directional(0, 0, 1, Value(0.25f, 0.5f, 0.75f)));
    // Slots 0 and 3 need not be consecutive. The green sum 0.5 + 0.75 = 1.25 is clamped to 1.
    Light(3, Directional(0, 0, 1, Value(0.25f, 0.75f, 0.0f)));
    Patch(0, 0);
    EXPECT_TRUE(Near(At(0, 0), Colour(0.5, 1.0, 0.75), 2)) << Hex(At(0, 0));
}

TEST_F(PixelLightingTest, WithoutLightingVerticesKeepTheirColourOrWhite) {
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Unlit, the vertex colour passes through unchanged, alpha 0x80 included.
    Patch(0, 0, 0x80123456u);
    struct Plain {
        float x, y, z;
    };
    Plain quad[4] = {
        {0.45f, 0.55f, 0.5f}, {0.55f, 0.55f, 0.5f}, {0.45f, 0.45f, 0.5f}, {0.55f, 0.45f, 0.5f}};
    // With no diffuse in the FVF, the unlit vertices come out white.
    device->SetVertexShader(D3DFVF_XYZ);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Plain)), D3D_OK);
    EXPECT_EQ(Hex(At(0, 0)), Hex(0x80123456u));
    EXPECT_EQ(Hex(At(0.5f, 0.5f)), Hex(0xFFFFFFFFu));
}

} // namespace
} // namespace d3d8test
