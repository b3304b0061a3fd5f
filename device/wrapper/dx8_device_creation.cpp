#include "bytes/byte_order.h"
#include "device/buffers/dynamic_buffers.h"
#include "device/caps/device_caps.h"
#include "device/textures/missing_texture.h"
#include "device/textures/texture_filter.h"
#include "device/textures/texture_loader.h"
#include "device/textures/texture_recreate_list.h"
#include "device/wrapper/dx8_window.h"
#include "device/wrapper/dx8_wrapper.h"

namespace {

bool Is_16_Bit_Format(D3DFORMAT format) {
    return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

bool Is_Wide_Depth_Format(D3DFORMAT format) {
    return format == D3DFMT_D32 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8;
}

} // namespace

bool DX8Wrapper::Create_Device() {
    if (D3DInterface == nullptr) {
        return false;
    }
    const UINT adapter = static_cast<UINT>(Adapter_Of_Current_Device());
    D3DCAPS8 caps{};
    HRESULT result = D3DInterface->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps);
    if (FAILED(result)) {
        Log_DX8_Error(result);
        return false;
    }
    CurrentAdapterIdentifier = D3DADAPTER_IDENTIFIER8{};
    result = D3DInterface->GetAdapterIdentifier(adapter, D3DENUM_NO_WHQL_LEVEL,
                                                &CurrentAdapterIdentifier);
    if (FAILED(result)) {
        Log_DX8_Error(result);
        return false;
    }
    BehaviorFlags = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0
                        ? D3DCREATE_MIXED_VERTEXPROCESSING
                        : D3DCREATE_SOFTWARE_VERTEXPROCESSING;

    if (!Create_Device_With_Depth_Retry()) {
        return false;
    }
    Init_Device_Resources();
    return true;
}

bool DX8Wrapper::Create_Device_With_Depth_Retry() {
    const UINT adapter = static_cast<UINT>(Adapter_Of_Current_Device());
    IDirect3DDevice8* device = nullptr;
    HRESULT result = D3DInterface->CreateDevice(adapter, D3DDEVTYPE_HAL, Window, BehaviorFlags,
                                                &PresentParameters, &device);
    if (FAILED(result)) {
        Log_DX8_Error(result);
        // A 16-bit back buffer with a wide depth buffer is the combination cards run out of
        // memory for: try once more with a 16-bit depth buffer.
        if (!Is_16_Bit_Format(PresentParameters.BackBufferFormat) ||
            !Is_Wide_Depth_Format(PresentParameters.AutoDepthStencilFormat)) {
            return false;
        }
        PresentParameters.AutoDepthStencilFormat = D3DFMT_D16;
        device = nullptr;
        result = D3DInterface->CreateDevice(adapter, D3DDEVTYPE_HAL, Window, BehaviorFlags,
                                            &PresentParameters, &device);
        if (FAILED(result)) {
            Log_DX8_Error(result);
            return false;
        }
    }
    D3DDevice = device;
    DeviceLost = false;
    PresentsSinceReset = 0;
    return true;
}

void DX8Wrapper::Init_Device_Resources() {
    delete CurrentCaps;
    CurrentCaps = new DeviceCapsClass(D3DInterface, D3DDevice,
                                      From_D3D_Format(PresentParameters.BackBufferFormat),
                                      CurrentAdapterIdentifier);
    // A new device starts from its own defaults: nothing cached is known to be on it.
    Invalidate_State_Caches();
    Zero_Shader_Constant_Caches();

    MissingTexture::Init();
    // The filters of a new device keep the mode last set.
    Init_Texture_Filters(Get_Texture_Filter_Mode());
    Run_Hook(ResourceHooks.Mesh_Renderer_Init);
    Run_Hook(ResourceHooks.Shader_Library_Init);
    Run_Hook(ResourceHooks.Box_Material_Init);
    Run_Hook(ResourceHooks.Lighting_Presets_Init);
    Run_Hook(ResourceHooks.Point_Sprites_Init);
    Run_Hook(ResourceHooks.Shatter_Init);
    TextureLoader::Init();
    Set_Default_Device_States();
}

