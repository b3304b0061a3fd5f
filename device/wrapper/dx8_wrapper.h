#pragma once
// The static layer through which the engine owns Direct3D 8: loading the run time, the list of
// display adapters with their modes, choosing, creating, resetting and releasing the device with
// every service that holds device objects, frames, the render-device registry values, format
// conversions, and the cached device states.

#include "d3d8/d3d8.h"
#include "device/caps/display_device_info.h"
#include "device/device_resource_hooks.h"
#include "device/format_codes.h"
#include "device/state/device_state_block.h"
#include "device/state/light_values.h"
#include "foundation/containers/array.h"
#include "foundation/strings/pooled_string.h"

class BaseTextureClass;
class DepthTextureClass;
class DeviceCapsClass;
class DynamicIndexAccessClass;
class DynamicVertexAccessClass;
class ImageSurfaceClass;
class IndexBufferBaseClass;
class Mat44Class;
class TextureClass;
class TriangleSorterClass;
class VertexBufferBaseClass;
class VertexMaterialClass;

class DX8Wrapper {
public:
    static constexpr DWORD STATE_UNKNOWN = 0x12345678;
    static constexpr int RENDER_STATE_COUNT = D3D8_RENDER_STATE_LIMIT;
    static constexpr int MAX_TEXTURE_STAGES = D3D8_MAX_TEXTURE_STAGES;
    static constexpr int STAGE_STATE_COUNT = D3D8_STAGE_STATE_LIMIT;
    static constexpr int TRANSFORM_COUNT = 257;
    static constexpr int PIXEL_SHADER_CONSTANTS = D3D8_PIXEL_SHADER_CONSTANTS;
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
    // Releases the device and gives its window back.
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
    static void Request_Shader_Reapply() { ShaderReapply = true; }
    // Past the cache (the card-specific stage-2 path of the render-state word): the device gets
    // the value and the cache entry becomes unknown, so a later cached set is not lost.
    static void Set_DX8_Texture_Stage_State_Direct(int stage, D3DTEXTURESTAGESTATETYPE state,
                                                   DWORD value);
    static void Clear_Stage_Texture_Direct(int stage);

    // ---- Pending state (recorded now, sent by the next draw) ----
    static DeviceStateBlock& Peek_Pending_State() { return PendingState; }
    static DWORD Get_Pending_Dirty_Bits() { return PendingState.Dirty; }
    static void Set_Shader(const ShaderBitsClass& shader);
    // The stage's texture for the next draw (null unbinds the stage).
    static void Set_Texture(int stage, BaseTextureClass* texture);
    static void Set_Material(VertexMaterialClass* material);
    // World (256) and view (2) go into the pending state; the projection and every other type
    // are sent at once. The matrix is the engine's (column vectors).
    static void Set_Transform(D3DTRANSFORMSTATETYPE type, const Mat44Class& matrix);
    // View and world from the pending state (identity when so marked), other types read back
    // from the device; in the engine's layout.
    static void Get_Transform(D3DTRANSFORMSTATETYPE type, Mat44Class& matrix);
    static void Set_Projection_Transform(const Mat44Class& matrix);
    static void Get_Projection_Transform(Mat44Class& matrix);
    static void Set_World_Identity();
    static void Set_View_Identity();
    static void Set_Light(int index, const LightValuesStruct& light);
    static void Set_Lighting(const LightEnvironmentStruct* environment, bool apply);
    static void Set_Vertex_Buffer(VertexBufferBaseClass* buffer, int stream = 0);
    static void Set_Index_Buffer(IndexBufferBaseClass* buffer, int base_vertex_index);
    static void Set_Dynamic_Vertex_Buffer(const DynamicVertexAccessClass& access);
    static void Set_Dynamic_Index_Buffer(const DynamicIndexAccessClass& access,
                                         int base_vertex_index);
    // The sorting renderer's snapshots.
    static void Apply_Render_State(const DeviceStateBlock& snapshot);
    static void Release_Render_State();
    static void Release_Stage_Textures_And_Material();
    static void Apply_Pending_State();
    // Unbinds a stage on the device when something is bound there.
    static void Clear_Stage_Texture(int stage);
    // What a texture's apply calls: binds the Direct3D texture when it differs from the bound
    // one. The stage cache holds a reference to what it binds.
    static void Set_DX8_Texture(int stage, IDirect3DBaseTexture8* texture);
    static IDirect3DBaseTexture8* Peek_DX8_Texture(int stage) {
        return stage >= 0 && stage < MAX_TEXTURE_STAGES ? BoundTextures[stage] : nullptr;
    }
    // Unbinds every stage on the device (before a reset or a release).
    static void Clear_Stage_Textures();
    static void Set_Scene_Ambient(const Float3Class& ambient) { SceneAmbient = ambient; }
    static const Float3Class& Get_Scene_Ambient() { return SceneAmbient; }

