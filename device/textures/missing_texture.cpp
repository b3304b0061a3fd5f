/*
 * Builds the checkerboard placeholder texture and fresh image surfaces of it. Image_Runs describes
 * the image as runs, bottom row first; Make_Image_Surface expands those runs into a new A8R8G8B8
 * image surface with the rows put back top first. Init creates a managed texture, converts that
 * surface into level 0, then box-filters each lower level from the level above it. Init needs a
 * device and releases any earlier texture first; Shutdown drops the one reference the class holds,
 * and Get adds a reference for its caller while Peek does not.
 */
#include "device/textures/missing_texture.h"

#include "d3dx8/d3dx8.h"
#include "device/resource_hook_log.h"
#include "device/wrapper/dx8_wrapper.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// One run of the image: `count` + 1 pixels of `value`.
struct PixelRun {
    // The run length minus one, so a run of CHECK (16) pixels is stored as 15.
    uint8_t Count;
    D3DCOLOR Value;
};

// The image as runs, bottom row first, left to right: rows of checks CHECK pixels wide.
std::vector<PixelRun> Image_Runs() {
    std::vector<PixelRun> runs;
    const int size = MissingTexture::SIZE;
    // Rows go from SIZE - 1 down to 0, so the first runs describe the bottom row; each row is SIZE
    // / CHECK = 8 runs, 1024 in all.
    for (int row = size - 1; row >= 0; --row) {
        for (int x = 0; x < size; x += MissingTexture::CHECK) {
            runs.push_back({uint8_t(MissingTexture::CHECK - 1), MissingTexture::Pixel_At(x, row)});
        }
    }
    return runs;
}

void Log_If_Failed(HRESULT result) {
    if (FAILED(result)) {
        DX8Wrapper::Log_DX8_Error(result);
    }
}

// A new A8R8G8B8 image surface holding the image: the runs expanded with the rows filling from
// the bottom up.
IDirect3DSurface8* Make_Image_Surface() {
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    const int size = MissingTexture::SIZE;
    IDirect3DSurface8* surface = nullptr;
    // With no device nothing is created and callers get null.
    if (device == nullptr) {
        return nullptr;
    }
    DX8Wrapper::Count_DX8_Call();
    HRESULT result = device->CreateImageSurface(size, size, D3DFMT_A8R8G8B8, &surface);
    Log_If_Failed(result);
    if (FAILED(result)) {
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    result = surface->LockRect(&locked, nullptr, 0);
    Log_If_Failed(result);
    // A surface that cannot be locked is still returned to the caller, with its pixels unwritten.
    if (FAILED(result)) {
        return surface;
    }
    int pixel = 0;
    for (const PixelRun& run : Image_Runs()) {
        // `i <= run.Count` gives each run Count + 1 pixels, and the `pixel < size * size` test
        // stops writes past the last row if the runs hold more pixels than the image.
        for (int i = 0; i <= run.Count && pixel < size * size; ++i, ++pixel) {
            // Runs fill from the bottom, so run pixel 0 lands on row 127 and pixel 128 on row 126.
            const int row = size - 1 - pixel / size;
            // Rows are Pitch bytes apart, which can be more than 4 * SIZE.
            auto* bytes = static_cast<uint8_t*>(locked.pBits) + ptrdiff_t(row) * locked.Pitch;
            std::memcpy(bytes + 4 * (pixel % size), &run.Value, 4);
        }
    }
    surface->UnlockRect();
    return surface;
}

// Level 0 from the image, in whatever format the device gave the texture.
void Fill_Top_Level(IDirect3DTexture8* texture) {
    IDirect3DSurface8* image = Make_Image_Surface();
    IDirect3DSurface8* level = nullptr;
    // GetSurfaceLevel adds a reference to `level`, which is released below whether or not the copy
    // ran.
    texture->GetSurfaceLevel(0, &level);
    if (image != nullptr && level != nullptr) {
        Log_If_Failed(D3DXLoadSurfaceFromSurface(level, nullptr, nullptr, image, nullptr, nullptr,
                                                 D3DX_FILTER_NONE, 0));
    }
    if (image != nullptr) {
        image->Release();
    }
    if (level != nullptr) {
        level->Release();
    }
}

// Each further level from the one above it, box filtered.
void Fill_Mip_Levels(IDirect3DTexture8* texture) {
    // Level n is made from level n - 1, so level 0 must already be filled and the levels must be
    // done in order.
    for (DWORD level = 1; level < texture->GetLevelCount(); ++level) {
        IDirect3DSurface8* above = nullptr;
        IDirect3DSurface8* below = nullptr;
        texture->GetSurfaceLevel(level - 1, &above);
        texture->GetSurfaceLevel(level, &below);
        if (above != nullptr && below != nullptr) {
            Log_If_Failed(D3DXLoadSurfaceFromSurface(below, nullptr, nullptr, above, nullptr,
                                                     nullptr, D3DX_FILTER_BOX, 0));
        }
        if (above != nullptr) {
            above->Release();
        }
        if (below != nullptr) {
            below->Release();
        }
    }
}

} // namespace

D3DCOLOR MissingTexture::Pixel_At(int x, int y) {
    // Checks alternate on the sum of the check indices: (0, 0) gives COLOR_A, and (20, 5) gives 1
    // + 0, which is odd, so COLOR_B.
    return ((x / CHECK + y / CHECK) & 1) == 0 ? COLOR_A : COLOR_B;
}

void MissingTexture::Init() {
    ResourceHookLog::Note("MissingTexture::Init");
    // A second Init without a Shutdown releases the earlier texture rather than leaking it.
    if (Texture != nullptr) {
        Texture->Release();
        Texture = nullptr;
    }
    Texture = DX8Wrapper::Create_Texture(SIZE, SIZE, TF_A8R8G8B8, 0, D3DPOOL_MANAGED, false);
    if (Texture == nullptr) {
        return;
    }
    Fill_Top_Level(Texture);
    Fill_Mip_Levels(Texture);
}

void MissingTexture::Shutdown() {
    ResourceHookLog::Note("MissingTexture::Shutdown");
    if (Texture != nullptr) {
        Texture->Release();
        Texture = nullptr;
    }
}

IDirect3DTexture8* MissingTexture::Get() {
    if (Texture != nullptr) {
        Texture->AddRef();
    }
    return Texture;
}

IDirect3DSurface8* MissingTexture::Create_Missing_Surface() {
    // Only after a successful Init; the image is built again from the runs, not read back from the
    // texture.
    return Texture != nullptr ? Make_Image_Surface() : nullptr;
}
