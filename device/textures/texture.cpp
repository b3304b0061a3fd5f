/*
 * Wraps Direct3D 8 textures for the engine. BaseTextureClass holds a counted D3D texture together
 * with its size, pool and serial number; TextureClass adds the format, filters and loading on
 * demand. A named texture enters LiveTextures, takes its size from a thumbnail where one exists,
 * and Init asks TextureLoader for thumbnail, foreground or background loads, whose textures arrive
 * through Replace_D3D_Texture. Apply initializes a texture on first use and then binds it with its
 * sampler states. Default-pool textures register a recreator in TextureRecreateList, and the base
 * destructor removes it.
 */
#include "device/textures/texture.h"

#include "device/caps/device_caps.h"
#include "device/stats/frame_statistics.h"
#include "device/textures/image_surface.h"
#include "device/textures/live_textures.h"
#include "device/textures/missing_texture.h"
#include "device/textures/texture_filter.h"
#include "device/textures/texture_loader.h"
#include "device/textures/texture_recreate_list.h"
#include "device/textures/texture_settings.h"
#include "device/thumbnails/thumbnail.h"
#include "device/thumbnails/thumbnail_manager.h"
#include "device/wrapper/dx8_wrapper.h"
#include "foundation/profiler/profiler.h"

#include <algorithm>
#include <cstring>

namespace {

// Pool values below POOL_DEFAULT or above POOL_SYSTEMMEM snap to the nearer end.
int Clamp_Pool(int pool) {
    return std::clamp(pool, int(BaseTextureClass::POOL_DEFAULT),
                      int(BaseTextureClass::POOL_SYSTEMMEM));
}

// This range test relies on TF_DXT1 to TF_DXT5 being consecutive codes.
bool Is_DXT(TextureFormatType format) {
    return format >= TF_DXT1 && format <= TF_DXT5;
}

bool Is_Bump(TextureFormatType format) {
    return format >= TF_U8V8 && format <= TF_X8L8V8U8;
}

// Level 0's description; false without one.
bool Top_Level_Description(IDirect3DTexture8* texture, D3DSURFACE_DESC& desc) {
    // A null texture gives false without logging an error.
    if (texture == nullptr) {
        return false;
    }
    const HRESULT result = texture->GetLevelDesc(0, &desc);
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
        return false;
    }
    return true;
}

} // namespace

// ---- BaseTextureClass -------------------------------------------------------------------------

BaseTextureClass::BaseTextureClass(int width, int height, int mip_count, int pool)
    : MipCount(mip_count), Width(width), Height(height), SerialNumber(NextSerialNumber++),
      Pool(Clamp_Pool(pool)) {}

BaseTextureClass::~BaseTextureClass() {
    TextureRecreateList::Remove(this);
    Release_D3D_Texture();
}

void BaseTextureClass::Release_D3D_Texture() {
    if (D3DTexture != nullptr) {
        D3DTexture->Release();
        D3DTexture = nullptr;
    }
}

// The reference is added before Adopt releases the old one, so holding the texture already held
// never drops its last reference.
void BaseTextureClass::Hold_D3D_Texture(IDirect3DTexture8* texture) {
    if (texture != nullptr) {
        texture->AddRef();
    }
    Adopt_D3D_Texture(texture);
}

void BaseTextureClass::Adopt_D3D_Texture(IDirect3DTexture8* texture) {
    // The same texture again: the caller's reference replaces the one already held.
    if (D3DTexture != nullptr) {
        D3DTexture->Release();
    }
    D3DTexture = texture;
}

// Initialized is set even when the description cannot be read; the result is true only when it was
// read and the size was taken from it, and a texture passed without mark_initialized is held but
// never described.
bool BaseTextureClass::Take_D3D_Texture(IDirect3DTexture8* texture, bool mark_initialized,
                                        bool clear_inactivation, D3DSURFACE_DESC& desc) {
    Hold_D3D_Texture(texture);
    if (clear_inactivation) {
        InactivationTime = 0;
    }
    if (!mark_initialized) {
        return false;
    }
    Initialized = true;
    if (!Top_Level_Description(D3DTexture, desc)) {
        return false;
    }
    Set_Size(int(desc.Width), int(desc.Height));
    return true;
}

unsigned BaseTextureClass::Get_Priority() const {
    return D3DTexture != nullptr ? D3DTexture->GetPriority() : 0;
}

void BaseTextureClass::Set_Priority(unsigned priority) {
    if (D3DTexture != nullptr) {
        D3DTexture->SetPriority(priority);
    }
}

