/*
 * Records render state in PendingState and pushes it to the device only when Apply_Pending_State
 * runs. Each setter stores its value, takes references on textures, material and buffers, and
 * raises a bit in PendingState.Dirty. Apply_Pending_State then sends only the flagged parts in a
 * fixed order and clears the change bits. The world and view identity marks share Dirty with the
 * change bits but survive the apply. Projection and the other transforms besides world and view,
 * the ambient colour, and Apply_Render_State's lights and matrices bypass the pending block.
 */
#include "device/bound_references.h"
#include "device/buffers/dynamic_buffers.h"
#include "device/caps/device_caps.h"
#include "device/state/vertex_material.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "math/matrix/mat44.h"

#include <cmath>
#include <cstring>

namespace {

using Block = DeviceStateBlock;

// This transposes the matrix: Mat44 element [row][column] goes to D3D m[column][row], so element
// [0][3] lands in _41.
D3DMATRIX To_D3D(const Mat44Class& matrix) {
    D3DMATRIX out;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out.m[column][row] = matrix[row][column];
        }
    }
    return out;
}

// This is the inverse of To_D3D, so converting one way and back gives the starting matrix.
Mat44Class From_D3D(const D3DMATRIX& matrix) {
    Mat44Class out;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out[row][column] = matrix.m[column][row];
        }
    }
    return out;
}

D3DMATRIX D3D_Identity() {
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    return identity;
}

D3DCOLORVALUE Colour_Value(const Float3Class& colour, float scale, float alpha) {
    return D3DCOLORVALUE{colour.x * scale, colour.y * scale, colour.z * scale, alpha};
}

// Each component times 255, truncated, as 0x00RRGGBB.
DWORD Pack_Colour(const Float3Class& colour) {
    // Example: (1.0, 0.5, 0.0) gives 255, 127 (127.5 truncated) and 0, packed as 0x00FF7F00.
    // Components outside 0..1 are not clamped; the mask keeps only the low byte.
    const auto channel = [](float value) { return DWORD(int(value * 255.0f)) & 0xFF; };
    return channel(colour.x) << 16 | channel(colour.y) << 8 | channel(colour.z);
}

// Stage loops run up to this count: the device's per-pass texture limit capped at STAGE_COUNT. It
// is 0 while no caps exist, and then those loops do nothing.
int Stages_Per_Pass() {
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    const int stages = caps != nullptr ? caps->Get_Max_Textures_Per_Pass() : 0;
    return stages < Block::STAGE_COUNT ? stages : Block::STAGE_COUNT;
}

} // namespace

// ---- Pending setters --------------------------------------------------------------------------

void DX8Wrapper::Set_Shader(const ShaderBitsClass& shader) {
    // ShaderReapply raises the flag even for an equal shader, so the next apply resends it.
    if (ShaderReapply || !(shader == PendingState.Shader)) {
        PendingState.Shader = shader;
        PendingState.Dirty |= Block::SHADER_CHANGED;
    }
}

void DX8Wrapper::Set_Texture(int stage, BaseTextureClass* texture) {
    // Stages outside 0..STAGE_COUNT-1 are ignored, and rebinding the texture a stage already has
    // raises no flag.
    if (stage < 0 || stage >= Block::STAGE_COUNT || PendingState.Textures[stage] == texture) {
        return;
    }
    Swap_Reference(PendingState.Textures[stage], texture);
    // Each stage has its own bit, so stage 2 sets TEXTURE0_CHANGED << 2.
    PendingState.Dirty |= Block::TEXTURE0_CHANGED << stage;
}

void DX8Wrapper::Set_Material(VertexMaterialClass* material) {
    if (PendingState.Material == material) {
        return;
    }
    Swap_Reference(PendingState.Material, material);
    PendingState.Dirty |= Block::MATERIAL_CHANGED;
}

void DX8Wrapper::Set_Transform(D3DTRANSFORMSTATETYPE type, const Mat44Class& matrix) {
    const D3DMATRIX d3d = To_D3D(matrix);
    if (type == D3DTS_WORLD) {
        PendingState.World = d3d;
        // Storing any world matrix clears the identity mark, so a later Set_World_Identity stores
        // and flags identity again instead of skipping.
        PendingState.Dirty = (PendingState.Dirty | Block::WORLD_CHANGED) & ~Block::WORLD_IDENTITY;
    } else if (type == D3DTS_VIEW) {
        PendingState.View = d3d;
        PendingState.Dirty = (PendingState.Dirty | Block::VIEW_CHANGED) & ~Block::VIEW_IDENTITY;
    } else {
        if (type == D3DTS_PROJECTION) {
            // A projection change resets ProjectionRange to zero. Types other than world and view
            // are handed to SetTransform at once, and the call is counted even with no device.
            ProjectionRange[0] = ProjectionRange[1] = 0.0f;
        } else {
            // Only transforms that are not the projection count toward CurrentFrame.Transforms.
            ++CurrentFrame.Transforms;
        }
        if (D3DDevice != nullptr) {
            D3DDevice->SetTransform(type, &d3d);
        }
        Count_DX8_Call();
    }
}

