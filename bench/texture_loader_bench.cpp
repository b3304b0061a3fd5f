// 200 small DXT1 textures (64 x 64, full chains) asked for at once: the time until every one is
// loaded and handed over, by the loader thread (begun on the device thread, loaded on the loader
// thread, handed over by Update) against loading them one by one in the foreground, and against
// the same loads written plainly (each file read whole and its levels copied into a texture made
// straight on the device).
#include "bytes/byte_order.h"
#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8_test_control.h"
#include "device/textures/texture.h"
#include "device/textures/texture_loader.h"
#include "device/wrapper/dx8_wrapper.h"
#include "tests/device/dds_file_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The number of files written, of textures made per batch and of items counted per iteration.
constexpr int TEXTURE_COUNT = 200;
// Only its address is used, as the window handle given to DX8Wrapper::Init.
int Window_Marker = 0;

// The file the loader finds for a texture named "....tga".
std::string Dds_Name(const std::string& name) {
    // Drops the last three characters and appends "dds": "t0.tga" becomes "t0.dds".
    return name.substr(0, name.size() - 3) + "dds";
}

class LoaderSession {
public:
    LoaderSession() {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp != nullptr ? temp : "/tmp") + "/loaderXXXXXX";
        // mkdtemp rewrites the XXXXXX in the pattern in place; when it fails, Folder stays empty
        // and Ready ends false.
        Folder = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        // One file's bytes are built once and written to every file: a 64 x 64 header with 7
        // levels, from 64 down to 1.
        const std::string data = dds_test::Dds_Header({.Width = 64, .Height = 64, .MipCount = 7}) +
                                 dds_test::Dxt_Chain(64, 64, 7, 8);
        for (int i = 0; i < TEXTURE_COUNT; ++i) {
            // The names keep the .tga ending; only the .dds file that Dds_Name derives from each
            // name is written.
            Names.push_back(Folder + "/t" + std::to_string(i) + ".tga");
            if (FILE* file = std::fopen(Dds_Name(Names.back()).c_str(), "wb")) {
                std::fwrite(data.data(), 1, data.size(), file);
                std::fclose(file);
            }
        }
        d3d8core::Reset_Stand_In();
        d3d8core::Set_Instrumented(false);
        d3d8core::Set_Pixels_Off(true);
        D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
        adapter.modes = {D3DDISPLAYMODE{640, 480, 60, D3DFMT_X8R8G8B8}};
        adapter.desktop = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
        D3D8_Set_Adapters({adapter});
        DX8Wrapper::Init_Format_Tables();
        // Ready needs the folder, Init with the marker handle and selection of the first device at
        // 640 x 480.
        Ready = !Folder.empty() && DX8Wrapper::Init(reinterpret_cast<HWND>(&Window_Marker)) &&
                DX8Wrapper::Select_Device(0, 640, 480, 32, 1, false);
    }
    ~LoaderSession() {
        DX8Wrapper::Shutdown();
        d3d8core::Reset_Stand_In();
        D3D8_Reload_Adapters();
        for (const std::string& name : Names) {
            std::remove(Dds_Name(name).c_str());
        }
        std::remove(Folder.c_str());
    }

    // Only names are given, so nothing is loaded until Init or a foreground request; the caller
    // holds one reference to each, dropped by Release.
    std::vector<TextureClass*> Make_Textures() const {
        std::vector<TextureClass*> textures;
        for (const std::string& name : Names) {
            textures.push_back(new TextureClass(name.c_str(), "", 0));
        }
        return textures;
    }

    bool Ready = false;
    std::string Folder;
    std::vector<std::string> Names;
};

void Release(std::vector<TextureClass*>& textures) {
    for (TextureClass* texture : textures) {
        texture->Release_Ref();
    }
}

// A texture counts as loaded only once it is initialized and no load task is left on it.
bool All_Loaded(const std::vector<TextureClass*>& textures) {
    return std::all_of(textures.begin(), textures.end(), [](TextureClass* texture) {
        return texture->Is_Initialized() && texture->Peek_Load_Task() == nullptr;
    });
}