int BaseTextureClass::Get_Texture_Memory_Usage() const {
    if (D3DTexture == nullptr) {
        return 0;
    }
    int total = 0;
    // The total sums the bytes of every level; a level whose description fails is logged and
    // skipped, so the total leaves that level out.
    for (DWORD level = 0; level < D3DTexture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc{};
        const HRESULT result = D3DTexture->GetLevelDesc(level, &desc);
        if (FAILED(result)) {
            DX8Wrapper::Log_DX8_Error(result);
            continue;
        }
        total += int(desc.Size);
    }
    return total;
}

// ---- TextureClass: construction ---------------------------------------------------------------

TextureClass::TextureClass(int width, int height, TextureFormatType format, int mip_count, int pool,
                           bool render_target)
    : BaseTextureClass(width, height, mip_count, pool), Format(format) {
    LiveTextures::Add(this);
    Initialized = true;
    // Locked textures are never dropped by Unload, since they have no file to reload from.
    Locked = true;
    AllowCompression = Is_DXT(format);
    Set_Default_Filters();
    Adopt_D3D_Texture(
        DX8Wrapper::Create_Texture(width, height, format, mip_count, D3DPOOL(Pool), render_target));
    // Only a default-pool texture gets a recreator, which holds what it needs to create the
    // texture again.
    if (Pool == POOL_DEFAULT) {
        TextureRecreateList::Add(
            new TextureRecreatorClass(this, width, height, mip_count, format, render_target));
    }
}

TextureClass::TextureClass(const char* name, const char* full_path, int mip_count,
                           TextureFormatType format, bool allow_compression)
    : BaseTextureClass(0, 0, mip_count, POOL_MANAGED), Format(format) {
    LiveTextures::Add(this);
    AllowCompression = allow_compression;
    InactivationTime = DEFAULT_INACTIVATION_TIME;
    Set_Default_Filters();
    // A bump format is kept only when the device reports support for it, and then the texture has
    // one level with point mip filtering; otherwise Format becomes TF_UNKNOWN.
    if (Is_Bump(format)) {
        const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
        if (DX8Wrapper::Is_Initialized() && caps != nullptr &&
            caps->Support_Texture_Format(format)) {
            AllowCompression = false;
            MipCount = 1;
            MipFilter = FILTER_POINT;
        } else {
            Format = TF_UNKNOWN;
        }
    } else if (Is_DXT(format)) {
        AllowCompression = true;
    }
    // A '+' anywhere in the name forces linear min and mag filtering, and linear mip filtering too
    // unless the texture has a single level.
    if (name != nullptr && std::strchr(name, '+') != nullptr) {
        PlusNamed = true;
        MinFilter = FILTER_LINEAR;
        MagFilter = FILTER_LINEAR;
        if (MipCount != 1) {
            MipFilter = FILTER_LINEAR;
        }
    }
    Set_Texture_Name(name);
    if (full_path != nullptr) {
        FullPath = full_path;
    }
    // Marking it Initialized keeps Init and Apply from ever requesting a load.
    if (!TextureSettings::Is_Texturing_Enabled()) {
        // Never loads: drawn without a texture.
        Initialized = true;
        return;
    }
    // The thumbnail databases know the full image's size and levels before it loads.
    if (const ThumbnailClass* thumbnail =
            ThumbnailManagerClass::Peek_Thumbnail_Instance_From_Any_Manager(
                FullPath.Is_Empty() ? Name.Peek_Buffer() : FullPath.Peek_Buffer())) {
        Set_Size(thumbnail->Get_Original_Texture_Width(), thumbnail->Get_Original_Texture_Height());
        // A texture asked for one level keeps one level whatever the thumbnail says.
        if (MipCount != 1) {
            MipCount = thumbnail->Get_Original_Texture_Mip_Level_Count();
        }
    }
    LastAccessed = TextureSettings::Now();
    // Only the main thread loads here, and only when the texture is not thumbnail-first; other
    // textures load when Apply first calls Init.
    if (!Is_Thumbnail_First() && TextureLoader::Is_Main_Thread()) {
        Init();
    }
}

