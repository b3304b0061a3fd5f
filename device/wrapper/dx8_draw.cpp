/*
 * Draws indexed primitives from the pending state block, clears the render target and puts device
 * states back to base values. Draw applies the pending state, then draws device-resident buffers
 * directly or hands system-memory ones to Draw_Via_Dynamic_Buffers, which copies the used vertices
 * and rebased indices into dynamic device buffers, draws from them and marks the pending buffers
 * dirty. Draw_Or_Queue_Triangles may give triangles to the triangle sorter instead. Device calls
 * and draws are tallied in the frame counters.
 */
#include "d3d8/d3d8_primitives.h"
#include "device/buffers/dynamic_buffers.h"
#include "device/caps/device_caps.h"
#include "device/stats/frame_statistics.h"
#include "device/wrapper/dx8_wrapper.h"
#include "device/wrapper/triangle_sorter.h"

#include <cstring>

namespace {

using Block = DeviceStateBlock;

// Vertex and index buffers must be both device kinds or both system kinds; a mix draws nothing.
bool Is_Device_Kind(int kind) {
    return kind == Block::BUFFER_DEVICE || kind == Block::BUFFER_DYNAMIC_DEVICE;
}

bool Is_System_Kind(int kind) {
    return kind == Block::BUFFER_SYSTEM || kind == Block::BUFFER_DYNAMIC_SYSTEM;
}

} // namespace

void DX8Wrapper::Draw(D3DPRIMITIVETYPE type, int start_index, int polygon_count,
                      int min_vertex_index, int vertex_count) {
    // Applied before any check, so the pending state reaches the device even when nothing is
    // drawn.
    Apply_Pending_State();
    const int kind = PendingState.Vertex_Kind[0];
    const VertexBufferBaseClass* stream0 = PendingState.Vertex_Buffers[0];
    // A vertex_count below 3 asks Draw to work the range out: the minimum index becomes 0 and the
    // count is the rest of stream 0 past the dynamic start and base index for static buffers, or
    // the dynamic count for dynamic ones. Example: a 100-vertex static buffer with start 0 and
    // base 10 gives 90.
    if (vertex_count < 3 && stream0 != nullptr) {
        min_vertex_index = 0;
        if (kind == Block::BUFFER_DEVICE || kind == Block::BUFFER_SYSTEM) {
            vertex_count = stream0->Get_Vertex_Count() - PendingState.Dynamic_Vertex_Start -
                           PendingState.Base_Vertex_Index;
        } else {
            vertex_count = PendingState.Dynamic_Vertex_Count;
        }
    }
    if (stream0 == nullptr) {
        return;
    }
    if (Is_Device_Kind(kind)) {
        if (!Is_Device_Kind(PendingState.Index_Kind) || PendingState.Index_Buffer == nullptr) {
            return;
        }
        FrameStatistics::Record_DX8_Polygons(polygon_count, vertex_count,
                                             PendingState.Shader.Get_Bits());
        ++CurrentFrame.Draws;
        if (D3DDevice != nullptr) {
            // start_index is relative to the dynamic index start kept in the pending state.
            D3DDevice->DrawIndexedPrimitive(type, UINT(min_vertex_index), UINT(vertex_count),
                                            UINT(start_index + PendingState.Dynamic_Index_Start),
                                            UINT(polygon_count));
        }
        Count_DX8_Call();
    } else if (Is_System_Kind(kind)) {
        if (!Is_System_Kind(PendingState.Index_Kind) || PendingState.Index_Buffer == nullptr) {
            return;
        }
        Draw_Via_Dynamic_Buffers(type, start_index, polygon_count, min_vertex_index, vertex_count);
    }
}

