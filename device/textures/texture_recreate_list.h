#pragma once
// Default-pool textures lose their Direct3D texture around every device reset: each has a
// recreator in this list, which releases the Direct3D texture before the reset and makes it again
// after it.

#include "device/format_codes.h"
#include "foundation/containers/multi_list.h"

class BaseTextureClass;

class TextureRecreatorClass : public ListMemberClass {
public:
    // A colour texture (render target or not).
    TextureRecreatorClass(BaseTextureClass* texture, int width, int height, int mip_count,
                          TextureFormatType format, bool render_target);
    // A depth texture.
    TextureRecreatorClass(BaseTextureClass* texture, int width, int height, int mip_count,
                          DepthFormatType format);
    ~TextureRecreatorClass() override = default;

    // Makes the Direct3D texture again in the default pool and gives it to the texture.
    virtual void Recreate();
    BaseTextureClass* Peek_Texture() const { return Texture; }

private:
    int Width;
    int Height;
    int MipCount;
    BaseTextureClass* Texture; // not a counted reference
    TextureFormatType Format = TF_UNKNOWN;
    DepthFormatType DepthFormat = DF_UNKNOWN;
    bool RenderTarget = false;
    bool Depth = false;
};

class TextureRecreateList {
public:
    // Puts the node at the head of the list (the list owns it).
    static void Add(TextureRecreatorClass* recreator);
    // Deletes the node of that texture.
    static void Remove(BaseTextureClass* texture);
    // Before a reset: every listed texture releases its Direct3D texture.
    static void Release_Textures();
    // After a reset: every node makes its texture again.
    static void Recreate_Textures();
    // Deletes every node (engine shut-down).
    static void Free_All();
    static int Count();
};