TextureClass::TextureClass(ImageSurfaceClass* surface, int mip_count)
    : BaseTextureClass(0, 0, mip_count, POOL_MANAGED) {
    LiveTextures::Add(this);
    Initialized = true;
    Locked = true;
    Set_Default_Filters();
    if (surface == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    surface->Get_Description(Format, width, height);
    Set_Size(width, height);
    AllowCompression = Is_DXT(Format);
    // The new texture's reference is taken over, and the caller keeps the surface.
    Adopt_D3D_Texture(DX8Wrapper::Create_Texture_From_Surface(surface, mip_count));
}

TextureClass::TextureClass(IDirect3DTexture8* d3d_texture)
    : BaseTextureClass(0, 0, d3d_texture != nullptr ? int(d3d_texture->GetLevelCount()) : 0,
                       POOL_MANAGED) {
    LiveTextures::Add(this);
    Initialized = true;
    Locked = true;
    Set_Default_Filters();
    // A reference of its own is added, so the caller still owns the one it passed in.
    Hold_D3D_Texture(d3d_texture);
    D3DSURFACE_DESC desc{};
    if (Top_Level_Description(D3DTexture, desc)) {
        Set_Size(int(desc.Width), int(desc.Height));
        Format = DX8Wrapper::From_D3D_Format(desc.Format);
        // The pool reported by the device is clamped into the engine's range.
        Pool = Clamp_Pool(int(desc.Pool));
    }
    AllowCompression = Is_DXT(Format);
}

TextureClass::~TextureClass() {
    LiveTextures::Remove(this);
    // A loader job holds a reference to its texture, so none is left when a texture goes.
    LoadTask = nullptr;
    ThumbnailTask = nullptr;
}

void TextureClass::Set_Default_Filters() {
    MinFilter = FILTER_DEFAULT;
    MagFilter = FILTER_DEFAULT;
    // A single-level texture has nothing to choose between, so it uses point mip filtering.
    MipFilter = MipCount == 1 ? FILTER_POINT : FILTER_DEFAULT;
    UAddress = ADDRESS_WRAP;
    VAddress = ADDRESS_WRAP;
}

// ---- TextureClass: loading --------------------------------------------------------------------

void TextureClass::Init() {
    // Init does nothing once the texture is initialized, so Apply can call it on every use until a
    // load completes.
    if (Initialized) {
        return;
    }
    ProfileScopeClass scope("TextureClass::Init");
    const uint32_t now = TextureSettings::Now();
    if (InactivationTime != 0 && LastIdleUnloadTime != 0) {
        // Needed again soon after an idle unload: keep it longer from now on.
        if (now - LastIdleUnloadTime < InactivationTime) {
            ExtraInactivationAllowance = 3 * InactivationTime;
        }
        // Cleared so that only the first Init after an unload is measured.
        LastIdleUnloadTime = 0;
    }
    if (D3DTexture == nullptr) {
        if (Is_Thumbnail_First() && MipCount != 1) {
            const TextureFormatType format = Format;
            ProfileScopeClass preview("TextureClass::Load_Locked_Surface()");
            TextureLoader::Request_Thumbnail_Loading(this);
            // The format from before the thumbnail request is put back, undoing any change the
            // request made to it.
            Format = format;
        } else {
            TextureLoader::Request_Foreground_Loading(this);
        }
    }
    // When the requests above did not complete the texture, a background load is queued as well.
    if (!Initialized) {
        TextureLoader::Request_Background_Loading(this);
    }
    LastAccessed = now;
}

void TextureClass::Replace_D3D_Texture(IDirect3DTexture8* texture, bool mark_initialized,
                                       bool clear_inactivation) {
    D3DSURFACE_DESC desc{};
    if (Take_D3D_Texture(texture, mark_initialized, clear_inactivation, desc)) {
        Format = DX8Wrapper::From_D3D_Format(desc.Format);
    }
}

void TextureClass::Unload() {
    // A texture with a pending load or thumbnail job, or a locked one, is left alone.
    if (LoadTask != nullptr || ThumbnailTask != nullptr || Locked) {
        return;
    }
    Release_D3D_Texture();
    // The next Apply then calls Init, which loads the texture again.
    Initialized = false;
    LastAccessed = TextureSettings::Now();
}

void TextureClass::Load_Locked_Surface() {
    ProfileScopeClass scope("TextureClass::Load_Locked_Surface()");
    Release_D3D_Texture();
    TextureLoader::Request_Thumbnail_Loading(this);
    // Marked not initialized so the full image is still requested by the next Init.
    Initialized = false;
}

bool TextureClass::Is_Missing() const {
    // The test compares pointers with the placeholder texture, so a texture holding a copy of its
    // image does not count.
    return D3DTexture != nullptr && D3DTexture == MissingTexture::Peek();
}

void TextureClass::Set_Texture_Name(const char* name) {
    if (name != nullptr) {
        Name = name;
    }
}

int TextureClass::Get_Reduction() const {
    // No reduction for single-level textures or textures 32 pixels or less on a side. Example:
    // setting 1 with the extra reduction on gives 2 for a 512 x 512 texture; MipCount 0 leaves 2,
    // and MipCount 1 would already have returned 0.
    if (MipCount == 1 || Width <= 32 || Height <= 32) {
        return 0;
    }
    int reduction = TextureSettings::Get_Texture_Reduction();
    if (TextureSettings::Get_Large_Texture_Extra_Reduction() && (Width > 256 || Height > 256)) {
        ++reduction;
    }
    if (MipCount != 0 && MipCount < reduction) {
        reduction = MipCount;
    }
    return reduction;
}

void TextureClass::Set_HSV_Shift(float hue, float saturation, float value) {
    // Unloading first makes the next Init load the pixels again with the new shift; a locked
    // texture is not unloaded and keeps its pixels.
    Unload();
    HueShift = hue;
    SaturationShift = saturation;
    ValueShift = value;
}

// ---- TextureClass: surfaces -------------------------------------------------------------------

IDirect3DSurface8* TextureClass::Get_D3D_Surface_Level(int level) {
    if (D3DTexture == nullptr) {
        return nullptr;
    }
    IDirect3DSurface8* surface = nullptr;
    // The surface comes with a reference that the caller must release.
    const HRESULT result = D3DTexture->GetSurfaceLevel(UINT(level), &surface);
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
        return nullptr;
    }
    return surface;
}

