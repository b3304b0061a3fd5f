// A bitmap font's image from outside bytes (served for any name the texture loader asks for, so
// both its Targa and its DDS path read them) on the software card: scanned as a strip or a
// grid, packed into its texture, then used by an instance at several scales. Every glyph kept
// lies inside the packed texture.
#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/d3d8_test_control.h"
#include "device/wrapper/d3d8_library.h"
#include "device/wrapper/dx8_window.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/fonts/font3d.h"
#include "foundation/files/file_provider.h"
#include "foundation/files/memory_file.h"
#include "fuzz_quiet.h"
#include "meshes/mesh_hooks.h"

#include <cstddef>
#include <cstdint>

namespace {

class InputProvider : public FileProviderClass {
public:
    FileClass* Get_File(const char*) override { return new MemoryFileClass(Data, Size); }
    void Return_File(FileClass* file) override { delete file; }

    const uint8_t* Data = nullptr;
    size_t Size = 0;
};

InputProvider Provider;

void Start_Device() {
    d3d8core::Reset_Stand_In();
    Install_Mesh_Hooks();
    D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
    adapter.modes = {D3DDISPLAYMODE{64, 64, 60, D3DFMT_X8R8G8B8}};
    adapter.desktop = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    const HWND window = reinterpret_cast<HWND>(uintptr_t{0x1000});
    D3D8Library::Restore_Defaults();
    DX8Window::Forget(window);
    D3D8_Set_Adapters({adapter});
    DX8Wrapper::Init_Format_Tables();
    if (!DX8Wrapper::Init(window) ||
        !DX8Wrapper::Select_Device_By_Name(adapter.identifier.Description, 64, 64, 32, 1, false)) {
        __builtin_trap();
    }
    Current_File_Provider = &Provider;
}

bool Inside(float start, float width) {
    constexpr float SLACK = 1e-4f;
    return start >= -SLACK && width >= -SLACK && start + width <= 1.0f + SLACK;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    static const bool started = (Start_Device(), true);
    (void)started;
    if (size > (1u << 20)) {
        return 0;
    }
    Provider.Data = data != nullptr ? data : reinterpret_cast<const uint8_t*>("");
    Provider.Size = size;
    auto* font = new Font3DDataClass("font.tga");
    for (int code = 0; code < Font3DDataClass::CHAR_COUNT; ++code) {
        if (font->Get_Pixel_Width(code) == 0) {
            continue;
        }
        if (!Inside(font->Get_U(code), font->Get_UV_Width(code)) ||
            !Inside(font->Get_V(code), font->Get_UV_Height()) ||
            font->Get_Pixel_Width(code) > font->Get_Packed_Side()) {
            __builtin_trap(); // a kept glyph outside its texture
        }
    }
    auto* instance = new Font3DInstanceClass(font);
    for (float scale : {1.0f, 0.5f, 3.0f}) {
        instance->Set_Scale(scale);
        instance->Set_Fixed_Advance(scale > 2.0f ? 9.0f : 0.0f);
        instance->Get_Text_Width("Hello, world! \x7F\x80\xFF");
        instance->Get_Text_Width(u"wide \u00E9\u4E2D");
    }
    instance->Release_Ref();
    font->Release_Ref();
    Provider.Data = nullptr;
    Provider.Size = 0;
    return 0;
}