void DX8Wrapper::Get_Transform(D3DTRANSFORMSTATETYPE type, Mat44Class& matrix) {
    if (type == D3DTS_WORLD) {
        // World and view are read from the pending copy, so a value that was set but not yet
        // applied is returned.
        matrix = (PendingState.Dirty & Block::WORLD_IDENTITY) != 0 ? Mat44Class::IDENTITY
                                                                   : From_D3D(PendingState.World);
    } else if (type == D3DTS_VIEW) {
        matrix = (PendingState.Dirty & Block::VIEW_IDENTITY) != 0 ? Mat44Class::IDENTITY
                                                                  : From_D3D(PendingState.View);
    } else {
        // This starts as identity, so with no device the caller gets the identity matrix.
        D3DMATRIX d3d = D3D_Identity();
        if (D3DDevice != nullptr) {
            D3DDevice->GetTransform(type, &d3d);
            Count_DX8_Call();
        }
        matrix = From_D3D(d3d);
    }
}

void DX8Wrapper::Set_Projection_Transform(const Mat44Class& matrix) {
    Set_Transform(D3DTS_PROJECTION, matrix);
}

void DX8Wrapper::Get_Projection_Transform(Mat44Class& matrix) {
    Get_Transform(D3DTS_PROJECTION, matrix);
}

void DX8Wrapper::Set_World_Identity() {
    // If the identity is already marked, nothing is stored and no flag is raised.
    if ((PendingState.Dirty & Block::WORLD_IDENTITY) != 0) {
        return;
    }
    PendingState.World = D3D_Identity();
    // Both bits are set: the identity mark lets later calls skip, and the change bit sends the
    // matrix on the next apply.
    PendingState.Dirty |= Block::WORLD_IDENTITY | Block::WORLD_CHANGED;
}

void DX8Wrapper::Set_View_Identity() {
    if ((PendingState.Dirty & Block::VIEW_IDENTITY) != 0) {
        return;
    }
    PendingState.View = D3D_Identity();
    PendingState.Dirty |= Block::VIEW_IDENTITY | Block::VIEW_CHANGED;
}

void DX8Wrapper::Set_Light(int index, const LightValuesStruct& light) {
    if (index < 0 || index >= Block::LIGHT_COUNT) {
        return;
    }
    D3DLIGHT8 d3d{};
    // An unknown Kind keeps the zero Type left by the value-initialised struct.
    switch (light.Kind) {
    case LightValuesStruct::POINT:
        d3d.Type = D3DLIGHT_POINT;
        break;
    case LightValuesStruct::DIRECTIONAL:
        d3d.Type = D3DLIGHT_DIRECTIONAL;
        break;
    case LightValuesStruct::SPOT:
        d3d.Type = D3DLIGHT_SPOT;
        break;
    default:
        break;
    }
    // Colours are scaled by Intensity with alpha 1: Diffuse (1, 0.5, 0) at intensity 2 becomes (2,
    // 1, 0, 1).
    d3d.Diffuse = Colour_Value(light.Diffuse, light.Intensity, 1.0f);
    d3d.Specular = Colour_Value(light.Specular, light.Intensity, 1.0f);
    d3d.Ambient = Colour_Value(light.Ambient, light.Intensity, 1.0f);
    d3d.Position = D3DVECTOR{light.Position.x, light.Position.y, light.Position.z};
    d3d.Direction = D3DVECTOR{light.Direction.x, light.Direction.y, light.Direction.z};
    d3d.Range = light.Attenuation_End;
    d3d.Falloff = light.Spot_Exponent;
    d3d.Theta = light.Spot_Angle;
    d3d.Phi = light.Spot_Angle;
    d3d.Attenuation0 = 1.0f;
    // Linear attenuation is 1 / Attenuation_Start unless start and end are within 0.00001 of each
    // other; then only the constant term of 1 remains. Start 2 and end 10 give 0.5.
    d3d.Attenuation1 = std::fabs(light.Attenuation_End - light.Attenuation_Start) < 0.00001f
                           ? 0.0f
                           : 1.0f / light.Attenuation_Start;
    d3d.Attenuation2 = 0.0f;
    PendingState.Lights[index] = d3d;
    // Setting a light also enables its slot; only Set_Lighting disables slots.
    PendingState.Light_Enabled[index] = 1;
    PendingState.Dirty |= Block::LIGHT0_CHANGED << index;
}

