// Start-up, shut-down, switches and the static sort list of the engine's top level.
#include "engine/ov3d.h"

#include "audio/ov_audio.h"
#include "device/resource_hook_log.h"
#include "device/state/shader_bits.h"
#include "device/stats/frame_statistics.h"
#include "device/textures/texture_filter.h"
#include "device/textures/texture_recreate_list.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/animation/anim_sound_table.h"
#include "engine/assets/asset_manager.h"
#include "engine/engine_device_hooks.h"
#include "engine/library_entries.h"
#include "engine/lod/lod_budget_optimizer.h"
#include "engine/objects/box_objects.h"
#include "engine/scene/static_sort_list.h"
#include "foundation/files/file_provider.h"
#include "foundation/ini/ini.h"
#include "win32/debug/debug.h"
#include "win32/system/time.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// Name of the file that Read_Dazzle_Types asks the current file provider for.
constexpr const char* DAZZLE_INI_NAME = "DAZZLE.INI";
// The table that clears the hooks.
const EngineHooksStruct EMPTY_HOOKS{};

// Plain function handed to the audio system as its sync step source, by Init and again by
// Set_Sync_Time.
uint32_t Sync_Step() {
    return OV3D::Get_Sync_Step();
}

// Does nothing unless the hook, the file provider and the file all exist.
void Read_Dazzle_Types() {
    void (*init_types)(const INIClass*) = OV3D::Get_Hooks().Init_Dazzle_Types;
    if (init_types == nullptr || Current_File_Provider == nullptr) {
        return;
    }
    FileClass* file = Current_File_Provider->Get_File(DAZZLE_INI_NAME);
    if (file == nullptr) {
        return;
    }
    // A missing file gives an empty INI object, and so no types.
    INIClass* ini = new (std::nothrow) INIClass(file);
    init_types(ini);
    // The file goes back to the provider only after the hook has read through the INI object.
    Current_File_Provider->Return_File(file);
    delete ini;
}

// Calls the hook only when one is installed; the switches below rely on this.
void Invalidate_Mesh_Renderer() {
    if (void (*invalidate)() = OV3D::Get_Hooks().Invalidate_Mesh_Renderer) {
        invalidate();
    }
}

} // namespace

// A table that is byte-equal to a value-initialised one is taken as a clear and skips the check.
// Any other table is refused, with its text sent to the debugger output, when
// Partial_Library_Entries returns non-empty text.
bool OV3D::Set_Hooks(const EngineHooksStruct& hooks) {
    const bool clears = std::memcmp(&hooks, &EMPTY_HOOKS, sizeof hooks) == 0;
    const std::string partial =
        clears ? "" : Partial_Library_Entries(DX8Wrapper::Get_Resource_Hooks(), hooks);
    if (!partial.empty()) {
        OutputDebugStringA(partial.c_str());
        return false;
    }
    EngineHooks::Set(hooks);
    return true;
}

// On device failure Init returns RESULT_FAILED before the timer period is taken, so Timer_Periods
// counts only start-ups that got that far.
int OV3D::Init(HWND window, void* /*reserved*/, bool lite) {
    Window = window;
    Lite = lite;
    // The engine's own entries in the device layer; those of the libraries above it are theirs
    // to install, and what they left out is said here rather than found missing while drawing.
    Install_Engine_Device_Hooks();
    // Missing entries are only reported; start-up still goes on.
    const std::string missing = Missing_Library_Entries();
    if (!missing.empty()) {
        OutputDebugStringA(missing.c_str());
    }
    OVAudioClass::Set_Sync_Step_Source(Sync_Step);

    DX8Wrapper::Init_Format_Tables();
    if (!DX8Wrapper::Init(window, lite)) {
        return RESULT_FAILED;
    }
    // Requests a 1 ms system timer resolution. The count lets Shutdown end each request it made.
    timeBeginPeriod(1);
    ++Timer_Periods;

    // Lite start-up skips the dazzle types and the anim sound table, and leaves Initted false.
    if (!lite) {
        Read_Dazzle_Types();
    }

    // A second start-up without a shut-down replaces the list rather than losing it.
    if (Current_Sort_List == Default_Sort_List) {
        // Clears the current pointer before the delete so it never refers to a freed list.
        Current_Sort_List = nullptr;
    }
    delete Default_Sort_List;
    // The allocation may fail. Current_Sort_List is then null, and Add_To_Static_Sort_List returns
    // false.
    Default_Sort_List = new (std::nothrow) SortLevelListClass;
    Current_Sort_List = Default_Sort_List;

    if (!lite) {
        AnimSoundTableClass::Load(nullptr);
        Initted = true;
    }
    return RESULT_OK;
}

int OV3D::Shutdown() {
    Stop_Movie_Capture();
    LodBudgetOptimizerClass::Shutdown();
    void (*deinit_types)() = OV3D::Get_Hooks().Deinit_Dazzle_Types;
    // Mirrors Init: dazzle types and the device layer are torn down only when the start-up was not
    // lite.
    if (!Lite && deinit_types != nullptr) {
        deinit_types();
    }
    if (OV3DAssetManager* manager = OV3DAssetManager::Get_Instance()) {
        manager->Free_Assets();
    }
    TextureRecreateList::Free_All();
    if (!Lite) {
        DX8Wrapper::Shutdown();
    }
    // A list set by the caller through Set_Static_Sort_List stays current; only the default list
    // is dropped.
    if (Current_Sort_List == Default_Sort_List) {
        Current_Sort_List = nullptr;
    }
    delete Default_Sort_List;
    Default_Sort_List = nullptr;
    AnimSoundTableClass::Release();
    // One 1 ms timer period was taken by each successful start-up.
    while (Timer_Periods > 0) {
        timeEndPeriod(1);
        --Timer_Periods;
    }
    Initted = false;
    return RESULT_OK;
}

