#pragma once
// The static layer through which the engine owns Direct3D 8: loading the run time, the list of
// display adapters with their modes, choosing, creating, resetting and releasing the device with
// every service that holds device objects, frames, the render-device registry values, format
// conversions, and the cached device states.

#include "d3d8/d3d8.h"
#include "device/device_resource_hooks.h"
#include "device/device_state_block.h"
#include "device/display_device_info.h"
#include "device/format_codes.h"
#include "foundation/containers/array.h"
#include "foundation/strings/pooled_string.h"

class DeviceCapsClass;

class DX8Wrapper {
public:
    static constexpr DWORD STATE_UNKNOWN = 0x12345678;
    static constexpr int RENDER_STATE_COUNT = 256;
    static constexpr int MAX_TEXTURE_STAGES = 8;
    static constexpr int STAGE_STATE_COUNT = 32;
    static constexpr int TRANSFORM_COUNT = 257;
    static constexpr int VERTEX_SHADER_CONSTANTS = 96;
    static constexpr int PIXEL_SHADER_CONSTANTS = 8;
    static constexpr int REVERSE_TEXTURE_FORMATS = TEXTURE_REVERSE_TABLE_LENGTH;
    static constexpr int REVERSE_DEPTH_FORMATS = DEPTH_REVERSE_TABLE_LENGTH;

    // ---- Start-up and shut-down ----
    static void Init_Format_Tables();
    // Loads Direct3D and lists the adapters; a lite start loads nothing and returns true.
    static bool Init(HWND window, bool lite = false);
    static void Shutdown();
    static void Enumerate_Devices();
    // The entries of the libraries above: each fills its own fields of Get_Resource_Hooks() and
    // sets the copy.
    static void Set_Resource_Hooks(const DeviceResourceHooksStruct& hooks) {
        ResourceHooks = hooks;
    }
    static const DeviceResourceHooksStruct& Get_Resource_Hooks() { return ResourceHooks; }

    // ---- Conversions (codes outside the tables give the unknown format) ----
    static D3DFORMAT To_D3D_Format(TextureFormatType format);
    static TextureFormatType From_D3D_Format(D3DFORMAT format);
    static D3DFORMAT To_D3D_Depth_Format(DepthFormatType format);
    static DepthFormatType From_D3D_Depth_Format(D3DFORMAT format);

    // ---- Device list and queries ----
    static int Get_Device_Count();
    // The description of a device; -1 is the current device, and makes device 0 current when
    // none is. Null for an index outside the list.
    static const DisplayDeviceInfoClass* Get_Device_Info(int index);
    // The name of device (index modulo the count); an empty text when the list is empty or the
    // index is negative (no device selected).
    static const char* Get_Device_Name(int index);
    static int Get_Device_Index() { return CurrentDeviceIndex; }
    static void Query_Resolution(int& width, int& height, int& bits, bool& windowed);
    static void Query_Target_Resolution(int& width, int& height, int& bits, bool& windowed);
    static bool Get_False_Flag() { return false; }
    static UINT Get_Swap_Interval() { return PresentParameters.FullScreen_PresentationInterval; }
    static void Log_DX8_Error(HRESULT result);
    static bool Is_Initialized() { return Initialized; }
    static bool Is_Device_Lost() { return DeviceLost; }
    static bool Is_Windowed() { return IsWindowed; }
    static int Get_Texture_Bit_Depth() { return TextureBitDepth; }
    static void Set_Texture_Bit_Depth(int bits) { TextureBitDepth = bits; }
    static IDirect3D8* Peek_D3D() { return D3DInterface; }
    static IDirect3DDevice8* Peek_D3D_Device() { return D3DDevice; }
    static HWND Get_Window() { return Window; }
    static DWORD Get_Main_Thread_Id() { return MainThreadId; }
    static const D3DPRESENT_PARAMETERS& Get_Present_Parameters() { return PresentParameters; }
    static const D3DDISPLAYMODE& Get_Desktop_Mode() { return DesktopMode; }
    static DWORD Get_Behavior_Flags() { return BehaviorFlags; }
    static const D3DADAPTER_IDENTIFIER8& Get_Current_Adapter_Identifier() {
        return CurrentAdapterIdentifier;
    }
    static const DeviceCapsClass& Get_Current_Caps() { return *CurrentCaps; }
    static const DeviceCapsClass* Peek_Current_Caps() { return CurrentCaps; }
    static int Get_Presents_Since_Reset() { return PresentsSinceReset; }

