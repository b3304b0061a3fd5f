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

// How the lines begin, and whether a library without any entry has one.
struct ReportStruct {
    const char* Prefix;
    bool Name_Absent_Libraries;
};

// The line for one library and its entries.
std::string Check_Library(const ReportStruct& report, const char* library, const char* install_call,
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
        return report.Name_Absent_Libraries
                   ? std::string(report.Prefix) + "no entries from " + library + ": call " +
                         install_call + "() before OV3D::Init\n"
                   : "";
    }
    return std::string(report.Prefix) + "entries missing from " + library + ": " + missing + " (" +
           install_call + "() installs them)\n";
}

// One line per library above the engine whose entries in these tables are missing.
std::string Check_Libraries(const DeviceResourceHooksStruct& device,
                            const EngineHooksStruct& engine, const ReportStruct& report) {
    return Check_Library(
               report, "the meshes", "Install_Mesh_Hooks",
               {ENTRY(device, Mesh_Renderer_Init), ENTRY(device, Lighting_Presets_Init),
                ENTRY(device, Point_Sprites_Init), ENTRY(device, Shatter_Init),
                ENTRY(device, Shatter_Shutdown), ENTRY(device, Point_Sprites_Shutdown),
                ENTRY(device, Lighting_Presets_Shutdown), ENTRY(device, Mesh_Renderer_Shutdown),
                ENTRY(device, Set_Screen_Rect), ENTRY(engine, Init_Dazzle_Types),
                ENTRY(engine, Deinit_Dazzle_Types), ENTRY(engine, Invalidate_Mesh_Renderer),
                ENTRY(engine, Create_Lighting_Material), ENTRY(engine, Mesh_Renderer_Set_Camera),
                ENTRY(engine, Mesh_Renderer_Flush),
                ENTRY(engine, Mesh_Renderer_Free_Empty_Batches)}) +
           Check_Library(report, "the shader library", "Install_Shader_Library_Hooks",
                         {ENTRY(device, Shader_Library_Init),
                          ENTRY(device, Shader_Library_Shutdown),
                          ENTRY(device, Shader_Classes_Shutdown),
                          ENTRY(device, Shader_Classes_Init), ENTRY(engine, Shader_Library_Flush)});
}

} // namespace

std::string Missing_Library_Entries() {
    return Check_Libraries(DX8Wrapper::Get_Resource_Hooks(), OV3D::Get_Hooks(),
                           {"OV3D::Init: ", true});
}

std::string Partial_Library_Entries(const DeviceResourceHooksStruct& device,
                                    const EngineHooksStruct& engine) {
    return Check_Libraries(device, engine, {"OV3D::Set_Hooks: refused, ", false});
}

#undef ENTRY
