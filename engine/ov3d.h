#pragma once
// The engine's top level: start-up and shut-down on a window, the device and mode lists and the
// render-device registry values (forwarded to the device layer), the engine-wide switches, the
// sync time and the static sort list.

#include "engine/base/engine_hooks.h"
#include "engine/base/engine_settings.h"
#include "win32/types.h"

#include <cstdint>

class AviCaptureClass;
class CameraObjClass;
class DisplayDeviceInfoClass;
class Float3Class;
class RenderContextClass;
class RenderObjectClass;
class SceneBaseClass;
class StaticSortListClass;

// One scene seen through one camera, with its clear settings (OV3D::Render_Nodes).
struct RenderNodeStruct {
    bool Clear_Color = false;
    bool Clear_Depth = false;
    float Clear_Red = 0.0f;
    float Clear_Green = 0.0f;
    float Clear_Blue = 0.0f;
    SceneBaseClass* Scene = nullptr;
    CameraObjClass* Camera = nullptr;
};

class OV3D {
public:
    // Results of the operations that can fail.
    static constexpr int RESULT_OK = 0;
    static constexpr int RESULT_FAILED = 5;

    static constexpr uint32_t TEXTURED_SHADER = 0x9401B;

    // ---- Start-up and shut-down ----
    // Installs the engine's own entries in the device layer and names on the debugger output the
    // entries the libraries above the engine have not installed (library_entries.h).
    static int Init(HWND window, void* reserved = nullptr, bool lite = false);
    static int Shutdown();
    static bool Is_Initted() { return Initted; }
    static bool Is_Lite() { return Lite; }
    // The entries of the libraries above: each fills its own fields of Get_Hooks() and sets the
    // copy, after its entries in the device layer. A table that leaves a library with some of
    // its entries in either table but not all is refused: the hooks stay, the missing entries
    // are named on the debugger output, and the answer is false. An empty table always clears
    // them.
    static bool Set_Hooks(const EngineHooksStruct& hooks);
    static const EngineHooksStruct& Get_Hooks() { return EngineHooks::Get(); }

    // ---- Device layer forwarders ----
    static int Select_Device_By_Name(const char* name, int width, int height, int bits,
                                     int windowed, bool resize_window);
    static int Select_First_Working_Device();
    static int Select_Device(int index, int width, int height, int bits, int windowed,
                             bool resize_window);
    static int Select_Next_Device();
    static int Resize_Device(int width, int height);
    static HWND Get_Window() { return Window; }
    static bool Is_Windowed();
    static int Get_Device_Index();
    // -1 for the current device; null for an index that names no device.
    static const DisplayDeviceInfoClass* Get_Device_Record(int index);
    static int Get_Device_Count();
    static const char* Get_Device_Name(int index);
    static void Query_Target_Resolution(int& width, int& height, int& bits, bool& windowed);
    static void Query_Resolution(int& width, int& height, int& bits, bool& windowed);
    static int Save_Current_Device_To_Registry(const char* key);
    static int Save_Device_To_Registry(const char* key, int index, int width, int height, int bits,
                                       int windowed, int texture_bits);
    static int Select_Device_From_Registry(const char* key, bool resize_window);
    // True when the key could be opened (not 0 or 5).
    static bool Load_Device_From_Registry(const char* key, char* name_buffer, int buffer_size,
                                          int* width, int* height, int* bits, int* windowed,
                                          int* texture_bits);
    static void Set_Swap_Interval(int interval);
    static int Get_Swap_Interval();
    static void Realign_Flip_Chain();
    // The box objects' display mask: a box draws only when its collision bits meet the mask.
    static void Set_Collision_Box_Display_Mask(uint32_t mask);
    static uint32_t Get_Collision_Box_Display_Mask();
    // Gamma through the device layer, contrast centred.
    static void Apply_Gamma_Ramp(float gamma, float brightness, float contrast, bool calibrate);
    static int Get_Last_Frame_Polygons();
    static int Get_Last_Frame_Vertices();