    // ---- Selection, creation and reset ----
    static bool Select_Device(int index, int width, int height, int bits, int windowed,
                              bool resize_window);
    static bool Select_Device_By_Name(const char* name, int width, int height, int bits,
                                      int windowed, bool resize_window);
    static bool Select_First_Working_Device();
    static bool Select_Next_Device();
    static bool Create_Device();
    static void Init_Device_Resources();
    static void Set_Default_Device_States();
    static void Release_Device_Resources();
    static void Release_Device();
    static bool Reset_Device();
    static void Set_Swap_Interval(int interval);
    static bool Resize_Device(int width, int height);
    static void Rebuild_Caps(TextureFormatType display_format);

    static bool Find_Fullscreen_Format(int width, int height, int bits, D3DFORMAT& format,
                                       D3DFORMAT& depth_format);
    static bool Find_Display_Mode(D3DFORMAT format, int width, int height);
    static bool Find_Depth_Format(D3DFORMAT adapter_format, D3DFORMAT target_format,
                                  D3DFORMAT& depth_format);
    static bool Check_Depth_Format(D3DFORMAT adapter_format, D3DFORMAT target_format,
                                   D3DFORMAT depth_format);

    // ---- Frames ----
    static void Begin_Scene();
    static void End_Scene(bool present = true);
    static void Realign_Flip_Chain();

    // ---- Registry (key path below HKEY_LOCAL_MACHINE) ----
    static bool Save_Device_Settings(const char* key, int index, int width, int height, int bits,
                                     int windowed, int texture_bits);
    static bool Save_Current_Device_Settings(const char* key);
    static bool Read_Device_Settings(const char* key, char* name_buffer, int buffer_size,
                                     int& width, int& height, int& bits, int& windowed,
                                     int& texture_bits);
    static bool Load_Device_Settings(const char* key, bool resize_window);

    // ---- Cached device states ----
    static void Set_DX8_Render_State(D3DRENDERSTATETYPE state, DWORD value);
    static void Set_DX8_Texture_Stage_State(int stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
    static void Set_DX8_Transform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix);
    static void Set_DX8_Light(int index, const D3DLIGHT8* light);
    static void Set_Vertex_Shader(DWORD handle);
    static void Set_Pixel_Shader(DWORD handle);
    static void Set_Vertex_Shader_Constant(int first, const void* data, int count);
    static void Set_Pixel_Shader_Constant(int first, const void* data, int count);
    static void Invalidate_State_Caches();
    static DWORD Get_DX8_Render_State(D3DRENDERSTATETYPE state) { return RenderStates[state]; }
    static DWORD Get_DX8_Texture_Stage_State(int stage, D3DTEXTURESTAGESTATETYPE state) {
        return TextureStageStates[stage][state];
    }
    static DWORD Get_Vertex_Shader() { return CurrentVertexShader; }
    static DWORD Get_Pixel_Shader() { return CurrentPixelShader; }
    static const float* Peek_Vertex_Shader_Constants() { return &VertexShaderConstants[0][0]; }
    static const float* Peek_Pixel_Shader_Constants() { return &PixelShaderConstants[0][0]; }
    // Set by a reset or an invalidation: the next render-state word applies every field.
    static bool Get_Shader_Reapply_Flag() { return ShaderReapply; }
    static void Clear_Shader_Reapply_Flag() { ShaderReapply = false; }

    // ---- Pending state (bindings) ----
    static DeviceStateBlock& Peek_Pending_State() { return PendingState; }
    static DWORD Get_Pending_Dirty_Bits() { return PendingState.Dirty; }
    // Binds or unbinds the buffers of the pending state; the buffer classes come with the
    // vertex and index buffers, so only unbinding is served for now.
    static void Set_Vertex_Buffer(std::nullptr_t, int stream);
    static void Set_Index_Buffer(std::nullptr_t, int base_vertex_index);
    static void Release_Stage_Textures_And_Material();

    // ---- Statistics ----
    static void Reset_Statistics();
    static void Begin_Statistics_Frame();
    static void End_Statistics_Frame();
    static int Get_Last_Frame_Render_States() { return LastFrame.RenderStates; }
    static int Get_Last_Frame_Texture_Stage_States() { return LastFrame.StageStates; }
    static int Get_Last_Frame_Transforms() { return LastFrame.Transforms; }
    static int Get_Last_Frame_Lights() { return LastFrame.Lights; }
    static int Get_Last_Frame_DX8_Calls() { return LastFrame.DeviceCalls; }
    static int Get_Last_Frame_Vertex_Buffer_Changes() { return LastFrame.VertexBuffers; }
    static int Get_Last_Frame_Index_Buffer_Changes() { return LastFrame.IndexBuffers; }
    static int Get_Last_Frame_Draw_Calls() { return LastFrame.Draws; }
    static int Get_Last_Frame_Materials() { return LastFrame.Materials; }
    static int Get_Last_Frame_Textures() { return LastFrame.Textures; }
    static void Count_Material_Change() { ++CurrentFrame.Materials; }
    static void Count_Texture_Change() { ++CurrentFrame.Textures; }
    static void Count_DX8_Call() { ++CurrentFrame.DeviceCalls; }

