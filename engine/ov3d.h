#pragma once
// The engine's top level: start-up and shut-down on a window, the device and mode lists and the
// render-device registry values (forwarded to the device layer), the engine-wide switches, the
// sync time and the static sort list.

#include "engine/engine_hooks.h"
#include "win32/types.h"

#include <cstdint>

class DisplayDeviceInfoClass;
class RenderObjectClass;
class StaticSortListClass;

class OV3D {
public:
    // Results of the operations that can fail.
    static constexpr int RESULT_OK = 0;
    static constexpr int RESULT_FAILED = 5;

    static constexpr uint32_t DEFAULT_SHADER = 0x8441B;
    static constexpr uint32_t TEXTURED_SHADER = 0x9401B;

    // ---- Start-up and shut-down ----
    static int Init(HWND window, void* reserved = nullptr, bool lite = false);
    static int Shutdown();
    static bool Is_Initted() { return Initted; }
    static bool Is_Lite() { return Lite; }
    // The entries of the libraries above: each fills its own fields of Get_Hooks() and sets the
    // copy.
    static void Set_Hooks(const EngineHooksStruct& hooks) { Hooks = hooks; }
    static const EngineHooksStruct& Get_Hooks() { return Hooks; }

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
    static void Set_Collision_Box_Display_Mask(uint32_t mask) { Collision_Box_Display_Mask = mask; }
    static uint32_t Get_Collision_Box_Display_Mask() { return Collision_Box_Display_Mask; }

    // ---- Switches and settings ----
    static void Set_Texturing_Enabled(bool on) { Texturing_Enabled = on; }
    static bool Is_Texturing_Enabled() { return Texturing_Enabled; }
    static void Set_Sorting_Enabled(bool on);
    static bool Is_Sorting_Enabled() { return Sorting_Enabled; }
    static void Set_NPatches_Gap_Filling(int mode);
    static int Get_NPatches_Gap_Filling() { return NPatches_Gap_Filling; }
    static void Set_NPatches_Level(int level);
    static int Get_NPatches_Level() { return NPatches_Level; }
    static void Set_Texture_Filter_Mode(int mode);
    static int Get_Texture_Filter_Mode() { return Texture_Filter_Mode; }
    static void Set_Texture_Reduction(int level);
    static int Get_Texture_Reduction() { return Texture_Reduction; }
    static void Set_Large_Texture_Extra_Reduction(bool on);
    static bool Get_Large_Texture_Extra_Reduction() { return Large_Texture_Extra_Reduction; }
    static void Set_Texture_Bit_Depth(int bits) { Texture_Bit_Depth = bits; }
    static int Get_Texture_Bit_Depth() { return Texture_Bit_Depth; }
    static void Invalidate_Textures();
    static void Invalidate_Mesh_Cache();
    static int Invalidate_Textures_And_Meshes();

    // The animation and frame clock, in milliseconds.
    static void Set_Sync_Time(uint32_t milliseconds);
    static uint32_t Get_Sync_Time() { return Sync_Time; }
    static uint32_t Get_Previous_Sync_Time() { return Previous_Sync_Time; }
    // Sync time minus the previous one (what the audio library advances by).
    static uint32_t Get_Sync_Step() { return Sync_Time - Previous_Sync_Time; }
    static uint32_t Get_Frame_Count() { return Frame_Count; }

    static void Normalize_Screen_Point(float x, float y, float& fx, float& fy);
    static uint32_t Get_Default_Shader() { return DEFAULT_SHADER; }
    static uint32_t Get_Textured_Shader() { return TEXTURED_SHADER; }

    // Mesh settings read by the mesh code; none is changed in this program.
    static bool Is_Screen_UV_Biased() { return Screen_UV_Biased; }
    static bool Are_Decals_Enabled() { return Decals_Enabled; }
    static uint32_t Get_Prelit_Mode() { return Prelit_Mode; }
    static bool Are_Sort_Levels_Automatic() { return Automatic_Sort_Levels; }
    static bool Is_Lighting_Modulated_2X() { return Modulate_2X_Lighting; }

    // ---- Static sort list ----
    static bool Add_To_Static_Sort_List(RenderObjectClass* object, int sort_level);
    static void Set_Static_Sort_List(StaticSortListClass* list);
    static StaticSortListClass* Reset_Static_Sort_List();
    static StaticSortListClass* Get_Static_Sort_List() { return Current_Sort_List; }
    static StaticSortListClass* Get_Default_Static_Sort_List() { return Default_Sort_List; }
    static bool Are_Static_Sort_Lists_Enabled() { return Static_Sort_Lists_Enabled; }
    static void Enable_Static_Sort_Lists(bool on) { Static_Sort_Lists_Enabled = on; }

    // How many 1 ms timer periods this engine holds (one per successful start-up).
    static int Get_Timer_Period_Count() { return Timer_Periods; }

private:
    static inline EngineHooksStruct Hooks{};
    static inline HWND Window = nullptr;
    static inline bool Lite = false;
    static inline bool Initted = false;
    static inline StaticSortListClass* Default_Sort_List = nullptr;
    static inline StaticSortListClass* Current_Sort_List = nullptr;
    static inline bool Static_Sort_Lists_Enabled = false;
    static inline bool Texturing_Enabled = true;
    static inline bool Sorting_Enabled = true;
    static inline int NPatches_Gap_Filling = 1;
    static inline int NPatches_Level = 1;
    static inline int Texture_Filter_Mode = 0;
    static inline int Texture_Reduction = 0;
    static inline bool Large_Texture_Extra_Reduction = false;
    static inline int Texture_Bit_Depth = 16;
    static inline uint32_t Sync_Time = 0;
    static inline uint32_t Previous_Sync_Time = 0;
    static inline uint32_t Frame_Count = 0;
    static inline bool Screen_UV_Biased = false;
    static inline bool Decals_Enabled = true;
    static inline uint32_t Prelit_Mode = 1;
    static inline bool Automatic_Sort_Levels = false;
    static inline bool Modulate_2X_Lighting = false;
    static inline int Timer_Periods = 0;
    static inline uint32_t Collision_Box_Display_Mask = 0;
};