// ---- Switches ----

void OV3D::Set_Sorting_Enabled(bool on) {
    EngineSettings::Set_Sorting_Enabled(on);
    Invalidate_Mesh_Renderer();
}

// The mesh renderer is invalidated only when the mode actually changes.
void OV3D::Set_NPatches_Gap_Filling(int mode) {
    if (mode != NPatches_Gap_Filling) {
        NPatches_Gap_Filling = mode;
        Invalidate_Mesh_Renderer();
    }
}

// Level is clamped to 1..8, so 12 becomes 8. The renderer is invalidated only when the level moves
// onto or off 1: going from 1 to 2 invalidates it, going from 2 to 3 does not.
void OV3D::Set_NPatches_Level(int level) {
    if (level < 1) {
        level = 1;
    } else if (level > 8) {
        level = 8;
    }
    if ((NPatches_Level == 1) != (level == 1)) {
        Invalidate_Mesh_Renderer();
    }
    NPatches_Level = level;
    // The device layer's polygon counts multiply by the square of the level.
    ShaderBitsClass::Set_NPatch_Level(level);
}

// Clamped to 0..2, for example -1 becomes 0. The filters are rebuilt even when the mode has not
// changed.
void OV3D::Set_Texture_Filter_Mode(int mode) {
    if (mode < 0) {
        mode = 0;
    } else if (mode > 2) {
        mode = 2;
    }
    Init_Texture_Filters(mode);
}

int OV3D::Get_Texture_Filter_Mode() {
    // The global scope operator selects the free function rather than this member, so the call
    // does not recurse.
    return ::Get_Texture_Filter_Mode();
}

void OV3D::Set_Collision_Box_Display_Mask(uint32_t mask) {
    BoxObjClass::Set_Collision_Box_Display_Mask(mask);
}

uint32_t OV3D::Get_Collision_Box_Display_Mask() {
    return BoxObjClass::Get_Collision_Box_Display_Mask();
}

void OV3D::Apply_Gamma_Ramp(float gamma, float brightness, float contrast, bool calibrate) {
    DX8Wrapper::Apply_Gamma(gamma, brightness, contrast, calibrate, true);
}

int OV3D::Get_Last_Frame_Polygons() {
    return FrameStatistics::Get_DX8_Polygons();
}

int OV3D::Get_Last_Frame_Vertices() {
    return FrameStatistics::Get_DX8_Vertices();
}

void OV3D::Set_Texturing_Enabled(bool on) {
    EngineSettings::Set_Texturing_Enabled(on);
}

// Textures are invalidated only when the level actually changes.
void OV3D::Set_Texture_Reduction(int level) {
    if (level == Get_Texture_Reduction()) {
        return;
    }
    EngineSettings::Set_Texture_Reduction(level);
    Invalidate_Textures();
}

void OV3D::Set_Large_Texture_Extra_Reduction(bool on) {
    if (on == Get_Large_Texture_Extra_Reduction()) {
        return;
    }
    EngineSettings::Set_Large_Texture_Extra_Reduction(on);
    Invalidate_Textures();
}

void OV3D::Set_Texture_Bit_Depth(int bits) {
    DX8Wrapper::Set_Texture_Bit_Depth(bits);
}

int OV3D::Get_Texture_Bit_Depth() {
    return DX8Wrapper::Get_Texture_Bit_Depth();
}

// The note is logged even when there is no asset manager to invalidate.
void OV3D::Invalidate_Textures() {
    ResourceHookLog::Note("OV3D::Invalidate_Textures");
    if (OV3DAssetManager* manager = OV3DAssetManager::Get_Instance()) {
        manager->Invalidate_Textures();
    }
}

void OV3D::Invalidate_Mesh_Cache() {
    Invalidate_Mesh_Renderer();
}

int OV3D::Invalidate_Textures_And_Meshes() {
    Invalidate_Textures();
    Invalidate_Mesh_Renderer();
    return RESULT_OK;
}

void OV3D::Set_Sync_Time(uint32_t milliseconds) {
    OVAudioClass::Set_Sync_Step_Source(Sync_Step);
    EngineSettings::Set_Sync_Time(milliseconds);
}

uint32_t OV3D::Get_Default_Shader() {
    return ShaderBitsClass::DEFAULT_BITS;
}

// Clamps the point into [0, width] by [0, height] and then divides. For example, width 800 turns x
// 200 into 0.25 and x 1000 into 1.0; a zero dimension gives 0.
void OV3D::Normalize_Screen_Point(float x, float y, float& fx, float& fy) {
    int width = 0;
    int height = 0;
    int bits = 0;
    bool windowed = false;
    Query_Resolution(width, height, bits, windowed);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    x = x < 0.0f ? 0.0f : (x > w ? w : x);
    y = y < 0.0f ? 0.0f : (y > h ? h : y);
    fx = w > 0.0f ? x / w : 0.0f;
    fy = h > 0.0f ? y / h : 0.0f;
}

// ---- Static sort list ----

bool OV3D::Add_To_Static_Sort_List(RenderObjectClass* object, int sort_level) {
    // False when there is no current list.
    return Current_Sort_List != nullptr && Current_Sort_List->Add_To_List(object, sort_level);
}

// A null list is ignored. Reset_Static_Sort_List is the way back to the default list.
void OV3D::Set_Static_Sort_List(StaticSortListClass* list) {
    if (list != nullptr) {
        Current_Sort_List = list;
    }
}

// The default list can be null, either after Shutdown or after a failed allocation.
StaticSortListClass* OV3D::Reset_Static_Sort_List() {
    Current_Sort_List = Default_Sort_List;
    return Default_Sort_List;
}