// System-memory buffers are not on the device, so the vertices the draw uses are copied into a
// dynamic device buffer. Example: base 0, dynamic start 4, min 2 and 10 vertices copy vertices 6
// to 15, which needs at least 16 in the source; a range past the end draws nothing.
void DX8Wrapper::Draw_Via_Dynamic_Buffers(D3DPRIMITIVETYPE type, int start_index, int polygon_count,
                                          int min_vertex_index, int vertex_count) {
    const VertexBufferBaseClass* source = PendingState.Vertex_Buffers[0];
    const int first =
        PendingState.Base_Vertex_Index + PendingState.Dynamic_Vertex_Start + min_vertex_index;
    if (vertex_count <= 0 || first + vertex_count > source->Get_Vertex_Count()) {
        return;
    }
    DynamicVertexAccessClass vertices(DYNAMIC_DEVICE, DYNAMIC_FVF, uint16_t(vertex_count));
    {
        // The write lock closes at the end of this block, before the buffer is bound as a stream.
        DynamicVertexWriteLockClass lock(vertices);
        if (DynamicVertexStruct* out = lock.Get_Formatted_Vertex_Array()) {
            std::memcpy(out,
                        source->Get_Vertex_Array() + size_t(first) * sizeof(DynamicVertexStruct),
                        size_t(vertex_count) * sizeof(DynamicVertexStruct));
        }
    }
    VertexBufferBaseClass* dynamic = vertices.Get_Vertex_Buffer();
    if (D3DDevice != nullptr) {
        // The stream is set on the device directly, not through the pending state, which is why
        // the buffers are marked dirty at the end.
        D3DDevice->SetStreamSource(0, dynamic->Get_DX8_Vertex_Buffer(),
                                   dynamic->FVF_Info().Get_FVF_Size());
    }
    ++CurrentFrame.VertexBuffers;
    Count_DX8_Call();
    Set_Vertex_Shader(dynamic->FVF_Info().Get_FVF());

    // used is the index count the polygons take for this primitive type; zero polygons, or a range
    // past the end of the source indices, draw nothing after the vertex copy.
    const uint64_t used =
        polygon_count > 0 ? D3D8_Primitive_Vertex_Count(type, UINT(polygon_count)) : 0;
    const IndexBufferBaseClass* source_indices = PendingState.Index_Buffer;
    const int first_index = PendingState.Dynamic_Index_Start + start_index;
    if (used == 0 || first_index + used > uint64_t(source_indices->Get_Index_Count())) {
        return;
    }
    const int count = int(used);
    DynamicIndexAccessClass indices(DYNAMIC_DEVICE, uint16_t(count));
    {
        DynamicIndexWriteLockClass lock(indices);
        if (uint16_t* out = lock.Get_Index_Array()) {
            const uint16_t* in = source_indices->Get_Index_Array() + first_index;
            for (int i = 0; i < count; ++i) {
                // Only vertices from min_vertex_index on were copied, so each index is rebased:
                // source index 12 with min 10 becomes 2.
                out[i] = uint16_t(in[i] - min_vertex_index);
            }
        }
    }
    if (D3DDevice != nullptr) {
        // The start vertex of the copied block is given as the base for the indices, so the
        // rebased indices land on it.
        D3DDevice->SetIndices(indices.Get_Index_Buffer()->Get_DX8_Index_Buffer(),
                              vertices.Get_Start_Vertex());
        ++CurrentFrame.IndexBuffers;
        Count_DX8_Call();
        D3DDevice->DrawIndexedPrimitive(type, 0, UINT(vertex_count), indices.Get_Start_Index(),
                                        UINT(polygon_count));
        ++CurrentFrame.Draws;
        Count_DX8_Call();
    }
    FrameStatistics::Record_DX8_Polygons(polygon_count, vertex_count,
                                         PendingState.Shader.Get_Bits());
    // The device's stream and indices are no longer the pending ones.
    PendingState.Dirty |= Block::VERTEX_BUFFERS_CHANGED | Block::INDEX_BUFFER_CHANGED;
}

void DX8Wrapper::Draw_Triangles(int start_index, int polygon_count, int min_vertex_index,
                                int vertex_count) {
    Draw(D3DPT_TRIANGLELIST, start_index, polygon_count, min_vertex_index, vertex_count);
}

void DX8Wrapper::Draw_Or_Queue_Triangles(int kind, int start_index, int polygon_count,
                                         int min_vertex_index, int vertex_count) {
    // Kinds 1 and 3 go to the triangle sorter when one exists; every other kind, or no sorter,
    // draws now.
    if ((kind == 1 || kind == 3) && TriangleSorter != nullptr) {
        TriangleSorter->Insert_Triangles_Unbounded(start_index, polygon_count, min_vertex_index,
                                                   vertex_count);
        return;
    }
    Draw_Triangles(start_index, polygon_count, min_vertex_index, vertex_count);
}

void DX8Wrapper::Draw_Strip(int start_index, int polygon_count, int min_vertex_index,
                            int vertex_count) {
    Draw(D3DPT_TRIANGLESTRIP, start_index, polygon_count, min_vertex_index, vertex_count);
}