    // ---- Device resources ----
    // Creation that runs out of video memory releases idle textures and tries once more.
    static IDirect3DTexture8* Create_Texture(int width, int height, TextureFormatType format,
                                             int mip_levels, D3DPOOL pool, bool render_target);
    static IDirect3DTexture8* Create_Depth_Texture(int width, int height, DepthFormatType format,
                                                   int mip_levels, D3DPOOL pool);
    // Null restores the default render target.
    static void Set_Render_Target(IDirect3DSurface8* surface, bool use_default_depth = false);
    static bool Is_Render_To_Texture() { return CurrentRenderTarget != nullptr; }
    static IDirect3DSurface8* Peek_Render_Target() { return CurrentRenderTarget; }
    static void* Peek_Depth_Render_Target() { return DepthRenderTarget; }

private:
    struct CounterSet {
        int Transforms = 0;
        int Materials = 0;
        int VertexBuffers = 0;
        int IndexBuffers = 0;
        int Lights = 0;
        int Textures = 0;
        int RenderStates = 0;
        int StageStates = 0;
        int DeviceCalls = 0;
        int Draws = 0;
    };

    static void Clear_Caches();
    static void Fill_State_Caches_With_Marker();
    static void Zero_Shader_Constant_Caches();
    static void Run_Reset_Sequence();
    static void Unbind_Buffers();
    static bool Create_Device_With_Depth_Retry();
    static bool Apply_Window_Mode(bool resize_window);
    static int Adapter_Of_Current_Device();
    static void Count_Present(HRESULT result);
    static void Run_Hook(void (*hook)());
    // The 2D screen rectangle becomes the current resolution.
    static void Set_Screen_Rect_To_Resolution();

    static inline DeviceResourceHooksStruct ResourceHooks{};

    // Device and mode.
    static void* D3DLibrary;
    static IDirect3D8* (*D3DCreateFunction)(UINT);
    static IDirect3D8* D3DInterface;
    static IDirect3DDevice8* D3DDevice;
    static bool Initialized;
    static HWND Window;
    static DWORD MainThreadId;
    static int CurrentDeviceIndex;
    static int ResolutionWidth;
    static int ResolutionHeight;
    static int BitDepth;
    static bool IsWindowed;
    static int TextureBitDepth;
    static D3DPRESENT_PARAMETERS PresentParameters;
    static D3DDISPLAYMODE DesktopMode;
    static DWORD BehaviorFlags;
    static D3DADAPTER_IDENTIFIER8 CurrentAdapterIdentifier;
    static DeviceCapsClass* CurrentCaps;
    static bool DeviceLost;
    static int PresentsSinceReset;

    // Device tables.
    static GrowArrayClass<PooledStringClass> DeviceNames;
    static GrowArrayClass<DisplayDeviceInfoClass> DeviceDescriptions;

    // Format tables.
    static TextureFormatType ReverseTextureFormats[REVERSE_TEXTURE_FORMATS];
    static DepthFormatType ReverseDepthFormats[REVERSE_DEPTH_FORMATS];

    // State caches.
    static DWORD RenderStates[RENDER_STATE_COUNT];
    static DWORD TextureStageStates[MAX_TEXTURE_STAGES][STAGE_STATE_COUNT];
    static D3DMATRIX Transforms[TRANSFORM_COUNT];
    static bool LightEnabled[DeviceStateBlock::LIGHT_COUNT];
    static IDirect3DBaseTexture8* BoundTextures[MAX_TEXTURE_STAGES];
    static DWORD CurrentVertexShader;
    static DWORD CurrentPixelShader;
    static float VertexShaderConstants[VERTEX_SHADER_CONSTANTS][4];
    static float PixelShaderConstants[PIXEL_SHADER_CONSTANTS][4];
    static float ProjectionRange[2];
    static bool ShaderReapply;
    static DeviceStateBlock PendingState;
    static CounterSet CurrentFrame;
    static CounterSet LastFrame;

    // Render targets.
    static IDirect3DSurface8* CurrentRenderTarget;
    static IDirect3DSurface8* CurrentDepthBuffer;
    static IDirect3DSurface8* DefaultRenderTarget;
    static IDirect3DSurface8* DefaultDepthBuffer;
    static bool RenderTargetHasOwnDepth;
    static void* DepthRenderTarget;
};
