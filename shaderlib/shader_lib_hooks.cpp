/*
 * Plugs the shader library's entry points into the device layer's and the engine's hook tables and
 * registers the shader-mesh loader.
 */
#include "shaderlib/shader_lib_hooks.h"

#include "device/wrapper/dx8_wrapper.h"
#include "engine/library_entries.h"
#include "engine/ov3d.h"
#include "shaderlib/shd_library.h"

void Install_Shader_Library_Hooks() {
    Declare_Library_Entries(
        "the shader library", "Install_Shader_Library_Hooks",
        {DEVICE_HOOK_ENTRY(Shader_Library_Init), DEVICE_HOOK_ENTRY(Shader_Library_Shutdown),
         DEVICE_HOOK_ENTRY(Shader_Classes_Shutdown), DEVICE_HOOK_ENTRY(Shader_Classes_Init),
         ENGINE_HOOK_ENTRY(Shader_Library_Flush)});
    // The table is copied, changed in the four shader-library entries only, and written back, so
    // the device's other hooks keep their values.
    DeviceResourceHooksStruct device = DX8Wrapper::Get_Resource_Hooks();
    device.Shader_Library_Init = ShdLibraryClass::Init;
    device.Shader_Library_Shutdown = ShdLibraryClass::Shutdown;
    device.Shader_Classes_Shutdown = ShdLibraryClass::Shutdown_Shader_Classes;
    device.Shader_Classes_Init = ShdLibraryClass::Init_Shader_Classes;
    DX8Wrapper::Set_Resource_Hooks(device);

    // The same copy, change and write back for the engine's flush entry.
    EngineHooksStruct engine = OV3D::Get_Hooks();
    engine.Shader_Library_Flush = ShdLibraryClass::Flush;
    OV3D::Set_Hooks(engine);

    // The loader is registered after both tables are set.
    ShdLibraryClass::Register_Loader();
}
