#pragma once
// The engine's texture objects. A texture made by name holds no Direct3D texture until its first
// Apply, which loads it (a preview first, the full image later); textures unused for a while give
// their video memory back and load again on their next use. Render targets and textures made
// from surfaces or Direct3D textures are "locked": never unloaded, never reloaded from a file.
// Default-pool textures lose their Direct3D texture around a device reset and are made again.

#include "d3d8/d3d8.h"
#include "device/format_codes.h"
#include "foundation/refcount/ref_counted.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>

class ImageSurfaceClass;
class TextureClass;
class TextureLoadJobClass;

class BaseTextureClass : public RefCountedClass {
public:
    enum PoolType : int { POOL_DEFAULT = 0, POOL_MANAGED = 1, POOL_SYSTEMMEM = 2 };
    // How long a texture loaded by name may stay unused before it is unloaded.
    static constexpr uint32_t DEFAULT_INACTIVATION_TIME = 20000;

    BaseTextureClass(const BaseTextureClass&) = delete;
    BaseTextureClass& operator=(const BaseTextureClass&) = delete;
    ~BaseTextureClass() override;

    // ---- Virtual operations, in slot order ----
    // Loads the texture on first use (nothing for textures that are never loaded by name).
    virtual void Init() = 0;
    // Takes the new Direct3D texture (adding a reference, releasing the old one); with
    // mark_initialized the format and size are read from level 0.
    virtual void Replace_D3D_Texture(IDirect3DTexture8* texture, bool mark_initialized = true,
                                     bool clear_inactivation = false) = 0;
    // Binds the texture to a stage.
    virtual void Apply(int stage) = 0;
    virtual TextureClass* As_Texture() { return nullptr; }

    // ---- State ----
    int Get_Mip_Count() const { return MipCount; }
    bool Is_Initialized() const { return Initialized; }
    bool Is_Plus_Named() const { return PlusNamed; }
    bool Is_Compression_Allowed() const { return AllowCompression; }
    bool Is_Locked() const { return Locked; }
    uint32_t Get_Inactivation_Time() const { return InactivationTime; }
    void Set_Inactivation_Time(uint32_t milliseconds) { InactivationTime = milliseconds; }
    uint32_t Get_Extra_Inactivation_Allowance() const { return ExtraInactivationAllowance; }
    uint32_t Get_Last_Idle_Unload_Time() const { return LastIdleUnloadTime; }
    uint32_t Get_Last_Accessed() const { return LastAccessed; }
    float Get_Hue_Shift() const { return HueShift; }
    float Get_Saturation_Shift() const { return SaturationShift; }
    float Get_Value_Shift() const { return ValueShift; }
    // Of the full image, also while a preview is shown.
    int Get_Width() const { return Width; }
    int Get_Height() const { return Height; }
    IDirect3DTexture8* Peek_D3D_Texture() const { return D3DTexture; }
    IDirect3DBaseTexture8* Peek_D3D_Base_Texture() const { return D3DTexture; }
    const char* Get_Texture_Name() const { return Name; }
    const char* Get_Full_Path() const { return FullPath; }
    uint32_t Get_Serial_Number() const { return SerialNumber; }
    int Get_Pool() const { return Pool; }

    // The texture loader's jobs for this texture (null when none).
    TextureLoadJobClass* Peek_Load_Task() const { return LoadTask; }
    TextureLoadJobClass* Peek_Thumbnail_Task() const { return ThumbnailTask; }
    void Set_Load_Task(TextureLoadJobClass* task) { LoadTask = task; }
    void Set_Thumbnail_Task(TextureLoadJobClass* task) { ThumbnailTask = task; }

    // The Direct3D resource priority (0 without a Direct3D texture).
    unsigned Get_Priority() const;
    void Set_Priority(unsigned priority);

    // The sum of the sizes of every level of the Direct3D texture; 0 without one.
    int Get_Texture_Memory_Usage() const;

    // What the loader and the idle release change.
    void Set_Size(int width, int height) {
        Width = width;
        Height = height;
    }
    void Set_Initialized(bool initialized) { Initialized = initialized; }
    void Set_Mip_Count(int mip_count) { MipCount = mip_count; }
    void Set_Last_Accessed(uint32_t time) { LastAccessed = time; }
    void Set_Last_Idle_Unload_Time(uint32_t time) { LastIdleUnloadTime = time; }
    // Releases the Direct3D texture (the pointer becomes null).
    void Release_D3D_Texture();
    // The next serial number a texture constructor takes.
    static uint32_t Peek_Next_Serial_Number() { return NextSerialNumber; }

protected:
    BaseTextureClass(int width, int height, int mip_count, int pool);
    // Holds `texture` (a reference is added) in place of the current one.
    void Hold_D3D_Texture(IDirect3DTexture8* texture);
    // Takes over a reference the caller already owns.
    void Adopt_D3D_Texture(IDirect3DTexture8* texture);
    // Replace_D3D_Texture's common part: true with level 0's description when marked
    // initialised (the size is taken from it).
    bool Take_D3D_Texture(IDirect3DTexture8* texture, bool mark_initialized,
                          bool clear_inactivation, D3DSURFACE_DESC& desc);

