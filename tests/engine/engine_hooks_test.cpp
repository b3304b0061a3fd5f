// The engine with and without the entries of the libraries above it: alone it starts, registers
// its own loaders and makes its own box material. Its start-up installs its own entries in the
// device layer and names the libraries' entries that are missing.

#include "device/wrapper/dx8_wrapper.h"
#include "engine/assets/asset_manager.h"
#include "engine/assets/prototype_loader_list.h"
#include "engine/base/asset_prototype.h"
#include "engine/engine_device_hooks.h"
#include "engine/library_entries.h"
#include "engine/objects/box_material.h"
#include "engine/objects/box_render_obj.h"
#include "engine/ov3d.h"
#include "meshes/dazzle/dazzle.h"
#include "support/render_hooks.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The slots of a hooks table, which holds function pointers only, read and cleared without
// naming its fields.
template <class Table> constexpr size_t Slot_Count() {
    // Checks only that the size divides into pointer-sized slots, so slot i starts at byte i times
    // the pointer size, for example byte 16 for slot 2 with 8-byte pointers.
    static_assert(sizeof(Table) % sizeof(void (*)()) == 0, "function pointers only");
    return sizeof(Table) / sizeof(void (*)());
}

template <class Table> bool Slot_Set(const Table& table, size_t slot) {
    void (*entry)() = nullptr;
    // Copying the bytes out through memcpy lets any slot be read without naming the member that
    // lives there.
    std::memcpy(&entry, reinterpret_cast<const char*>(&table) + slot * sizeof entry, sizeof entry);
    return entry != nullptr;
}

// The table comes in by value, so only the returned copy loses the slot and the caller's table
// stays whole.
template <class Table> Table Without_Slot(Table table, size_t slot) {
    std::memset(reinterpret_cast<char*>(&table) + slot * sizeof(void (*)()), 0, sizeof(void (*)()));
    return table;
}

template <class Table> bool Same(const Table& a, const Table& b) {
    return std::memcmp(&a, &b, sizeof(Table)) == 0;
}

// What a call writes to the debugger output.
template <class Call> std::string Output_Of(Call call) {
    std::string output;
    // The sink lambda appends into this local string, so the previous sink must be restored before
    // returning or it would be left writing to a dead local.
    const win32::DebugOutputSink previous =
        win32::Set_Debug_Output_Sink([&output](const std::string& text) { output += text; });
    call();
    win32::Set_Debug_Output_Sink(previous);
    return output;
}

class EngineHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::Install_Render_Hooks();
        // Saved after the test hooks are installed, so TearDown can put back the full engine table
        // whatever a test cleared.
        Installed = OV3D::Get_Hooks();
    }
    void TearDown() override {
        // The saved engine table goes back only after the engine and the box material are shut
        // down, and the render hooks are reinstalled last to refill the device table for the next
        // test.
        OV3D::Shutdown();
        Shutdown_Box_Material();
        OV3D::Set_Hooks(Installed);
        test_support::Install_Render_Hooks();
    }

    // What OV3D::Init writes to the debugger output.
    static std::string Init_Output() {
        const std::string output = Output_Of([] {
            // The handle is only a non-null integer cast to HWND.
            EXPECT_EQ(OV3D::Init(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234))), 0);
        });
        // Shutting down after each Init lets the next case start from an engine that is not
        // running.
        OV3D::Shutdown();
        return output;
    }

    EngineHooksStruct Installed;
};

