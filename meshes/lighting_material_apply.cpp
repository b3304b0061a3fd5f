// Sending a lighting material to the device: the record every time, render and stage states
// through the device layer's caches.

#include "device/wrapper/dx8_wrapper.h"
#include "meshes/lighting_material.h"
#include "meshes/mappers/uv_mapper.h"

// The record is sent on every call, while the states pass through the device layer's caches, so
// lighting and the three colour sources always reflect this material.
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
        // A stage with a mapper lets the mapper set its states from the stage's coordinate set;
        // otherwise the stage reads that set directly with texture transforms off.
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