    // ---- Frame calls (each does nothing and returns 0 while the engine is not started) ----
    // The wait callback runs while the texture loader finishes what must be ready this frame.
    static int Begin_Render(bool clear_color, bool clear_depth, const Float3Class& color,
                            void (*wait_callback)() = nullptr);
    static int Render(SceneBaseClass* scene, CameraObjClass* camera, bool clear_color = false,
                      bool clear_depth = false);
    static int Render(SceneBaseClass* scene, CameraObjClass* camera, bool clear_color,
                      bool clear_depth, const Float3Class& color);
    // One object with the caller's context: no scene, nothing cleared.
    static int Render(RenderObjectClass* object, RenderContextClass& context);
    // Stops at the first result other than 0.
    static int Render_Nodes(const RenderNodeStruct* nodes, int count);
    static int Render_Node(const RenderNodeStruct& node);
    // The closing steps of a render: flushes and the static sort list.
    static int Flush_Render(RenderContextClass& context);
    static int End_Render(bool present = true);

    // ---- Switches and settings ----
    static void Set_Texturing_Enabled(bool on);
    static bool Is_Texturing_Enabled() { return EngineSettings::Get().TexturingEnabled; }
    static void Set_Sorting_Enabled(bool on);
    static bool Is_Sorting_Enabled() { return EngineSettings::Get().SortingEnabled; }
    static void Set_NPatches_Gap_Filling(int mode);
    static int Get_NPatches_Gap_Filling() { return NPatches_Gap_Filling; }
    static void Set_NPatches_Level(int level);
    static int Get_NPatches_Level() { return NPatches_Level; }
    static void Set_Texture_Filter_Mode(int mode);
    // The mode is the device layer's: its filters are set up with it at each device creation.
    static int Get_Texture_Filter_Mode();
    static void Set_Texture_Reduction(int level);
    static int Get_Texture_Reduction() { return EngineSettings::Get().TextureReduction; }
    static void Set_Large_Texture_Extra_Reduction(bool on);
    static bool Get_Large_Texture_Extra_Reduction() {
        return EngineSettings::Get().LargeTextureExtraReduction;
    }
    // The device layer's texture bit depth, the one its registry values load and store.
    static void Set_Texture_Bit_Depth(int bits);
    static int Get_Texture_Bit_Depth();
    static void Invalidate_Textures();
    static void Invalidate_Mesh_Cache();
    static int Invalidate_Textures_And_Meshes();

    // The animation and frame clock, in milliseconds.
    static void Set_Sync_Time(uint32_t milliseconds);
    static uint32_t Get_Sync_Time() { return EngineSettings::Get().SyncTime; }
    static uint32_t Get_Previous_Sync_Time() { return EngineSettings::Get().PreviousSyncTime; }
    // Sync time minus the previous one (what the audio library advances by).
    static uint32_t Get_Sync_Step() { return Get_Sync_Time() - Get_Previous_Sync_Time(); }
    static uint32_t Get_Frame_Count() { return Frame_Count; }

    static void Normalize_Screen_Point(float x, float y, float& fx, float& fy);
    static uint32_t Get_Default_Shader();
    static uint32_t Get_Textured_Shader() { return TEXTURED_SHADER; }

    // Mesh settings read by the mesh code; none is changed in this program.
    static bool Is_Screen_UV_Biased() { return Screen_UV_Biased; }
    static void Set_Screen_UV_Biased(bool on) { Screen_UV_Biased = on; }
    static bool Are_Decals_Enabled() { return Decals_Enabled; }
    static void Set_Decals_Enabled(bool on) { Decals_Enabled = on; }
    static uint32_t Get_Prelit_Mode() { return Prelit_Mode; }
    static bool Are_Sort_Levels_Automatic() { return Automatic_Sort_Levels; }
    static bool Is_Lighting_Modulated_2X() { return Modulate_2X_Lighting; }
    static void Set_Prelit_Mode(uint32_t mode) { Prelit_Mode = mode; }
    static void Set_Automatic_Sort_Levels(bool on) { Automatic_Sort_Levels = on; }
    static void Set_Modulate_2X_Lighting(bool on) { Modulate_2X_Lighting = on; }