void DX8Wrapper::Set_Lighting(const LightEnvironmentStruct* environment, bool apply) {
    // Nothing changes, not even the ambient colour, unless apply is true and an environment is
    // given.
    if (!apply || environment == nullptr) {
        return;
    }
    // Ambient goes through Set_DX8_Render_State at once rather than waiting for
    // Apply_Pending_State.
    Set_DX8_Render_State(D3DRS_AMBIENT, Pack_Colour(environment->Ambient));
    int count = environment->Count;
    // The count is clamped to 0..LIGHT_COUNT, so a negative count disables every slot and extra
    // entries are ignored.
    count = count < 0 ? 0 : (count > Block::LIGHT_COUNT ? Block::LIGHT_COUNT : count);
    for (int i = 0; i < count; ++i) {
        const LightEnvironmentStruct::DirectionalLight& source = environment->Lights[i];
        D3DLIGHT8 d3d{};
        d3d.Type = D3DLIGHT_DIRECTIONAL;
        d3d.Diffuse = Colour_Value(source.Colour, 1.0f, 0.0f);
        // The stored direction is negated, and the diffuse alpha here is 0, unlike Set_Light.
        d3d.Direction = D3DVECTOR{-source.Direction.x, -source.Direction.y, -source.Direction.z};
        PendingState.Lights[i] = d3d;
        PendingState.Light_Enabled[i] = 1;
        PendingState.Dirty |= Block::LIGHT0_CHANGED << i;
    }
    // Slots past the count are disabled and flagged, so lights left from an earlier environment
    // are switched off on apply.
    for (int i = count; i < Block::LIGHT_COUNT; ++i) {
        PendingState.Light_Enabled[i] = 0;
        PendingState.Dirty |= Block::LIGHT0_CHANGED << i;
    }
}

void DX8Wrapper::Set_Vertex_Buffer(VertexBufferBaseClass* buffer, int stream) {
    // Only streams 0 and 1 are accepted.
    if (stream < 0 || stream > 1) {
        return;
    }
    // Any plain bind ends a dynamic range, so Apply_Buffers adds no dynamic start to the index
    // base.
    PendingState.Dynamic_Vertex_Start = 0;
    PendingState.Dynamic_Vertex_Count = 0;
    Swap_Bound_Buffer(PendingState.Vertex_Buffers[stream], buffer);
    PendingState.Vertex_Kind[stream] = buffer != nullptr ? buffer->Get_Kind() : Block::BUFFER_NONE;
    PendingState.Dirty |= Block::VERTEX_BUFFERS_CHANGED;
}

void DX8Wrapper::Set_Index_Buffer(IndexBufferBaseClass* buffer, int base_vertex_index) {
    PendingState.Dynamic_Index_Start = 0;
    Swap_Bound_Buffer(PendingState.Index_Buffer, buffer);
    // The base is truncated to 16 bits, so 70000 is stored as 4464.
    PendingState.Base_Vertex_Index = static_cast<uint16_t>(base_vertex_index);
    PendingState.Index_Kind = buffer != nullptr ? buffer->Get_Kind() : Block::BUFFER_NONE;
    PendingState.Dirty |= Block::INDEX_BUFFER_CHANGED;
}

void DX8Wrapper::Set_Dynamic_Vertex_Buffer(const DynamicVertexAccessClass& access) {
    // Stream 1 is cleared first. That call also zeroes the dynamic start and count, which are then
    // set below.
    Set_Vertex_Buffer(nullptr, 1);
    Swap_Bound_Buffer(PendingState.Vertex_Buffers[0], access.Get_Vertex_Buffer());
    PendingState.Vertex_Kind[0] = access.Get_Kind();
    PendingState.Dynamic_Vertex_Start = access.Get_Start_Vertex();
    PendingState.Dynamic_Vertex_Count = access.Get_Vertex_Count();
    // The index flag is raised too, because Apply_Buffers adds Dynamic_Vertex_Start to the index
    // base, and that start has just changed.
    PendingState.Dirty |= Block::VERTEX_BUFFERS_CHANGED | Block::INDEX_BUFFER_CHANGED;
}