TEST_F(EngineHooksTest, StartUpInstallsTheEnginesEntriesAndNamesWhatTheLibrariesLeftOut) {
    struct Case {
        const char* name;
        void (*install)();
        std::string output;
    };
    const Case cases[] = {
        {"every library", [] {}, ""},
        {"nothing",
         [] {
             // Clearing both the device table and the engine table stands for no library having
             // installed anything.
             DX8Wrapper::Set_Resource_Hooks(DeviceResourceHooksStruct{});
             OV3D::Set_Hooks(EngineHooksStruct{});
         },
         "OV3D::Init: no entries from the meshes: call Install_Mesh_Hooks() before OV3D::Init\n"
         "OV3D::Init: no entries from the shader library: call Install_Shader_Library_Hooks() "
         "before OV3D::Init\n"},
        {"the meshes without their device entries",
         [] {
             DeviceResourceHooksStruct device = DX8Wrapper::Get_Resource_Hooks();
             // Only these two slots are cleared, so the expected message names exactly them.
             device.Mesh_Renderer_Init = nullptr;
             device.Set_Screen_Rect = nullptr;
             DX8Wrapper::Set_Resource_Hooks(device);
         },
         "OV3D::Init: entries missing from the meshes: Mesh_Renderer_Init, Set_Screen_Rect "
         "(Install_Mesh_Hooks() installs them)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the full tables, so one case's clearing never leaks into the next.
        test_support::Install_Render_Hooks();
        c.install();
        EXPECT_EQ(Init_Output(), c.output);
        // After Init has run, Missing_Library_Entries reports the same text Init wrote, an empty
        // string when nothing is missing.
        EXPECT_EQ(Missing_Library_Entries(), c.output);
        // Whatever the libraries did, the engine's own entries are in.
        const DeviceResourceHooksStruct& device = DX8Wrapper::Get_Resource_Hooks();
        // These device entries belong to the engine and are set by its start-up even in the case
        // that cleared everything.
        EXPECT_NE(device.Box_Material_Init, nullptr);
        EXPECT_NE(device.Invalidate_Textures, nullptr);
        EXPECT_NE(device.Invalidate_Mesh_Cache, nullptr);
    }
}

TEST_F(EngineHooksTest, AnEngineTableMissingSomeOfALibrarysEntriesIsRefused) {
    const EngineHooksStruct full = OV3D::Get_Hooks();
    for (size_t slot = 0; slot < Slot_Count<EngineHooksStruct>(); ++slot) {
        SCOPED_TRACE(slot);
        // Every slot of the full engine table must be set, or clearing it would test nothing.
        ASSERT_TRUE(Slot_Set(full, slot));
        bool accepted = true;
        const std::string output =
            Output_Of([&] { accepted = OV3D::Set_Hooks(Without_Slot(full, slot)); });
        EXPECT_FALSE(accepted);
        // rfind from position 0 matches only at the start, so this is a prefix check; the library
        // named after the prefix varies with the slot.
        EXPECT_EQ(output.rfind("OV3D::Set_Hooks: refused, entries missing from the ", 0), 0u)
            << output;
        // A refused table leaves the installed one untouched, byte for byte.
        EXPECT_TRUE(Same(OV3D::Get_Hooks(), full));
    }
    EngineHooksStruct without_flush = full;
    without_flush.Shader_Library_Flush = nullptr;
    EXPECT_EQ(Output_Of([&] { OV3D::Set_Hooks(without_flush); }),
              "OV3D::Set_Hooks: refused, entries missing from the shader library: "
              "Shader_Library_Flush (Install_Shader_Library_Hooks() installs them)\n");
    // All or none: an empty table clears, and a whole one goes back in.
    EXPECT_TRUE(OV3D::Set_Hooks(EngineHooksStruct{}));
    EXPECT_TRUE(Same(OV3D::Get_Hooks(), EngineHooksStruct{}));
    EXPECT_TRUE(OV3D::Set_Hooks(full));
}

// Every entry of the device table is either the engine's own, which its start-up puts back, or a
// library's, whose engine table is then refused as it installs it after its device entries.
TEST_F(EngineHooksTest, ADeviceTableMissingSomeOfALibrarysEntriesIsRefusedWithItsEngineTable) {
    const DeviceResourceHooksStruct full = DX8Wrapper::Get_Resource_Hooks();
    const EngineHooksStruct engine = OV3D::Get_Hooks();
    for (size_t slot = 0; slot < Slot_Count<DeviceResourceHooksStruct>(); ++slot) {
        SCOPED_TRACE(slot);
        // Empty slots in the full device table are skipped; each set one is removed alone, in
        // turn.
        if (!Slot_Set(full, slot)) {
            continue;
        }
        DX8Wrapper::Set_Resource_Hooks(Without_Slot(full, slot));
        bool accepted = true;
        const std::string output = Output_Of([&] { accepted = OV3D::Set_Hooks(engine); });
        // Reinstalling the engine's device entries shows whether the cleared slot was the engine's
        // own: if it comes back set, it was.
        Install_Engine_Device_Hooks();
        const bool engines_own = Slot_Set(DX8Wrapper::Get_Resource_Hooks(), slot);
        // The engine table is accepted exactly when the missing device entry is one the engine
        // supplies itself.
        EXPECT_EQ(accepted, engines_own);
        EXPECT_EQ(output.empty(), accepted) << output;
        // The full device table goes back before the next slot is tried.
        DX8Wrapper::Set_Resource_Hooks(full);
    }
}

// The check follows what a library states: stated again with fewer entries, the ones it no longer
// names are not asked for (TearDown states the whole list again).
TEST_F(EngineHooksTest, ALibraryIsCheckedByTheEntriesItStates) {
    DeviceResourceHooksStruct device = DX8Wrapper::Get_Resource_Hooks();
    device.Shader_Library_Init = nullptr;
    // With Shader_Library_Init cleared while the library still states it, the entry is reported
    // missing.
    DX8Wrapper::Set_Resource_Hooks(device);
    const std::string missing = "OV3D::Init: entries missing from the shader library: "
                                "Shader_Library_Init (Install_Shader_Library_Hooks() installs "
                                "them)\n";
    EXPECT_EQ(Missing_Library_Entries(), missing);
    // Stating the shader library again with Shader_Library_Flush alone drops Shader_Library_Init
    // from what is checked.
    Declare_Library_Entries("the shader library", "Install_Shader_Library_Hooks",
                            {ENGINE_HOOK_ENTRY(Shader_Library_Flush)});
    EXPECT_EQ(Missing_Library_Entries(), "");
    EXPECT_TRUE(OV3D::Set_Hooks(OV3D::Get_Hooks()));
    // After Install_Shader_Library_Hooks, clearing the entry again is reported, so that call
    // states the library's full list anew.
    Install_Shader_Library_Hooks();
    device.Shader_Library_Init = nullptr;
    DX8Wrapper::Set_Resource_Hooks(device);
    EXPECT_EQ(Missing_Library_Entries(), missing);
}

TEST_F(EngineHooksTest, WithoutTheLibrariesAboveTheEngineStandsAlone) {
    OV3D::Set_Hooks(EngineHooksStruct{});
    // With the engine table empty and the loader list reset, the manager gets only the engine's
    // own loaders.
    PrototypeLoaderListClass::Reset();
    {
        OV3DAssetManager manager;
        // The chunk ids of the engine's loaders, in the order the manager lists them.
        const uint32_t own[] = {0x000, 0x300, 0x420, 0x740, 0x700, 0x400, 0x600, 0x750};
        ASSERT_EQ(manager.Get_Loader_Count(), 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(manager.Get_Loader(i)->Chunk_Id(), own[i]) << i;
        }
        EXPECT_EQ(manager.Find_Prototype_Loader(0x900), nullptr);
        EXPECT_EQ(manager.Find_Prototype_Loader(0xB00), nullptr);
    }

    // The box material is the engine's own.
    Init_Box_Material();
    EXPECT_TRUE(Is_Box_Material_Ready());
    EXPECT_NE(Peek_Box_Material(), nullptr);
    EXPECT_EQ(Get_Box_Shader_Bits(), 0x884B3u);

    // The dazzle file is there, but nobody takes its types.
    FILE* file = std::fopen("DAZZLE.INI", "wb");
    // The file is written to the working directory before Init and removed right after it.
    ASSERT_NE(file, nullptr);
    std::fputs("[Dazzles_List]\n1=Sun\n[Sun]\nRadius=4\n", file);
    std::fclose(file);
    ASSERT_EQ(OV3D::Init(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234))), 0);
    std::remove("DAZZLE.INI");
    EXPECT_EQ(Dazzle::Get_Type_Count(), 0);
    OV3D::Set_Sorting_Enabled(false);
    OV3D::Set_Sorting_Enabled(true);
    EXPECT_EQ(OV3D::Invalidate_Textures_And_Meshes(), 0);
    EXPECT_EQ(OV3D::Shutdown(), 0);
}