    // ---- Drawing ----
    static void Draw(D3DPRIMITIVETYPE type, int start_index, int polygon_count,
                     int min_vertex_index, int vertex_count);
    static void Draw_Triangles(int start_index, int polygon_count, int min_vertex_index,
                               int vertex_count);
    static void Draw_Strip(int start_index, int polygon_count, int min_vertex_index,
                           int vertex_count);
    // Kinds 1 and 3 go to the registered triangle sorter; any other kind, or any kind while no
    // sorter is registered, is drawn at once as a triangle list.
    static void Draw_Or_Queue_Triangles(int kind, int start_index, int polygon_count,
                                        int min_vertex_index, int vertex_count);
    // The engine's sorting renderer registers itself here; null unregisters.
    static void Set_Triangle_Sorter(TriangleSorterClass* sorter) { TriangleSorter = sorter; }
    static TriangleSorterClass* Peek_Triangle_Sorter() { return TriangleSorter; }
    static void Clear(bool clear_color, bool clear_depth, const Float3Class& color, float z = 1.0f,
                      DWORD stencil = 0);
    static void Set_Viewport(const D3DVIEWPORT8& viewport);
    static void Set_Viewport(DWORD x, DWORD y, DWORD width, DWORD height, float min_z, float max_z);
    static void Reset_All_Device_States();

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

    // ---- Diagnostics ----
    static const char* Get_Render_State_Name(D3DRENDERSTATETYPE state);
    static const char* Get_Texture_Stage_State_Name(D3DTEXTURESTAGESTATETYPE state);
    static void Get_Render_State_Value_Name(PooledStringClass& text, D3DRENDERSTATETYPE state,
                                            DWORD value);
    static void Get_Texture_Stage_State_Value_Name(PooledStringClass& text,
                                                   D3DTEXTURESTAGESTATETYPE state, DWORD value);

