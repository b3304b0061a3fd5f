// Drawing a listed dazzle: its dazzle, halo and lens-flare quads in normalised device
// coordinates through one reservation of the shared dynamic buffers and at most three draws.
#include "meshes/dazzle/dazzle.h"

#include "device/buffers/dynamic_buffers.h"
#include "device/state/shader_bits.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/assets/asset_manager.h"
#include "engine/objects/camera.h"
#include "foundation/profiler/profiler.h"
#include "math/matrix/mat44.h"
#include "meshes/screen_size.h"

#include <algorithm>

namespace {

float Clamp_Channel(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Each channel is clamped to 0..1 and alpha is fixed at 1, so any brightness lives only in the RGB
// channels; a channel scaled to 1.4 packs as 1.
uint32_t Pack_Color(const Float3Class& color) {
    return Convert_Color(
        Float4Class(Clamp_Channel(color.x), Clamp_Channel(color.y), Clamp_Channel(color.z), 1.0f));
}

// Component-wise product scaled by k: (1, 0.5, 1) times (0.8, 0.8, 0.8) with k 0.5 gives (0.4,
// 0.2, 0.4).
Float3Class Modulate(const Float3Class& a, const Float3Class& b, float k) {
    return Float3Class(a.x * b.x * k, a.y * b.y * k, a.z * b.z * k);
}

void Put_Vertex(DynamicVertexStruct& out, float x, float y, float z, uint32_t color, float u,
                float v) {
    out.x = x;
    out.y = y;
    out.z = z;
    out.diffuse = color;
    out.u1 = u;
    out.v1 = v;
}

// A quad around the centre with half-axes ax (along x) and ay (along y).
void Put_Quad(DynamicVertexStruct* out, const Float3Class& centre, float ax, float ay,
              uint32_t color) {
    // All four corners share the centre's depth. They run (+x,-y), (+x,+y), (-x,+y), (-x,-y), the
    // order that the index pattern 0-1-2, 0-2-3 built in Dazzle::Draw_Quads splits into two
    // triangles.
    const float z = centre.z;
    Put_Vertex(out[0], centre.x + ax, centre.y - ay, z, color, 0.0f, 0.0f);
    Put_Vertex(out[1], centre.x + ax, centre.y + ay, z, color, 1.0f, 0.0f);
    Put_Vertex(out[2], centre.x - ax, centre.y + ay, z, color, 1.0f, 1.0f);
    Put_Vertex(out[3], centre.x - ax, centre.y - ay, z, color, 0.0f, 1.0f);
}

TextureClass* Load_Texture(TextureClass*& texture, const PooledStringClass& name) {
    OV3DAssetManager* manager = OV3DAssetManager::Get_Instance();
    if (texture == nullptr && !name.Is_Empty() && manager != nullptr) {
        texture = manager->Get_Texture(name, 0, TF_UNKNOWN, true);
    }
    return texture;
}

void Draw_Part(uint32_t shader, TextureClass* texture, const DynamicVertexAccessClass& vertices,
               const DynamicIndexAccessClass& indices, int first_vertex, int vertex_count) {
    // A part with no vertices sets no shader, texture or buffers.
    if (vertex_count == 0) {
        return;
    }
    DX8Wrapper::Set_Shader(ShaderBitsClass(shader));
    DX8Wrapper::Set_Texture(0, texture);
    DX8Wrapper::Set_Dynamic_Vertex_Buffer(vertices);
    DX8Wrapper::Set_Dynamic_Index_Buffer(indices, first_vertex);
    // Every part uses the same index pattern starting at index 0, offset by first_vertex onto its
    // own run, so 4 vertices give 2 triangles and 12 give 6.
    DX8Wrapper::Draw_Triangles(0, vertex_count / 2, 0, vertex_count);
}

} // namespace

TextureClass* DazzleSettingsClass::Get_Dazzle_Texture() {
    return Load_Texture(Dazzle_Texture, Dazzle_Texture_Name);
}

TextureClass* DazzleSettingsClass::Get_Halo_Texture() {
    return Load_Texture(Halo_Texture, Halo_Texture_Name);
}

TextureClass* LensFlareSettingsClass::Get_Texture() {
    return Load_Texture(Texture, Texture_Name);
}

// Each flare lies on the line through the screen centre and the projected dazzle, at Locations[k]
// times its position: 1 on the dazzle, 0 at the centre, -1 mirrored.
void LensFlareSettingsClass::Generate_Quads(DynamicVertexStruct* vertices, int& vertex_count,
                                            float x_scale, float y_scale, float brightness,
                                            const Float4Class& projected) const {
    // Flares grow with the dazzle's distance from the centre: at (0.6, 0.8) grow is 2, so size 0.1
    // gives a half-size of 0.2 before the aspect factors.
    const float grow = std::sqrt(projected.x * projected.x + projected.y * projected.y) + 1.0f;
    for (int k = 0; k < Flare_Count; ++k) {
        const float cx = Locations[k] * projected.x;
        const float cy = Locations[k] * projected.y;
        const float half = Sizes[k] * grow;
        const float ax = half * x_scale;
        const float ay = half * y_scale;
        const uint32_t color = Pack_Color(Colors[k] * brightness);
        const UVRect& uv = UVs[k];
        // Appends after the vertices already counted, so the caller needs room for 4 per flare;
        // the UV rectangle follows Put_Quad's corner order.
        DynamicVertexStruct* out = vertices + vertex_count;
        Put_Vertex(out[0], cx + ax, cy - ay, projected.z, color, uv.Ua, uv.Va);
        Put_Vertex(out[1], cx + ax, cy + ay, projected.z, color, uv.Ub, uv.Va);
        Put_Vertex(out[2], cx - ax, cy + ay, projected.z, color, uv.Ub, uv.Vb);
        Put_Vertex(out[3], cx - ax, cy - ay, projected.z, color, uv.Ua, uv.Vb);
        vertex_count += 4;
    }
}

// Fills one vertex reservation with up to three runs, laid out as dazzle, halo, flares, then draws
// them in the order halo, dazzle, flares, each with its own texture.
void Dazzle::Draw_Quads(CameraObjClass& /*camera*/) {
    ProfileScopeClass scope("Dazzle::Render");
    DazzleSettingsClass* type = Get_Type(TypeIndex);
    if (type == nullptr) {
        return;
    }
    Mat44Class world;
    Mat44Class view;
    Mat44Class projection;
    DX8Wrapper::Get_Transform(D3DTS_WORLD, world);
    DX8Wrapper::Get_Transform(D3DTS_VIEW, view);
    DX8Wrapper::Get_Projection_Transform(projection);

    int width = 0;
    int height = 0;
    Query_Screen_Size(width, height);
    // The shorter axis is stretched by the screen ratio so the quads cover equal pixels both ways:
    // at 1600x900, y_factor is about 1.78 and a half-axis of 0.1 spans 80 pixels in each
    // direction. A zero width or height leaves both at 1.
    float x_factor = 1.0f;
    float y_factor = 1.0f;
    if (width > 0 && height > 0) {
        if (width > height) {
            y_factor = static_cast<float>(width) / static_cast<float>(height);
        } else {
            x_factor = static_cast<float>(height) / static_cast<float>(width);
        }
    }

    LensFlareSettingsClass* flare =
        type->Lensflare_Index >= 0 ? Get_Lens_Flare(static_cast<uint32_t>(type->Lensflare_Index))
                                   : nullptr;
    const int flare_count = flare != nullptr ? flare->Flare_Count : 0;
    // Room for the dazzle quad, the halo quad and 4 vertices per flare: 3 flares reserve 20
    // vertices.
    const int reserved = 8 + 4 * flare_count;

    int dazzle_vertices = 0;
    int halo_vertices = 0;
    int flare_vertices = 0;
    DynamicVertexAccessClass vertices(DYNAMIC_DEVICE, DYNAMIC_FVF, static_cast<uint16_t>(reserved));
    {
        DynamicVertexWriteLockClass lock(vertices);
        DynamicVertexStruct* out = lock.Get_Formatted_Vertex_Array();
        // Without locked vertices the frame skips the dazzle before any device state is changed.
        if (out == nullptr) {
            return;
        }
        if (Intensity > 0.0f) {
            const uint32_t color =
                Pack_Color(Modulate(type->Dazzle_Color, Dazzle_Color_Factor, Intensity));
            // The dazzle quad scales with the computed Size and ScaleFactor; the halo quad below
            // uses only the type's halo scales.
            Put_Quad(out, Screen_Position, Size * type->Dazzle_Scale_X * ScaleFactor * x_factor,
                     Size * type->Dazzle_Scale_Y * ScaleFactor * y_factor, color);
            dazzle_vertices = 4;
        }
        // The halo is written whenever its intensity is non-zero, even after the dazzle has faded;
        // its run starts at 0 or 4.
        if (HaloIntensity != 0.0f) {
            const uint32_t color =
                Pack_Color(Modulate(type->Halo_Color, Halo_Color_Factor, HaloIntensity));
            Put_Quad(out + dazzle_vertices, Screen_Position, type->Halo_Scale_X * x_factor,
                     type->Halo_Scale_Y * y_factor, color);
            halo_vertices = 4;
        }
        if (flare != nullptr && Intensity > 0.0f) {
            flare->Generate_Quads(out + dazzle_vertices + halo_vertices, flare_vertices, x_factor,
                                  y_factor, Lensflare_Factor * Intensity, Projected_Position);
        }
    }
    // Triangles in the largest run. The index buffer only has to cover that run because every draw
    // reuses it: 3 flares give 12 vertices, 6 triangles, 18 indices and 3 quads.
    const int largest = std::max({dazzle_vertices, halo_vertices, flare_vertices}) / 2;
    if (largest == 0) {
        return;
    }
    DynamicIndexAccessClass indices(DYNAMIC_DEVICE, static_cast<uint16_t>(3 * largest));
    {
        DynamicIndexWriteLockClass lock(indices);
        uint16_t* out = lock.Get_Index_Array();
        if (out == nullptr) {
            return;
        }
        for (int q = 0; q < largest / 2; ++q) {
            const uint16_t base = static_cast<uint16_t>(4 * q);
            const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                      base, uint16_t(base + 2), uint16_t(base + 3)};
            std::copy(quad, quad + 6, out + 6 * q);
        }
    }

    // The vertices are already in normalised device coordinates, so all three transforms are
    // identity for the draws and are restored afterwards from the copies taken above.
    DX8Wrapper::Set_World_Identity();
    DX8Wrapper::Set_View_Identity();
    DX8Wrapper::Set_Projection_Transform(Mat44Class::IDENTITY);
    Draw_Part(Get_Halo_Shader(), type->Get_Halo_Texture(), vertices, indices, dazzle_vertices,
              halo_vertices);
    Draw_Part(Get_Dazzle_Shader(), type->Get_Dazzle_Texture(), vertices, indices, 0,
              dazzle_vertices);
    if (flare != nullptr) {
        Draw_Part(Get_Dazzle_Shader(), flare->Get_Texture(), vertices, indices,
                  dazzle_vertices + halo_vertices, flare_vertices);
    }
    DX8Wrapper::Set_Projection_Transform(projection);
    DX8Wrapper::Set_Transform(D3DTS_VIEW, view);
    DX8Wrapper::Set_Transform(D3DTS_WORLD, world);
    // The reservations end here: the device keeps no binding to them.
    DX8Wrapper::Set_Index_Buffer(nullptr, 0);
    DX8Wrapper::Set_Vertex_Buffer(nullptr);
}