    int MipCount;
    bool Initialized = false;
    bool PlusNamed = false;
    bool AllowCompression = false;
    bool Locked = false;
    uint32_t InactivationTime = 0;
    uint32_t ExtraInactivationAllowance = 0;
    uint32_t LastIdleUnloadTime = 0;
    uint32_t LastAccessed = 0;
    float HueShift = 0.0f;
    float SaturationShift = 0.0f;
    float ValueShift = 0.0f;
    int Width;
    int Height;
    IDirect3DTexture8* D3DTexture = nullptr;
    PooledStringClass Name;
    PooledStringClass FullPath;
    uint32_t SerialNumber;
    int Pool;
    TextureLoadJobClass* LoadTask = nullptr;
    TextureLoadJobClass* ThumbnailTask = nullptr;

private:
    static inline uint32_t NextSerialNumber = 0;
};

class TextureClass : public BaseTextureClass {
public:
    // Indexes into the filter tables (texture_filter.h): 0 point, 1 linear, 2 the best the
    // setting and the device allow, 3 the default (slot 2 unless changed).
    enum FilterSlot : int {
        FILTER_POINT = 0,
        FILTER_LINEAR = 1,
        FILTER_BEST = 2,
        FILTER_DEFAULT = 3,
        FILTER_SLOT_COUNT = 4
    };
    enum AddressMode : int { ADDRESS_WRAP = 0, ADDRESS_CLAMP = 1 };

    // A texture made at once (render targets among them); DXT formats allow compression. A
    // default-pool texture is made again after every device reset.
    TextureClass(int width, int height, TextureFormatType format, int mip_count = 0,
                 int pool = POOL_MANAGED, bool render_target = false);
    // A texture loaded by name (from the asset manager), in the managed pool.
    TextureClass(const char* name, const char* full_path, int mip_count = 0,
                 TextureFormatType format = TF_UNKNOWN, bool allow_compression = true);
    // A managed texture of the surface's size and format, filled from it.
    explicit TextureClass(ImageSurfaceClass* surface, int mip_count = 0);
    // Wraps a given Direct3D texture (a reference is added).
    explicit TextureClass(IDirect3DTexture8* d3d_texture);
    ~TextureClass() override;

    void Init() override;
    void Replace_D3D_Texture(IDirect3DTexture8* texture, bool mark_initialized = true,
                             bool clear_inactivation = false) override;
    void Apply(int stage) override;
    TextureClass* As_Texture() override { return this; }

    // Without a loader job and when not locked: the Direct3D texture goes; the next use loads
    // again.
    void Unload();
    // Drops the Direct3D texture for a preview from the thumbnail databases.
    void Load_Locked_Surface();
    // True while the placeholder texture stands in.
    bool Is_Missing() const;
    void Set_Texture_Name(const char* name);
    // A new surface on that level (caller's reference); null without a Direct3D texture.
    ImageSurfaceClass* Get_Surface_Level(int level = 0);
    IDirect3DSurface8* Get_D3D_Surface_Level(int level = 0);
    // How many top mip levels the loaders skip.
    int Get_Reduction() const;
    // Unloads, then keeps the shift for the next load.
    void Set_HSV_Shift(float hue, float saturation, float value);

    TextureFormatType Get_Texture_Format() const { return Format; }
    void Set_Texture_Format(TextureFormatType format) { Format = format; }
    int Get_Min_Filter() const { return MinFilter; }
    int Get_Mag_Filter() const { return MagFilter; }
    int Get_Mip_Filter() const { return MipFilter; }
    void Set_Min_Filter(int slot) { MinFilter = slot; }
    void Set_Mag_Filter(int slot) { MagFilter = slot; }
    void Set_Mip_Filter(int slot) { MipFilter = slot; }
    int Get_U_Address_Mode() const { return UAddress; }
    int Get_V_Address_Mode() const { return VAddress; }
    void Set_U_Address_Mode(int mode) { UAddress = mode; }
    void Set_V_Address_Mode(int mode) { VAddress = mode; }

    // Unbinds whatever texture the stage holds.
    static void Clear_Stage_Texture(int stage);
    // Copy that slot of the filter tables into the default slot of every stage.
    static void Set_Default_Min_Filter(int slot);
    static void Set_Default_Mag_Filter(int slot);
    static void Set_Default_Mip_Filter(int slot);
    // Whether a texture loaded by name shows a thumbnail preview before its full image (on in
    // this engine); off, textures made on the device thread load at once.
    static bool Is_Thumbnail_First() { return ThumbnailFirst; }
    static void Set_Thumbnail_First(bool on) { ThumbnailFirst = on; }

private:
    void Set_Default_Filters();

    TextureFormatType Format = TF_UNKNOWN;
    int MinFilter = FILTER_DEFAULT;
    int MagFilter = FILTER_DEFAULT;
    int MipFilter = FILTER_DEFAULT;
    int UAddress = ADDRESS_WRAP;
    int VAddress = ADDRESS_WRAP;
    static inline bool ThumbnailFirst = true;
};

class DepthTextureClass : public BaseTextureClass {
public:
    // A default-pool depth texture is made again after every device reset.
    DepthTextureClass(int width, int height, DepthFormatType format, int mip_count = 1,
                      int pool = POOL_DEFAULT);
    ~DepthTextureClass() override;

    void Init() override {}
    void Replace_D3D_Texture(IDirect3DTexture8* texture, bool mark_initialized = true,
                             bool clear_inactivation = false) override;
    // Binds the texture through the stage cache; no filter or address states.
    void Apply(int stage) override;

    DepthFormatType Get_Depth_Format() const { return DepthFormat; }

private:
    DepthFormatType DepthFormat;
};