TEST_F(EngineHooksTest, TheBoxMaterialHoldsTheBoxColours) {
    Init_Box_Material();
    ASSERT_TRUE(Is_Box_Material_Ready());
    // The cast gives null if the peeked material is not a BoxMaterialClass.
    const auto* material = dynamic_cast<const BoxMaterialClass*>(Peek_Box_Material());
    ASSERT_NE(material, nullptr);
    // The count is one across the peek, the reference held since Init_Box_Material.
    EXPECT_EQ(material->Num_Refs(), 1);
    const D3DMATERIAL8& colors = material->Peek_Material();
    const struct {
        const char* name;
        D3DCOLORVALUE actual;
        D3DCOLORVALUE expected;
    } cases[] = {
        {"ambient", colors.Ambient, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"diffuse", colors.Diffuse, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"specular", colors.Specular, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"emissive", colors.Emissive, {1.0f, 1.0f, 1.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual.r, c.expected.r);
        EXPECT_EQ(c.actual.g, c.expected.g);
        EXPECT_EQ(c.actual.b, c.expected.b);
        EXPECT_EQ(c.actual.a, c.expected.a);
    }
    EXPECT_EQ(colors.Power, 0.0f);

    Shutdown_Box_Material();
    // After shutdown the material is gone, and Peek returns null rather than a stale pointer.
    EXPECT_FALSE(Is_Box_Material_Ready());
    EXPECT_EQ(Peek_Box_Material(), nullptr);
}

} // namespace