    // ---- Static sort list ----
    static bool Add_To_Static_Sort_List(RenderObjectClass* object, int sort_level);
    static void Set_Static_Sort_List(StaticSortListClass* list);
    static StaticSortListClass* Reset_Static_Sort_List();
    static StaticSortListClass* Get_Static_Sort_List() { return Current_Sort_List; }
    static StaticSortListClass* Get_Default_Static_Sort_List() { return Default_Sort_List; }
    // Draws and empties the current list, the static-sort-lists switch off meanwhile.
    static void Render_Static_Sort_List(RenderContextClass& context);
    static bool Are_Static_Sort_Lists_Enabled() { return Static_Sort_Lists_Enabled; }
    static void Enable_Static_Sort_Lists(bool on) { Static_Sort_Lists_Enabled = on; }

    // ---- Screenshots and movie capture ----
    static constexpr int SCREENSHOT_TARGA = 0;
    static constexpr int SCREENSHOT_BMP = 1;
    // "<base>NN.tga" or ".bmp" of the window's part of the front buffer, NN the first free
    // number; any other format writes nothing.
    static void Make_Screenshot(const char* base_name, float gamma = 1.0f,
                                int format = SCREENSHOT_TARGA);
    // The number the next screenshot tries first (it only grows).
    static int Get_Screenshot_Counter() { return Screenshot_Counter; }
    // A frame rate of 0 captures at 1 frame per second in single-frame mode.
    static void Start_Movie_Capture(const char* base_name, float frame_rate);
    static void Stop_Movie_Capture();
    static void Toggle_Movie_Capture(const char* base_name, float frame_rate);
    static void Start_Single_Frame_Movie_Capture(const char* base_name);
    static void Grab_Movie_Frame() { Movie_Grab_Requested = true; }
    static void Set_Single_Frame_Capture(bool on) { Movie_Single_Frame = on; }
    static bool Is_Single_Frame_Capture() { return Movie_Single_Frame; }
    static bool Will_Capture_Next_Frame();
    static bool Is_Capturing_Movie() { return Movie_Capture != nullptr; }
    static float Get_Movie_Frame_Rate();
    // Copies the window's part of the front buffer into the capture as one frame.
    static void Update_Movie_Capture();

    // How many 1 ms timer periods this engine holds (one per successful start-up).
    static int Get_Timer_Period_Count() { return Timer_Periods; }

private:
    // Begin_Render's capture step.
    static void Capture_Movie_Frame_If_Due();

    static inline HWND Window = nullptr;
    static inline bool Lite = false;
    static inline bool Initted = false;
    static inline StaticSortListClass* Default_Sort_List = nullptr;
    static inline StaticSortListClass* Current_Sort_List = nullptr;
    static inline bool Static_Sort_Lists_Enabled = false;
    static inline int NPatches_Gap_Filling = 1;
    static inline int NPatches_Level = 1;
    static inline uint32_t Frame_Count = 0;
    static inline bool Screen_UV_Biased = false;
    static inline bool Decals_Enabled = true;
    static inline uint32_t Prelit_Mode = 1;
    static inline bool Automatic_Sort_Levels = false;
    static inline bool Modulate_2X_Lighting = false;
    static inline int Timer_Periods = 0;
    static inline AviCaptureClass* Movie_Capture = nullptr;
    static inline bool Movie_Capturing = false;
    static inline bool Movie_Single_Frame = false;
    static inline bool Movie_Grab_Requested = false;
    static inline int Screenshot_Counter = 1;
};