ImageSurfaceClass* TextureClass::Get_Surface_Level(int level) {
    IDirect3DSurface8* surface = Get_D3D_Surface_Level(level);
    if (surface == nullptr) {
        return nullptr;
    }
    ImageSurfaceClass* image = new ImageSurfaceClass(surface);
    // The wrapper adds its own reference, so this one is given up.
    surface->Release();
    return image;
}

// ---- Binding ----------------------------------------------------------------------------------

void TextureClass::Apply(int stage) {
    if (!Initialized) {
        Init();
    }
    LastAccessed = TextureSettings::Now();
    FrameStatistics::Record_Texture(this);
    // With texturing off the stage is cleared, but the filter and address states are still set.
    if (TextureSettings::Is_Texturing_Enabled()) {
        DX8Wrapper::Set_DX8_Texture(stage, D3DTexture);
    } else {
        DX8Wrapper::Clear_Stage_Texture(stage);
    }
    // Get_Texture_Filter receives the stage and the texture's own filter and picks the state value
    // for that stage.
    DX8Wrapper::Set_DX8_Texture_Stage_State(
        stage, D3DTSS_MINFILTER, Get_Texture_Filter(TextureFilterKind::MIN, stage, MinFilter));
    DX8Wrapper::Set_DX8_Texture_Stage_State(
        stage, D3DTSS_MAGFILTER, Get_Texture_Filter(TextureFilterKind::MAG, stage, MagFilter));
    DX8Wrapper::Set_DX8_Texture_Stage_State(
        stage, D3DTSS_MIPFILTER, Get_Texture_Filter(TextureFilterKind::MIP, stage, MipFilter));
    // Any address mode other than ADDRESS_CLAMP becomes wrap.
    const auto address = [](int mode) {
        return DWORD(mode == ADDRESS_CLAMP ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
    };
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_ADDRESSU, address(UAddress));
    DX8Wrapper::Set_DX8_Texture_Stage_State(stage, D3DTSS_ADDRESSV, address(VAddress));
}

void TextureClass::Clear_Stage_Texture(int stage) {
    DX8Wrapper::Clear_Stage_Texture(stage);
}

void TextureClass::Set_Default_Min_Filter(int slot) {
    Set_Default_Texture_Filter(TextureFilterKind::MIN, slot);
}

void TextureClass::Set_Default_Mag_Filter(int slot) {
    Set_Default_Texture_Filter(TextureFilterKind::MAG, slot);
}

void TextureClass::Set_Default_Mip_Filter(int slot) {
    Set_Default_Texture_Filter(TextureFilterKind::MIP, slot);
}

// ---- DepthTextureClass ------------------------------------------------------------------------

DepthTextureClass::DepthTextureClass(int width, int height, DepthFormatType format, int mip_count,
                                     int pool)
    : BaseTextureClass(width, height, mip_count, pool), DepthFormat(format) {
    // Depth textures are never added to LiveTextures, so the idle release and the tallies do not
    // see them.
    Initialized = true;
    Locked = true;
    Adopt_D3D_Texture(
        DX8Wrapper::Create_Depth_Texture(width, height, format, mip_count, D3DPOOL(Pool)));
    if (Pool == POOL_DEFAULT) {
        TextureRecreateList::Add(new TextureRecreatorClass(this, width, height, mip_count, format));
    }
}

DepthTextureClass::~DepthTextureClass() = default;

void DepthTextureClass::Replace_D3D_Texture(IDirect3DTexture8* texture, bool mark_initialized,
                                            bool clear_inactivation) {
    D3DSURFACE_DESC desc{};
    if (Take_D3D_Texture(texture, mark_initialized, clear_inactivation, desc)) {
        DepthFormat = DX8Wrapper::From_D3D_Depth_Format(desc.Format);
    }
}

void DepthTextureClass::Apply(int stage) {
    // Only the texture is bound: there is no Init call and no sampler state is set.
    DX8Wrapper::Set_DX8_Texture(stage, D3DTexture);
}
