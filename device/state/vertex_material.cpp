/*
 * Sends material records to the Direct3D 8 device and sets up the state used when no lit material
 * applies. Apply_Null is Apply_Unlit with a fixed white record. Both turn lighting off, take
 * ambient, diffuse and emissive colour from the record, and point each stage at its own coordinate
 * set.
 */
#include "device/state/vertex_material.h"

#include "device/wrapper/dx8_wrapper.h"

namespace {

// Diffuse and ambient are white at full alpha, specular and emissive are zero, and power is 1.
const D3DMATERIAL8 NO_MATERIAL = {
    {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1.0f};

} // namespace

void VertexMaterialClass::Send_Record(const D3DMATERIAL8& record) {
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    // Without a device the record is skipped, but the change is still counted.
    if (device != nullptr) {
        device->SetMaterial(&record);
    }
    DX8Wrapper::Count_Material_Change();
}

void VertexMaterialClass::Apply_Null() {
    Apply_Unlit(NO_MATERIAL);
}

void VertexMaterialClass::Apply_Unlit(const D3DMATERIAL8& record) {
    DX8Wrapper::Set_DX8_Render_State(D3DRS_LIGHTING, 0);
    Send_Record(record);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    DX8Wrapper::Set_DX8_Render_State(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    // Stage i reads coordinate set i with transforms off; for example, stage 1 reads the second
    // set.
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_TEXCOORDINDEX,
                                                static_cast<DWORD>(stage));
        DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_TEXTURETRANSFORMFLAGS,
                                                D3DTTFF_DISABLE);
    }
}
