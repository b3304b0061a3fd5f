/*
 * Routes the device layer's texture queries to the engine's settings and to the asset manager's
 * texture table. While there is no asset manager instance, a texture request returns null and a
 * walk visits nothing.
 */
#include "engine/engine_texture_hooks.h"

#include "device/wrapper/dx8_wrapper.h"
#include "engine/assets/asset_manager.h"
#include "engine/ov3d.h"

namespace {

TextureClass* Get_Managed_Texture(const char* name, int mip_count, int format,
                                  bool allow_compression) {
    OV3DAssetManager* manager = OV3DAssetManager::Get_Instance();
    // The format arrives as a plain int and is cast to TextureFormatType.
    return manager != nullptr
               ? manager->Get_Texture(name, mip_count, TextureFormatType(format), allow_compression)
               : nullptr;
}

void For_Each_Managed_Texture(void (*visit)(TextureClass* texture, void* context), void* context) {
    const OV3DAssetManager* manager = OV3DAssetManager::Get_Instance();
    if (manager == nullptr) {
        return;
    }
    using Table = OV3DAssetManager::TextureTableType;
    // Each texture in the table is passed to visit together with the caller's context, in the
    // order the hash iterator gives.
    for (IndexHashIteratorClass<Table> walk(manager->Peek_Texture_Table()); !walk.Is_Done();
         walk.Advance()) {
        visit(walk.Peek_Value(), context);
    }
}

} // namespace

void Install_Engine_Texture_Hooks() {
    // The hooks are read, changed and written back, so entries from Install_Engine_Device_Hooks
    // and others are kept.
    DeviceResourceHooksStruct hooks = DX8Wrapper::Get_Resource_Hooks();
    hooks.Is_Texturing_Enabled = OV3D::Is_Texturing_Enabled;
    hooks.Get_Sync_Time = OV3D::Get_Sync_Time;
    hooks.Get_Texture_Reduction = OV3D::Get_Texture_Reduction;
    hooks.Get_Large_Texture_Extra_Reduction = OV3D::Get_Large_Texture_Extra_Reduction;
    hooks.Get_Texture_Bit_Depth = OV3D::Get_Texture_Bit_Depth;
    hooks.Get_Texture = Get_Managed_Texture;
    hooks.For_Each_Texture = For_Each_Managed_Texture;
    DX8Wrapper::Set_Resource_Hooks(hooks);
}