void DX8Wrapper::Set_Default_Device_States() {
    const bool fog_range = CurrentCaps != nullptr &&
                           (CurrentCaps->Get_DX8_Caps().RasterCaps & D3DPRASTERCAPS_FOGRANGE) != 0;
    Set_DX8_Render_State(D3DRS_RANGEFOGENABLE, fog_range ? TRUE : FALSE);
    Set_DX8_Render_State(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    Set_DX8_Render_State(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    Set_DX8_Render_State(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    Set_DX8_Render_State(D3DRS_COLORVERTEX, TRUE);
    Set_DX8_Render_State(D3DRS_ZBIAS, 0);
    Set_DX8_Texture_Stage_State(1, D3DTSS_BUMPENVLSCALE, ByteOrder::Bits_From_Float(1.0f));
    Set_DX8_Texture_Stage_State(1, D3DTSS_BUMPENVLOFFSET, ByteOrder::Bits_From_Float(0.0f));
    Set_DX8_Texture_Stage_State(0, D3DTSS_BUMPENVMAT00, ByteOrder::Bits_From_Float(1.0f));
    Set_DX8_Texture_Stage_State(0, D3DTSS_BUMPENVMAT01, ByteOrder::Bits_From_Float(0.0f));
    Set_DX8_Texture_Stage_State(0, D3DTSS_BUMPENVMAT10, ByteOrder::Bits_From_Float(0.0f));
    Set_DX8_Texture_Stage_State(0, D3DTSS_BUMPENVMAT11, ByteOrder::Bits_From_Float(1.0f));
}

void DX8Wrapper::Release_Device_Resources() {
    Unbind_Buffers();
    Release_Stage_Textures_And_Material();
    Clear_Stage_Textures();

    TextureLoader::Deinit();
    Run_Hook(ResourceHooks.Sorting_Renderer_Deinit);
    Release_Dynamic_Vertex_Buffers();
    Release_Dynamic_Index_Buffers();
    Run_Hook(ResourceHooks.Shatter_Shutdown);
    Run_Hook(ResourceHooks.Point_Sprites_Shutdown);
    Run_Hook(ResourceHooks.Lighting_Presets_Shutdown);
    Run_Hook(ResourceHooks.Box_Material_Shutdown);
    Run_Hook(ResourceHooks.Shader_Library_Shutdown);
    Run_Hook(ResourceHooks.Mesh_Renderer_Shutdown);
    MissingTexture::Shutdown();

    delete CurrentCaps;
    CurrentCaps = nullptr;
}

void DX8Wrapper::Release_Device() {
    Drop_Device();
    DX8Window::Give_Back(Window);
}

void DX8Wrapper::Drop_Device() {
    if (D3DDevice == nullptr) {
        return;
    }
    Unbind_Buffers();
    Release_Device_Resources();
    D3DDevice->Release();
    D3DDevice = nullptr;
    DeviceLost = false;
}

void DX8Wrapper::Unbind_Buffers() {
    Set_Vertex_Buffer(nullptr, 0);
    Set_Vertex_Buffer(nullptr, 1);
    Set_Index_Buffer(nullptr, 0);
}

bool DX8Wrapper::Reset_Device() {
    if (!Initialized || D3DDevice == nullptr) {
        return false;
    }
    Run_Reset_Sequence();
    return true;
}

void DX8Wrapper::Run_Reset_Sequence() {
    if (!Initialized || D3DDevice == nullptr) {
        return;
    }
    Run_Hook(ResourceHooks.Invalidate_Textures);
    Unbind_Buffers();
    Clear_Stage_Textures();
    // Direct3D refuses a reset while anybody holds the back buffer or a default-pool surface,
    // and puts the back buffer back as the target anyway: give up the saved and current targets.
    Set_Render_Target(nullptr);
    Release_Dynamic_Vertex_Buffers();
    Release_Dynamic_Index_Buffers();
    TextureRecreateList::Release_Textures();
    Run_Hook(ResourceHooks.Shader_Classes_Shutdown);

    PresentsSinceReset = 0;
    const HRESULT result = D3DDevice->Reset(&PresentParameters);
    if (FAILED(result)) {
        // Not examined further: the next present finds the device lost and resets again.
        Log_DX8_Error(result);
    }

    Run_Hook(ResourceHooks.Shader_Classes_Init);
    Zero_Shader_Constant_Caches();
    TextureRecreateList::Recreate_Textures();

    // A reset puts every device state back to its default: nothing cached is known any more.
    Invalidate_State_Caches();
    Set_Default_Device_States();
}

void DX8Wrapper::Set_Swap_Interval(int interval) {
    UINT presentation = D3DPRESENT_INTERVAL_ONE;
    switch (interval) {
    case 0:
        presentation = D3DPRESENT_INTERVAL_IMMEDIATE;
        break;
    case 2:
        presentation = D3DPRESENT_INTERVAL_TWO;
        break;
    case 3:
        presentation = D3DPRESENT_INTERVAL_THREE;
        break;
    default:
        break;
    }
    // Direct3D refuses a windowed device any interval but the default, and a full-screen one an
    // interval the card does not list: such a reset would fail at every frame from then on.
    const DWORD supported =
        CurrentCaps != nullptr ? CurrentCaps->Get_DX8_Caps().PresentationIntervals : 0;
    if (PresentParameters.Windowed || (supported != 0 && (supported & presentation) == 0)) {
        presentation = D3DPRESENT_INTERVAL_DEFAULT;
    }
    PresentParameters.FullScreen_PresentationInterval = presentation;
    Run_Reset_Sequence();
}

bool DX8Wrapper::Resize_Device(int width, int height) {
    if (D3DDevice == nullptr) {
        return false;
    }
    // Full screen takes only a size the adapter lists; any other would fail every reset from then
    // on, and the lost-device path would try again at every frame.
    if (!PresentParameters.Windowed &&
        !Find_Display_Mode(
            PresentParameters.BackBufferFormat,
            width != -1 ? width : static_cast<int>(PresentParameters.BackBufferWidth),
            height != -1 ? height : static_cast<int>(PresentParameters.BackBufferHeight))) {
        return false;
    }
    if (width != -1) {
        ResolutionWidth = width;
        PresentParameters.BackBufferWidth = static_cast<UINT>(width);
    }
    if (height != -1) {
        ResolutionHeight = height;
        PresentParameters.BackBufferHeight = static_cast<UINT>(height);
    }
    if (!Initialized) {
        return false;
    }
    Run_Reset_Sequence();
    return true;
}

void DX8Wrapper::Rebuild_Caps(TextureFormatType display_format) {
    delete CurrentCaps;
    CurrentCaps = nullptr;
    if (D3DDevice != nullptr) {
        CurrentCaps =
            new DeviceCapsClass(D3DInterface, D3DDevice, display_format, CurrentAdapterIdentifier);
    }
}