    // ---- Device resources ----
    // Creation that runs out of video memory releases idle textures and tries once more.
    static IDirect3DTexture8* Create_Texture(int width, int height, TextureFormatType format,
                                             int mip_levels, D3DPOOL pool, bool render_target);
    static IDirect3DTexture8* Create_Depth_Texture(int width, int height, DepthFormatType format,
                                                   int mip_levels, D3DPOOL pool);
    static IDirect3DSurface8* Create_Surface(int width, int height, TextureFormatType format);
    // The square side of a render target: the width (or a smaller positive height) rounded up to
    // a power of two and held within the caps' limits.
    static int Get_Render_Target_Side(int width, int height);
    // A managed texture of the file (D3DX loading); the placeholder for a palettised file or
    // one that cannot be loaded.
    static IDirect3DTexture8* Create_Texture_From_File(const char* file_name, int mip_levels);
    // A managed texture of the surface's size and format, level 0 copied from it and the chain
    // filtered from level 0 unless one level is asked for.
    static IDirect3DTexture8* Create_Texture_From_Surface(ImageSurfaceClass* surface,
                                                          int mip_levels);
    // The whole file in a surface; a missing Targa file is tried as DDS; with neither, a copy of
    // the placeholder's top level.
    static IDirect3DSurface8* Create_Surface_From_File(const char* file_name);
    static void Update_Texture(TextureClass* source, TextureClass* destination);
    // A square default-pool render target (format 0 is the display format); null when the caps
    // refuse the format or creation fails.
    static TextureClass* Create_Render_Target(int width, int height,
                                              TextureFormatType format = TF_UNKNOWN);
    // A render target and its depth texture: format 0 nulls both outputs; a format the caps
    // refuse leaves them as they were; a creation that fails gives a null output.
    static void Create_Render_Target_With_Depth(int width, int height, TextureFormatType format,
                                                DepthFormatType depth_format,
                                                TextureClass*& texture,
                                                DepthTextureClass*& depth_texture);
    static IDirect3DSwapChain8* Create_Swap_Chain(HWND window);
    // A display-sized A8R8G8B8 image of the front buffer (the caller releases it).
    static IDirect3DSurface8* Get_Front_Buffer_Copy();
    // Back buffer 0 in a new surface object (the caller's reference); null without one.
    static ImageSurfaceClass* Get_Back_Buffer();
    static void Discard_Texture_Memory(unsigned bytes);
    static unsigned Get_Free_Texture_Memory();

    // ---- Render targets ----
    // Null (or the saved default) restores the default render target.
    static void Set_Render_Target(IDirect3DSurface8* surface, bool use_default_depth = false);
    static void Set_Render_Target_With_Depth(IDirect3DSurface8* surface,
                                             IDirect3DSurface8* depth_surface);
    // Level 0 of the texture (and of the depth texture) becomes the target; null restores the
    // default target.
    static void Set_Render_Target_Texture(TextureClass* texture,
                                          DepthTextureClass* depth_texture = nullptr);
    static void Set_Render_Target_Swap_Chain(IDirect3DSwapChain8* swap_chain);
    static bool Is_Render_To_Texture() { return CurrentRenderTarget != nullptr; }
    static bool Has_Own_Depth() { return RenderTargetHasOwnDepth; }
    static IDirect3DSurface8* Peek_Render_Target() { return CurrentRenderTarget; }
    static void* Peek_Depth_Render_Target() { return DepthRenderTarget; }

    // ---- Gamma ----
    // Through the device when the caps report full-screen gamma, else the desktop's ramp.
    static void Apply_Gamma(float gamma, float brightness, float contrast, bool calibrate,
                            bool centre_contrast);
    static void Compute_Gamma_Ramp(float gamma, float brightness, float contrast,
                                   bool centre_contrast, D3DGAMMARAMP& ramp);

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
    static void Draw_Via_Dynamic_Buffers(D3DPRIMITIVETYPE type, int start_index, int polygon_count,
                                         int min_vertex_index, int vertex_count);
    static void Apply_Lights(DWORD dirty);
    static void Apply_Buffers(DWORD dirty);
    static void Switch_Render_Target(IDirect3DSurface8* surface, IDirect3DSurface8* depth,
                                     bool hold_depth);
    static bool Create_Device_With_Depth_Retry();
    static bool Apply_Window_Mode(bool resize_window);
    // Releases the device and what is built on it, keeping the window as it was placed.
    static void Drop_Device();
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
    static inline TriangleSorterClass* TriangleSorter = nullptr;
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
    static float VertexShaderConstants[D3D8_VERTEX_SHADER_CONSTANTS][4];
    static float PixelShaderConstants[PIXEL_SHADER_CONSTANTS][4];
    static float ProjectionRange[2];
    static bool ShaderReapply;
    static DeviceStateBlock PendingState;
    static inline Float3Class SceneAmbient{0.0f, 0.0f, 0.0f};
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