// Times `load` over new textures of the session's files; it returns when all are loaded.
template <typename Load> void Run_Batches(benchmark::State& state, Load load) {
    // The session, with its files and device, is made once per benchmark run and outside the timed
    // loop.
    LoaderSession session;
    if (!session.Ready) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        // Making the 200 texture objects is inside the timed region; only releasing them is paused
        // out.
        std::vector<TextureClass*> textures = session.Make_Textures();
        load(textures);
        state.PauseTiming();
        Release(textures);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TEXTURE_COUNT);
}

void BM_Load_200_Loader_Thread(benchmark::State& state) {
    Run_Batches(state, [](const std::vector<TextureClass*>& textures) {
        for (TextureClass* texture : textures) {
            // Init begins every load first; the loop then calls Update, with no sleep, until every
            // texture has been handed over.
            texture->Init();
        }
        while (!All_Loaded(textures)) {
            TextureLoader::Update();
        }
    });
}
BENCHMARK(BM_Load_200_Loader_Thread)->Unit(benchmark::kMillisecond);

void BM_Load_200_Foreground(benchmark::State& state) {
    Run_Batches(state, [](const std::vector<TextureClass*>& textures) {
        for (TextureClass* texture : textures) {
            // No wait follows these requests, so the time covers only what each call finishes
            // before it returns.
            TextureLoader::Request_Foreground_Loading(texture);
        }
    });
}
BENCHMARK(BM_Load_200_Foreground)->Unit(benchmark::kMillisecond);

// A DXT1 file read whole into a managed texture of its size and level count; null on failure.
IDirect3DTexture8* Plain_Load(IDirect3DDevice8* device, const std::string& path,
                              std::vector<uint8_t>& bytes) {
    // The caller's buffer is reused from file to file, so it grows once and is not reallocated per
    // texture.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    std::fseek(file, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // A DDS file starts with a 4-byte magic and a 124-byte header; from the file's start, the
    // height is at 12, the width at 16 and the level count at 28.
    constexpr size_t HEADER = 128;
    if (read != bytes.size() || read < HEADER) {
        return nullptr;
    }
    const UINT height = ByteOrder::Get_U32(&bytes[12]);
    const UINT width = ByteOrder::Get_U32(&bytes[16]);
    const UINT levels = ByteOrder::Get_U32(&bytes[28]);
    IDirect3DTexture8* texture = nullptr;
    if (device->CreateTexture(width, height, levels, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture) !=
        D3D_OK) {
        return nullptr;
    }
    size_t offset = HEADER;
    for (UINT level = 0; level < levels; ++level) {
        // Blocks of 4 x 4 pixels, at least one per side. For 64 x 64 this gives 16 x 16 blocks at
        // level 0 (2048 bytes) and one block each at levels 4, 5 and 6: 343 blocks in all.
        const size_t block_columns = std::max(1u, (width >> level) / 4);
        const size_t block_rows = std::max(1u, (height >> level) / 4);
        D3DLOCKED_RECT locked{};
        // Stops at the first level whose data would run past the file or that cannot be locked;
        // the texture is still returned, with that level and the later ones unfilled.
        if (offset + block_columns * block_rows * 8 > bytes.size() ||
            texture->LockRect(level, &locked, nullptr, 0) != D3D_OK) {
            break;
        }
        // Rows are copied one at a time at the locked pitch, which may be wider than a row of
        // blocks.
        for (size_t row = 0; row < block_rows; ++row) {
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * size_t(locked.Pitch),
                        &bytes[offset], block_columns * 8);
            offset += block_columns * 8;
        }
        texture->UnlockRect(level);
    }
    return texture;
}

void BM_Load_200_Plain(benchmark::State& state) {
    LoaderSession session;
    // The device is asked for only after the session has selected it.
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    if (!session.Ready || device == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        std::vector<IDirect3DTexture8*> textures;
        for (const std::string& name : session.Names) {
            // Null results stay in the list and are skipped at release; a failed load does not
            // stop the batch.
            textures.push_back(Plain_Load(device, Dds_Name(name), bytes));
        }
        state.PauseTiming();
        for (IDirect3DTexture8* texture : textures) {
            if (texture != nullptr) {
                texture->Release();
            }
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TEXTURE_COUNT);
}
BENCHMARK(BM_Load_200_Plain)->Unit(benchmark::kMillisecond);

} // namespace
