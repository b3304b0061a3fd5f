/*
 * Keeps the recreators of default-pool textures in one shared list: Add prepends a node the list
 * then owns, and Remove and Free_All delete nodes. Release_Textures runs before a device reset and
 * Recreate_Textures after it; each recreator then builds a new default-pool Direct3D texture from
 * its stored size, mip count and format.
 */
#include "device/textures/texture_recreate_list.h"

#include "device/resource_hook_log.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"

namespace {

// Made on first use, so the list exists whatever the order of static initialisation.
TypedObjectListClass<TextureRecreatorClass>& Recreators() {
    static TypedObjectListClass<TextureRecreatorClass> list;
    return list;
}

} // namespace

TextureRecreatorClass::TextureRecreatorClass(BaseTextureClass* texture, int width, int height,
                                             int mip_count, TextureFormatType format,
                                             bool render_target)
    : Width(width), Height(height), MipCount(mip_count), Texture(texture), Format(format),
      RenderTarget(render_target) {}

// Depth is set here, so Recreate takes the depth path and Format stays TF_UNKNOWN.
TextureRecreatorClass::TextureRecreatorClass(BaseTextureClass* texture, int width, int height,
                                             int mip_count, DepthFormatType format)
    : Width(width), Height(height), MipCount(mip_count), Texture(texture), DepthFormat(format),
      Depth(true) {}

void TextureRecreatorClass::Recreate() {
    IDirect3DTexture8* d3d_texture =
        Depth ? DX8Wrapper::Create_Depth_Texture(Width, Height, DepthFormat, MipCount,
                                                 D3DPOOL_DEFAULT)
              : DX8Wrapper::Create_Texture(Width, Height, Format, MipCount, D3DPOOL_DEFAULT,
                                           RenderTarget);
    // On failure the texture gets no new Direct3D texture from this call.
    if (d3d_texture == nullptr) {
        return;
    }
    // The texture keeps its own format and settings; it only takes the new Direct3D texture.
    Texture->Replace_D3D_Texture(d3d_texture, true, false);
    d3d_texture->Release();
}

void TextureRecreateList::Add(TextureRecreatorClass* recreator) {
    if (recreator != nullptr) {
        Recreators().Prepend(recreator, true);
    }
}

// Linear search; only the first node for that texture is deleted, and a texture without a node is
// ignored.
void TextureRecreateList::Remove(BaseTextureClass* texture) {
    for (TypedObjectListIteratorClass<TextureRecreatorClass> walk(Recreators()); !walk.Is_Done();
         walk.Next()) {
        TextureRecreatorClass* recreator = walk.Peek_Obj();
        if (recreator->Peek_Texture() == texture) {
            // Returns at once so the iterator never advances from a deleted node.
            Recreators().Remove(recreator);
            delete recreator;
            return;
        }
    }
}

void TextureRecreateList::Release_Textures() {
    ResourceHookLog::Note("TextureRecreateList::Release_Textures");
    for (TypedObjectListIteratorClass<TextureRecreatorClass> walk(Recreators()); !walk.Is_Done();
         walk.Next()) {
        // Nodes hold uncounted texture pointers, so each texture has to be removed from the list
        // before it is destroyed.
        walk.Peek_Obj()->Peek_Texture()->Release_D3D_Texture();
    }
}

void TextureRecreateList::Recreate_Textures() {
    ResourceHookLog::Note("TextureRecreateList::Recreate_Textures");
    for (TypedObjectListIteratorClass<TextureRecreatorClass> walk(Recreators()); !walk.Is_Done();
         walk.Next()) {
        walk.Peek_Obj()->Recreate();
    }
}

void TextureRecreateList::Free_All() {
    while (TextureRecreatorClass* recreator = Recreators().Remove_First()) {
        delete recreator;
    }
}

int TextureRecreateList::Count() {
    return Recreators().Count();
}
