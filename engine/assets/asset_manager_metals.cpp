// The asset manager's metal set, made from "metals.ini": its textures go into the texture table
// under their own names, so that models naming "!m00.tga" and so on draw with them.
#include "engine/assets/asset_manager.h"

#include "device/textures/texture.h"
#include "engine/assets/metal_texture_set.h"
#include "foundation/ini/ini.h"

void OV3DAssetManager::Load_Metal_Table() {
    if (MetalSet == nullptr) {
        const INIClass ini("metals.ini");
        MetalSet = new MetalTextureSetClass(ini);
    }
    // A second call enters nothing twice. An earlier entry of a metal's name is shadowed.
    Forget_Recent_Textures();
    for (int i = 0; i < MetalSet->Get_Count(); ++i) {
        TextureClass* texture = MetalSet->Get_Texture(i);
        const PooledStringClass name(texture->Get_Texture_Name());
        if (Textures.Find(name) == texture || Textures.Insert(name, texture) < 0) {
            texture->Release_Ref();
        }
    }
}

MetalTextureSetClass* OV3DAssetManager::Get_Metal_Table() {
    return MetalSet;
}
