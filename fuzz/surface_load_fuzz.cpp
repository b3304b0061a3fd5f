// The D3DX surface loader's size and filter paths on the device core. The first eight bytes
// choose the requested size, levels, format, filters and colour key; the rest is a DDS or Targa
// file loaded into a texture, whose levels are then filtered again and copied between
// rectangles of surfaces of other sizes. A texture that loads has the levels and size it
// reports, and nothing the device made is left alive.
#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8.h"
#include "d3d8/d3d8_test_control.h"
#include "d3dx8/d3dx8_texture.h"
#include "fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t CHOICE_BYTES = 8;

const D3DFORMAT FORMATS[] = {D3DFMT_UNKNOWN,  D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                             D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_DXT1,     D3DFMT_DXT3,
                             D3DFMT_DXT5,     D3DFMT_L8,       D3DFMT_P8,       D3DFMT_A8};

// NONE .. BOX, the mirror and dither bits, D3DX_DEFAULT, and now and then a value out of range.
DWORD Filter_Of(uint8_t byte) {
    if (byte == 0xFF) {
        return D3DX_DEFAULT;
    }
    if (byte == 0xFE) {
        return 0x12345;
    }
    const DWORD kind = D3DX_FILTER_NONE + byte % 5;
    const DWORD bits[] = {0, D3DX_FILTER_MIRROR_U, D3DX_FILTER_MIRROR_V, D3DX_FILTER_MIRROR,
                          D3DX_FILTER_DITHER};
    return kind | bits[(byte / 5) % 5];
}

UINT Side_Of(uint8_t byte) {
    return byte == 0 ? D3DX_DEFAULT : byte % 70;
}

IDirect3DDevice8* Start_Device() {
    d3d8core::Reset_Stand_In();
    D3D8_Set_Adapters({D3D8_Builtin_Adapter()});
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 64;
    parameters.BackBufferHeight = 64;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = reinterpret_cast<HWND>(uintptr_t{0x1000});
    parameters.Windowed = TRUE;
    IDirect3DDevice8* device = nullptr;
    if (d3d == nullptr ||
        FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, parameters.hDeviceWindow,
                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device))) {
        __builtin_trap();
    }
    d3d->Release(); // the device holds its own reference
    return device;
}

// Copies level 0 into part of a surface of another size and back into the texture's smallest
// level, with the filters chosen.
void Copy_Between(IDirect3DDevice8* device, IDirect3DTexture8* texture, const uint8_t* choice) {
    IDirect3DSurface8* level = nullptr;
    if (FAILED(texture->GetSurfaceLevel(0, &level))) {
        return;
    }
    D3DSURFACE_DESC desc{};
    level->GetDesc(&desc);
    const UINT width = 1 + choice[0] % 40;
    const UINT height = 1 + choice[1] % 40;
    IDirect3DSurface8* other = nullptr;
    if (SUCCEEDED(device->CreateImageSurface(width, height, FORMATS[1 + choice[3] % 9], &other))) {
        const RECT to{LONG(width / 4), LONG(height / 3), LONG(width), LONG(height)};
        const RECT from{0, 0, LONG(desc.Width), LONG(desc.Height)};
        D3DXLoadSurfaceFromSurface(other, nullptr, &to, level, nullptr, &from, Filter_Of(choice[4]),
                                   choice[6] % 2 ? 0xFF000000u : 0u);
        IDirect3DSurface8* smallest = nullptr;
        if (SUCCEEDED(texture->GetSurfaceLevel(texture->GetLevelCount() - 1, &smallest))) {
            D3DXLoadSurfaceFromSurface(smallest, nullptr, nullptr, other, nullptr, &to,
                                       Filter_Of(choice[5]), 0);
            smallest->Release();
        }
        other->Release();
    }
    level->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    static IDirect3DDevice8* device = Start_Device();
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("surface_load_fuzz_" + std::to_string(getpid()));
    if (size < CHOICE_BYTES || size > (1u << 20)) {
        return 0;
    }
    const uint8_t* choice = data;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + CHOICE_BYTES),
               std::streamsize(size - CHOICE_BYTES));
    const int live = d3d8core::Live_Objects();
    IDirect3DTexture8* texture = nullptr;
    D3DXIMAGE_INFO info{};
    PALETTEENTRY palette[256];
    const HRESULT result = D3DXCreateTextureFromFileExA(
        device, file.c_str(), Side_Of(choice[0]), Side_Of(choice[1]), choice[2] % 5, 0,
        FORMATS[choice[3] % (sizeof FORMATS / sizeof FORMATS[0])], D3DPOOL_MANAGED,
        Filter_Of(choice[4]), Filter_Of(choice[5]), choice[6] % 2 ? 0xFF000000u : 0u, &info,
        choice[7] % 2 ? palette : nullptr, &texture);
    if (SUCCEEDED(result)) {
        if (texture == nullptr || texture->GetLevelCount() == 0) {
            __builtin_trap();
        }
        D3DXFilterTexture(texture, nullptr, choice[7] % 3, Filter_Of(choice[5]));
        Copy_Between(device, texture, choice);
        texture->Release();
    } else if (texture != nullptr) {
        __builtin_trap(); // a failed load hands out nothing
    }
    if (d3d8core::Live_Objects() != live) {
        __builtin_trap(); // the load left a device object alive
    }
    return 0;
}