void DX8Wrapper::Set_Dynamic_Index_Buffer(const DynamicIndexAccessClass& access,
                                          int base_vertex_index) {
    Swap_Bound_Buffer(PendingState.Index_Buffer, access.Get_Index_Buffer());
    PendingState.Index_Kind = access.Get_Kind();
    PendingState.Dynamic_Index_Start = access.Get_Start_Index();
    PendingState.Base_Vertex_Index = static_cast<uint16_t>(base_vertex_index);
    PendingState.Dirty |= Block::INDEX_BUFFER_CHANGED;
}

// Shader, material and textures go through the setters, so only real differences are flagged.
// Lights and the world and view matrices go to Set_DX8_Light and Set_DX8_Transform directly, and
// PendingState's copies are left as they were.
void DX8Wrapper::Apply_Render_State(const DeviceStateBlock& snapshot) {
    Set_Shader(snapshot.Shader);
    Set_Material(snapshot.Material);
    for (int stage = 0; stage < Stages_Per_Pass(); ++stage) {
        Set_Texture(stage, snapshot.Textures[stage]);
    }
    // Lights after the first disabled one are left as they are.
    for (int i = 0; i < Block::LIGHT_COUNT; ++i) {
        if (snapshot.Light_Enabled[i] == 0) {
            Set_DX8_Light(i, nullptr);
            break;
        }
        Set_DX8_Light(i, &snapshot.Lights[i]);
    }
    Set_DX8_Transform(D3DTS_WORLD, snapshot.World);
    Set_DX8_Transform(D3DTS_VIEW, snapshot.View);
}

// Every held buffer, material and stage-texture reference is dropped without raising any dirty
// bit.
void DX8Wrapper::Release_Render_State() {
    Swap_Bound_Buffer(PendingState.Vertex_Buffers[0], static_cast<VertexBufferBaseClass*>(nullptr));
    Swap_Bound_Buffer(PendingState.Vertex_Buffers[1], static_cast<VertexBufferBaseClass*>(nullptr));
    Swap_Bound_Buffer(PendingState.Index_Buffer, static_cast<IndexBufferBaseClass*>(nullptr));
    Swap_Reference(PendingState.Material, static_cast<VertexMaterialClass*>(nullptr));
    for (int stage = 0; stage < Stages_Per_Pass(); ++stage) {
        Swap_Reference(PendingState.Textures[stage], static_cast<BaseTextureClass*>(nullptr));
    }
}

void DX8Wrapper::Release_Stage_Textures_And_Material() {
    for (int stage = 0; stage < Stages_Per_Pass(); ++stage) {
        Set_Texture(stage, nullptr);
        // The stage is flagged even when Set_Texture returned early because the stage was already
        // null, so the next apply clears the stage.
        PendingState.Dirty |= Block::TEXTURE0_CHANGED << stage;
    }
    Set_Material(nullptr);
    PendingState.Dirty |= Block::MATERIAL_CHANGED;
}

// ---- Textures on the device -------------------------------------------------------------------

void DX8Wrapper::Set_DX8_Texture(int stage, IDirect3DBaseTexture8* texture) {
    // BoundTextures mirrors what was last handed to SetTexture, so binding the same pointer again
    // makes no call. Stages here go up to MAX_TEXTURE_STAGES, not STAGE_COUNT.
    if (stage < 0 || stage >= MAX_TEXTURE_STAGES || BoundTextures[stage] == texture) {
        return;
    }
    if (texture != nullptr) {
        // Each stage holds one reference to its texture, which is released when the stage is
        // replaced or cleared.
        texture->AddRef();
    }
    if (BoundTextures[stage] != nullptr) {
        BoundTextures[stage]->Release();
    }
    BoundTextures[stage] = texture;
    if (D3DDevice != nullptr) {
        D3DDevice->SetTexture(static_cast<DWORD>(stage), texture);
    }
    Count_Texture_Change();
    Count_DX8_Call();
}

void DX8Wrapper::Clear_Stage_Texture(int stage) {
    Set_DX8_Texture(stage, nullptr);
}

void DX8Wrapper::Clear_Stage_Textures() {
    for (int stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) {
        Clear_Stage_Texture(stage);
    }
}

// ---- Apply ------------------------------------------------------------------------------------