void DX8Wrapper::Clear(bool clear_color, bool clear_depth, const Float3Class& color, float z,
                       DWORD stencil) {
    if (D3DDevice == nullptr) {
        return;
    }
    // Without a depth surface there is no depth or stencil to clear (the call would fail whole).
    bool has_depth = false;
    bool has_stencil = false;
    IDirect3DSurface8* depth = nullptr;
    Count_DX8_Call();
    // GetDesc and Release count as two more calls. Only D15S1, D24S8 and D24X4S4 have their
    // stencil cleared with the depth.
    if (SUCCEEDED(D3DDevice->GetDepthStencilSurface(&depth)) && depth != nullptr) {
        D3DSURFACE_DESC desc{};
        depth->GetDesc(&desc);
        depth->Release();
        CurrentFrame.DeviceCalls += 2;
        has_depth = true;
        has_stencil = desc.Format == D3DFMT_D15S1 || desc.Format == D3DFMT_D24S8 ||
                      desc.Format == D3DFMT_D24X4S4;
    }
    DWORD flags = 0;
    if (clear_color) {
        flags |= D3DCLEAR_TARGET;
    }
    if (clear_depth && has_depth) {
        flags |= D3DCLEAR_ZBUFFER | (has_stencil ? D3DCLEAR_STENCIL : 0);
    }
    // Nothing to clear, such as a depth-only clear with no depth surface, skips the device call.
    if (flags == 0) {
        return;
    }
    // Each channel is scaled to 0..255 and truncated; alpha is left 0. Example: (1, 0.5, 0) gives
    // 255, 127, 0, packed as 0x00FF7F00.
    const auto channel = [](float value) { return DWORD(int(value * 255.0f)) & 0xFF; };
    const D3DCOLOR packed = channel(color.x) << 16 | channel(color.y) << 8 | channel(color.z);
    D3DDevice->Clear(0, nullptr, flags, packed, z, stencil);
    Count_DX8_Call();
}

void DX8Wrapper::Set_Viewport(const D3DVIEWPORT8& viewport) {
    if (D3DDevice != nullptr) {
        D3DDevice->SetViewport(&viewport);
    }
    Count_DX8_Call();
}

void DX8Wrapper::Set_Viewport(DWORD x, DWORD y, DWORD width, DWORD height, float min_z,
                              float max_z) {
    Set_Viewport(D3DVIEWPORT8{x, y, width, height, min_z, max_z});
}

// Sends each base render state, then resets the texture stages the caps report, at most
// MAX_TEXTURE_STAGES; with no caps no stage is touched. Material, shader constants and shaders go
// back to none, zero and the dynamic FVF.
void DX8Wrapper::Reset_All_Device_States() {
    struct StateValue {
        D3DRENDERSTATETYPE State;
        DWORD Value;
    };
    static constexpr StateValue BASE_STATES[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAREF, 0},
        {D3DRS_ALPHAFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_DITHERENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_FOGENABLE, FALSE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_ZBIAS, 0},
        {D3DRS_STENCILENABLE, FALSE},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILREF, 0},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
        {D3DRS_TEXTUREFACTOR, 0},
        {D3DRS_CLIPPING, TRUE},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_SOFTWAREVERTEXPROCESSING, FALSE},
        {D3DRS_COLORWRITEENABLE, 15},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    };
    for (const StateValue& state : BASE_STATES) {
        Set_DX8_Render_State(state.State, state.Value);
    }
    const int stages = CurrentCaps != nullptr ? CurrentCaps->Get_Max_Textures_Per_Pass() : 0;
    for (int stage = 0; stage < stages && stage < MAX_TEXTURE_STAGES; ++stage) {
        Set_DX8_Texture_Stage_State(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        Set_DX8_Texture_Stage_State(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        Set_DX8_Texture_Stage_State(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        Set_DX8_Texture_Stage_State(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        Set_DX8_Texture_Stage_State(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        Set_DX8_Texture_Stage_State(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        Set_DX8_Texture_Stage_State(stage, D3DTSS_TEXCOORDINDEX, DWORD(stage));
        Set_DX8_Texture_Stage_State(stage, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        Set_DX8_Texture_Stage_State(stage, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
        Set_DX8_Texture_Stage_State(stage, D3DTSS_BORDERCOLOR, 0);
        Set_DX8_Texture_Stage_State(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        Set_Texture(stage, nullptr);
        // Each stage's texture dirty bit is TEXTURE0_CHANGED shifted by the stage number, so stage
        // 2 marks the bit two above it.
        PendingState.Dirty |= Block::TEXTURE0_CHANGED << stage;
    }
    Set_Material(nullptr);
    // One zero table sized for all vertex constants also serves the pixel constants, which read
    // only its first PIXEL_SHADER_CONSTANTS rows.
    static const float ZEROS[D3D8_VERTEX_SHADER_CONSTANTS][4] = {};
    Set_Vertex_Shader_Constant(0, ZEROS, int(D3D8_VERTEX_SHADER_CONSTANTS));
    Set_Pixel_Shader_Constant(0, ZEROS, PIXEL_SHADER_CONSTANTS);
    Set_Vertex_Shader(DYNAMIC_FVF);
    Set_Pixel_Shader(0);
}
