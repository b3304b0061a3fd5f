#include "engine/library_entries.h"

#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"

#include <initializer_list>

namespace {

struct EntryStruct {
    const char* Name;
    bool Installed;
};

template <class Function> EntryStruct Entry(const char* name, Function* installed) {
    return EntryStruct{name, installed != nullptr};
}

// The entry of that field of the hooks, by its name.
#define ENTRY(hooks, field) Entry(#field, (hooks).field)

// The line for one library and its entries.
std::string Check_Library(const char* library, const char* install_call,
                          std::initializer_list<EntryStruct> entries) {
    std::string missing;
    size_t missing_count = 0;
    for (const EntryStruct& entry : entries) {
        if (!entry.Installed) {
            missing += missing.empty() ? "" : ", ";
            missing += entry.Name;
            ++missing_count;
        }
    }
    if (missing_count == 0) {
        return "";
    }
    if (missing_count == entries.size()) {
        return std::string("OV3D::Init: no entries from ") + library + ": call " + install_call +
               "() before creating the asset manager\n";
    }
    return std::string("OV3D::Init: entries missing from ") + library + ": " + missing + " (" +
           install_call + "() installs them)\n";
}

} // namespace

std::string Missing_Library_Entries() {
    const DeviceResourceHooksStruct& device = DX8Wrapper::Get_Resource_Hooks();
    const EngineHooksStruct& engine = OV3D::Get_Hooks();
    return Check_Library(
               "the meshes", "Install_Mesh_Hooks",
               {ENTRY(device, Mesh_Renderer_Init), ENTRY(device, Lighting_Presets_Init),
                ENTRY(device, Point_Sprites_Init), ENTRY(device, Shatter_Init),
                ENTRY(device, Shatter_Shutdown), ENTRY(device, Point_Sprites_Shutdown),
                ENTRY(device, Lighting_Presets_Shutdown), ENTRY(device, Mesh_Renderer_Shutdown),
                ENTRY(device, Set_Screen_Rect),
                ENTRY(engine, Init_Dazzle_Types), ENTRY(engine, Deinit_Dazzle_Types),
                ENTRY(engine, Invalidate_Mesh_Renderer), ENTRY(engine, Register_Dazzle_Loader),
                ENTRY(engine, Create_Lighting_Material), ENTRY(engine, Mesh_Renderer_Set_Camera),
                ENTRY(engine, Mesh_Renderer_Flush), ENTRY(engine, Mesh_Renderer_Free_Empty_Batches),
                ENTRY(engine, Load_Mesh_Prototype)}) +
           Check_Library(
               "the shader library", "Install_Shader_Library_Hooks",
               {ENTRY(device, Shader_Library_Init), ENTRY(device, Shader_Library_Shutdown),
                ENTRY(device, Shader_Classes_Shutdown), ENTRY(device, Shader_Classes_Init),
                ENTRY(engine, Register_Shader_Mesh_Loader), ENTRY(engine, Shader_Library_Flush)});
}

#undef ENTRY
