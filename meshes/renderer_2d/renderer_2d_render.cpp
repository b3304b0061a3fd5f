/*
 * Draws the renderer's collected triangles in a single indexed call. It saves the device's view
 * and projection and sets a full-screen viewport plus the renderer's shader, texture and preset
 * material 0. It then makes world, view and projection identity, so the stored positions reach the
 * device untransformed. Positions, colours and UVs are copied into a dynamic vertex buffer and the
 * indices into a dynamic index buffer before the draw, and view and projection are restored
 * afterwards.
 */
#include "meshes/renderer_2d/renderer_2d.h"

#include "device/buffers/dynamic_buffers.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "math/matrix/mat44.h"
#include "meshes/lighting_material.h"
#include "meshes/screen_size.h"

#include <cstring>

void Renderer2DClass::Render() {
    // With no indices, or while hidden, nothing is drawn and no device state changes.
    if (Indices.Get_Count() == 0 || Hidden) {
        return;
    }
    // Only view and projection are restored at the end; the world transform is left as identity.
    Mat44Class view;
    DX8Wrapper::Get_Transform(D3DTS_VIEW, view);
    Mat44Class projection;
    DX8Wrapper::Get_Projection_Transform(projection);

    int width = 0;
    int height = 0;
    Query_Screen_Size(width, height);
    DX8Wrapper::Set_Viewport(0, 0, DWORD(width), DWORD(height), 0.0f, 1.0f);

    DX8Wrapper::Set_Shader(Shader);
    DX8Wrapper::Set_Texture(0, Texture);
    LightingMaterialClass* material = LightingMaterialClass::Get_Preset(0);
    DX8Wrapper::Set_Material(material);
    if (material != nullptr) {
        material->Release_Ref();
    }
    DX8Wrapper::Set_World_Identity();
    DX8Wrapper::Set_View_Identity();
    DX8Wrapper::Set_Projection_Transform(Mat44Class::IDENTITY);

    const int vertex_count = Positions.Get_Count();
    const int index_count = Indices.Get_Count();
    DynamicVertexAccessClass vertices(DYNAMIC_DEVICE, DYNAMIC_FVF, uint16_t(vertex_count));
    {
        DynamicVertexWriteLockClass lock(vertices);
        if (DynamicVertexStruct* out = lock.Get_Formatted_Vertex_Array()) {
            // Colors and UVs are read at the same index as Positions, so each must hold at least
            // vertex_count entries.
            for (int i = 0; i < vertex_count; ++i) {
                out[i].x = Positions[i].x;
                out[i].y = Positions[i].y;
                out[i].z = Z;
                out[i].diffuse = Colors[i];
                out[i].u1 = UVs[i].x;
                out[i].v1 = UVs[i].y;
            }
        }
    }
    DynamicIndexAccessClass indices(DYNAMIC_DEVICE, uint16_t(index_count));
    {
        DynamicIndexWriteLockClass lock(indices);
        if (uint16_t* out = lock.Get_Index_Array()) {
            std::memcpy(out, Indices.Peek_Items(), size_t(index_count) * sizeof(uint16_t));
        }
    }
    DX8Wrapper::Set_Dynamic_Vertex_Buffer(vertices);
    DX8Wrapper::Set_Dynamic_Index_Buffer(indices, 0);
    // The triangle count rounds down, so 7 indices draw 2 triangles and the last index is unused.
    DX8Wrapper::Draw_Triangles(0, index_count / 3, 0, vertex_count);

    DX8Wrapper::Set_Transform(D3DTS_VIEW, view);
    DX8Wrapper::Set_Projection_Transform(projection);
}
