// Sending a lighting material (or none) to the device: the record every time, render and stage
// states through the device layer's caches.

#include "device/wrapper/dx8_wrapper.h"
#include "meshes/lighting_material.h"
#include "meshes/mappers/uv_mapper.h"

namespace {

const D3DMATERIAL8 NO_MATERIAL = {
    {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1.0f};

void Send_Record(const D3DMATERIAL8& record) {
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    if (device != nullptr) {
        device->SetMaterial(&record);
    }
    DX8Wrapper::Count_Material_Change();
}

} // namespace

void LightingMaterialClass::Apply() {
    Send_Record(Material);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_LIGHTING, Lighting ? 1u : 0u);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_AMBIENTMATERIALSOURCE,
                                     static_cast<DWORD>(Ambient_Source));
    DX8Wrapper::Set_DX8_Render_State(D3DRS_DIFFUSEMATERIALSOURCE,
                                     static_cast<DWORD>(Diffuse_Source));
    DX8Wrapper::Set_DX8_Render_State(D3DRS_EMISSIVEMATERIALSOURCE,
                                     static_cast<DWORD>(Emissive_Source));
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        if (Mappers[stage] != nullptr) {
            Mappers[stage]->Apply(UV_Source[stage]);
        } else {
            DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_TEXCOORDINDEX,
                                                    static_cast<DWORD>(UV_Source[stage]));
            DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_TEXTURETRANSFORMFLAGS,
                                                    D3DTTFF_DISABLE);
        }
    }
}

void LightingMaterialClass::Apply_Null() {
    DX8Wrapper::Set_DX8_Render_State(D3DRS_LIGHTING, 0);
    Send_Record(NO_MATERIAL);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_TEXCOORDINDEX,
                                                static_cast<DWORD>(stage));
        DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_TEXTURETRANSFORMFLAGS,
                                                D3DTTFF_DISABLE);
    }
}

void LightingMaterialClass::Apply_Vertex_Material(RefCountedClass* material) {
    if (material != nullptr) {
        static_cast<LightingMaterialClass*>(material)->Apply();
    } else {
        Apply_Null();
    }
}