void DX8Wrapper::Apply_Pending_State() {
    // Identity marks are state, not changes. Masking them off lets a block whose only set bits are
    // marks return early.
    const DWORD dirty = PendingState.Dirty & ~Block::IDENTITY_MARKS;
    if (dirty == 0) {
        return;
    }
    if ((dirty & Block::SHADER_CHANGED) != 0) {
        PendingState.Shader.Apply_To_Device();
    }
    // Textures are applied after the shader, and a flagged null stage is cleared.
    for (int stage = 0; stage < Stages_Per_Pass(); ++stage) {
        if ((dirty & (Block::TEXTURE0_CHANGED << stage)) == 0) {
            continue;
        }
        BaseTextureClass* texture = PendingState.Textures[stage];
        if (texture != nullptr) {
            texture->Apply(stage);
        } else {
            Clear_Stage_Texture(stage);
        }
    }
    if ((dirty & Block::MATERIAL_CHANGED) != 0) {
        if (PendingState.Material != nullptr) {
            PendingState.Material->Apply();
        } else {
            VertexMaterialClass::Apply_Null();
        }
    }
    if ((dirty & Block::LIGHTS_CHANGED) != 0) {
        Apply_Lights(dirty);
    }
    if ((dirty & Block::WORLD_CHANGED) != 0) {
        Set_DX8_Transform(D3DTS_WORLD, PendingState.World);
    }
    if ((dirty & Block::VIEW_CHANGED) != 0) {
        Set_DX8_Transform(D3DTS_VIEW, PendingState.View);
    }
    // Buffers go last and this call is always made; Apply_Buffers tests its own bits.
    Apply_Buffers(dirty);
    // Only the identity marks are kept, so Set_World_Identity and Set_View_Identity can still skip
    // after an apply.
    PendingState.Dirty &= Block::IDENTITY_MARKS;
}

void DX8Wrapper::Apply_Lights(DWORD dirty) {
    for (int i = 0; i < Block::LIGHT_COUNT; ++i) {
        if ((dirty & (Block::LIGHT0_CHANGED << i)) == 0) {
            continue;
        }
        if (PendingState.Light_Enabled[i] != 0) {
            // Sent whether or not it changed.
            Set_DX8_Light(i, &PendingState.Lights[i]);
        } else {
            Set_DX8_Light(i, nullptr);
        }
    }
}

void DX8Wrapper::Apply_Buffers(DWORD dirty) {
    if ((dirty & Block::VERTEX_BUFFERS_CHANGED) != 0) {
        for (int stream = 0; stream < 2; ++stream) {
            const int kind = PendingState.Vertex_Kind[stream];
            VertexBufferBaseClass* buffer = PendingState.Vertex_Buffers[stream];
            // System-memory kinds are never bound as streams and are not counted.
            if (kind == Block::BUFFER_SYSTEM || kind == Block::BUFFER_DYNAMIC_SYSTEM) {
                continue;
            }
            if (buffer != nullptr) {
                if (D3DDevice != nullptr) {
                    D3DDevice->SetStreamSource(UINT(stream), buffer->Get_DX8_Vertex_Buffer(),
                                               buffer->FVF_Info().Get_FVF_Size());
                }
                // Through the cache, so a later set of the old value is not dropped.
                if (buffer->FVF_Info().Get_FVF() != 0) {
                    Set_Vertex_Shader(buffer->FVF_Info().Get_FVF());
                }
            } else if (D3DDevice != nullptr) {
                D3DDevice->SetStreamSource(UINT(stream), nullptr, 0);
            }
            // The bind is counted even when there is no device.
            ++CurrentFrame.VertexBuffers;
            Count_DX8_Call();
        }
    }
    if ((dirty & Block::INDEX_BUFFER_CHANGED) != 0) {
        const int kind = PendingState.Index_Kind;
        IndexBufferBaseClass* buffer = PendingState.Index_Buffer;
        // A system-memory index buffer is skipped; returning here is fine because this is the last
        // step.
        if (kind == Block::BUFFER_SYSTEM || kind == Block::BUFFER_DYNAMIC_SYSTEM) {
            return;
        }
        if (D3DDevice != nullptr) {
            if (buffer != nullptr) {
                // The base is the dynamic vertex start plus Base_Vertex_Index, so 100 and 4 give
                // 104.
                D3DDevice->SetIndices(buffer->Get_DX8_Index_Buffer(),
                                      UINT(PendingState.Dynamic_Vertex_Start) +
                                          PendingState.Base_Vertex_Index);
            } else {
                D3DDevice->SetIndices(nullptr, 0);
            }
        }
        ++CurrentFrame.IndexBuffers;
        Count_DX8_Call();
    }
}
