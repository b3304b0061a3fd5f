/*
 * Starts and stops the engine around a fresh asset manager, checking what each start sets up and
 * each shutdown takes away. That covers dazzle types and lens flares read from DAZZLE.INI, sound
 * lists from ovmanimsound.ini, the device wrapper, the 2D screen rectangle, a default static sort
 * list and a timer period. The fixture installs the render hooks before building the manager.
 * After each test it shuts the engine down before dropping the manager. Other tests cover bad or
 * unreadable data files, a failing device layer, an empty adapter list, registry device values,
 * the switches, the sync clock and sort-list references.
 */
#include "d3d8/adapters/adapter_list.h"
#include "device/state/shader_bits.h"
#include "device/wrapper/d3d8_library.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/animation/anim_sound_table.h"
#include "engine/assets/asset_manager.h"
#include "engine/objects/render_object_base.h"
#include "engine/ov3d.h"
#include "engine/scene/static_sort_list.h"
#include "meshes/dazzle/dazzle.h"
#include "meshes/renderer/mesh_renderer.h"
#include "meshes/renderer_2d/renderer_2d.h"
#include "support/render_hooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two dazzle types and one lens flare. Sun names Flare, so type 0's Lensflare_Index is 0; Lamp
// names none.
const char* const DAZZLE_TEXT = "[Lensflares_List]\n1=Flare\n"
                                "[Dazzles_List]\n1=Sun\n2=Lamp\n"
                                "[Flare]\nFlareCount=1\n"
                                "[Sun]\nLensflareName=Flare\nRadius=4\n"
                                "[Lamp]\nRadius=2\n";
// One sound list for Tree.Walk with bone Foot. The start-up test finds it as TREE.WALK, so the
// lookup ignores case.
const char* const ANIM_SOUND_TEXT = "[Tree.Walk]\nBoneName=Foot\nS=3,step\n";

// Writes a file into the working folder (each test program has its own); removed after.
class WorkingFile {
public:
    // If the file cannot be opened, nothing is written and the test sees a missing file.
    WorkingFile(const char* name, const std::string& text) : Name(name) {
        FILE* file = std::fopen(name, "wb");
        if (file != nullptr) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
    }
    // Removes the file whether or not it was written, so no test leaves data files behind for the
    // next.
    ~WorkingFile() { std::remove(Name.c_str()); }
    WorkingFile(const WorkingFile&) = delete;
    WorkingFile& operator=(const WorkingFile&) = delete;

private:
    std::string Name;
};

// A fixed non-null handle. The tests only check that Init stores it and Get_Window returns it.
HWND Test_Window() {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
}

class OV3DInitTest : public ::testing::Test {
protected:
    // The engine is shut down first, while the asset manager still exists. Shutdown answers 0 when
    // nothing was started, so tests that never started, or already stopped, can end here too.
    void TearDown() override {
        OV3D::Shutdown();
        Manager.reset();
    }
    // The hooks go in first, as at the program's start: the manager registers the loaders of the
    // libraries above the engine when it is built.
    static std::unique_ptr<OV3DAssetManager> Make_Manager() {
        test_support::Install_Render_Hooks();
        return std::make_unique<OV3DAssetManager>();
    }
    // Built per test by member initialisation, so every test starts with its own manager and the
    // hooks already installed.
    std::unique_ptr<OV3DAssetManager> Manager = Make_Manager();
};

TEST_F(OV3DInitTest, StartAndStopTwiceLeaveNothingBehind) {
    WorkingFile dazzle("DAZZLE.INI", DAZZLE_TEXT);
    WorkingFile sounds("ovmanimsound.ini", ANIM_SOUND_TEXT);
    // A second round shows a shutdown leaves nothing that stops the next start; every count
    // returns to the same value each time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(OV3D::Init(Test_Window(), nullptr, false), 0);
        EXPECT_TRUE(OV3D::Is_Initted());
        EXPECT_EQ(OV3D::Get_Window(), Test_Window());
        EXPECT_TRUE(DX8Wrapper::Is_Initialized());
        EXPECT_EQ(Renderer2DClass::Get_Screen_Rect(), RectClass(0.0f, 0.0f, 800.0f, 600.0f));
        EXPECT_EQ(Dazzle::Get_Type_Count(), 2);
        EXPECT_EQ(Dazzle::Get_Lens_Flare_Count(), 1);
        EXPECT_EQ(Dazzle::Get_Type(0)->Lensflare_Index, 0);
        EXPECT_EQ(AnimSoundTableClass::Get_List_Count(), 1);
        EXPECT_STREQ(AnimSoundTableClass::Find_List("TREE.WALK")->Bone_Name, "Foot");
        ASSERT_NE(OV3D::Get_Static_Sort_List(), nullptr);
        EXPECT_EQ(OV3D::Get_Static_Sort_List(), OV3D::Get_Default_Static_Sort_List());
        // Init takes one timer period and Shutdown gives it back, so the count goes from 1 to 0.
        EXPECT_EQ(OV3D::Get_Timer_Period_Count(), 1);

        EXPECT_EQ(OV3D::Shutdown(), 0);
        EXPECT_FALSE(OV3D::Is_Initted());
        EXPECT_FALSE(DX8Wrapper::Is_Initialized());
        EXPECT_EQ(Dazzle::Get_Type_Count(), 0);
        EXPECT_EQ(Dazzle::Get_Lens_Flare_Count(), 0);
        EXPECT_EQ(AnimSoundTableClass::Get_List_Count(), 0);
        EXPECT_EQ(OV3D::Get_Static_Sort_List(), nullptr);
        EXPECT_EQ(OV3D::Get_Default_Static_Sort_List(), nullptr);
        EXPECT_EQ(OV3D::Get_Timer_Period_Count(), 0);
    }
}

// There is no WorkingFile here, and every other test removes its files, so both data files are
// absent.
TEST_F(OV3DInitTest, MissingDataFilesAreNoFailure) {
    ASSERT_EQ(OV3D::Init(Test_Window(), nullptr, false), 0);
    EXPECT_TRUE(OV3D::Is_Initted());
    EXPECT_EQ(Dazzle::Get_Type_Count(), 0);
    EXPECT_EQ(AnimSoundTableClass::Get_List_Count(), 0);
}

TEST_F(OV3DInitTest, MalformedDataFilesAreNoFailure) {
    // The explicit length keeps the leading NUL byte, where the C-string constructor would stop at
    // it. The rest mixes broken headers, empty keys and empty values.
    std::string garbage("\x00\x01\xff[[[\n]=\n=[Dazzles_List\n", 24);
    garbage += "[Dazzles_List]\n=\n1=\n2=" + std::string(500, 'x') + "\n[Lensflares_List]\n1=Q\n";
    // Both files get this same text, with Q's negative FlareCount and a sound line of 2000 commas.
    garbage += "[Q]\nFlareCount=-7\nFlareUV1=,,,\n[Tree]\nS=" + std::string(2000, ',') + "\n";
    WorkingFile dazzle("DAZZLE.INI", garbage);
    WorkingFile sounds("ovmanimsound.ini", garbage);
    ASSERT_EQ(OV3D::Init(Test_Window(), nullptr, false), 0);
    EXPECT_TRUE(OV3D::Is_Initted());
    // A negative flare count is read as 0 rather than failing the start.
    EXPECT_EQ(Dazzle::Get_Lens_Flare(0)->Flare_Count, 0);
    EXPECT_EQ(AnimSoundTableClass::Find_List("TREE"), nullptr);
}

// A FIFO or a device in a data file's place (nothing would ever write the one, and the other
// never ends) is skipped as a missing file: the start goes on at once.
TEST_F(OV3DInitTest, DataFilesThatAreNotRegularFilesAreSkipped) {
    // Any file left behind would make mkfifo and symlink fail on an existing name.
    std::remove("DAZZLE.INI");
    std::remove("ovmanimsound.ini");
    // Opening a FIFO for reading waits for a writer, and reading /dev/zero never reaches an end,
    // so Init must not read either one.
    ASSERT_EQ(mkfifo("DAZZLE.INI", 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", "ovmanimsound.ini"), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OV3D::Init(Test_Window(), nullptr, false), 0);
    // Init returning within 30 seconds shows that neither file was read.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(OV3D::Is_Initted());
    EXPECT_EQ(Dazzle::Get_Type_Count(), 0);
    EXPECT_EQ(AnimSoundTableClass::Get_List_Count(), 0);
    // These names are not WorkingFile objects, so the test removes them itself.
    std::remove("DAZZLE.INI");
    std::remove("ovmanimsound.ini");
}

TEST_F(OV3DInitTest, LiteStartReadsNothingAndRunsNoFrames) {
    WorkingFile dazzle("DAZZLE.INI", DAZZLE_TEXT);
    WorkingFile sounds("ovmanimsound.ini", ANIM_SOUND_TEXT);
    ASSERT_EQ(OV3D::Init(Test_Window(), nullptr, true), 0);
    // A lite start reports Is_Initted false and Is_Lite true and reads neither data file. It still
    // creates the static sort list, which Shutdown removes.
    EXPECT_FALSE(OV3D::Is_Initted());
    EXPECT_TRUE(OV3D::Is_Lite());
    EXPECT_EQ(Dazzle::Get_Type_Count(), 0);
    EXPECT_EQ(AnimSoundTableClass::Get_List_Count(), 0);
    EXPECT_NE(OV3D::Get_Static_Sort_List(), nullptr);
    EXPECT_EQ(OV3D::Shutdown(), 0);
    EXPECT_EQ(OV3D::Get_Static_Sort_List(), nullptr);
}

// There is no fixture, so no asset manager or hooks exist. Shutdown on a never-started engine
// answers 0 each time, and with no list Add_To_Static_Sort_List refuses.
TEST(OV3DShutdown, WithoutInitIsHarmless) {
    EXPECT_EQ(OV3D::Shutdown(), 0);
    EXPECT_EQ(OV3D::Shutdown(), 0);
    EXPECT_FALSE(OV3D::Is_Initted());
    EXPECT_FALSE(OV3D::Add_To_Static_Sort_List(nullptr, 5));
}

TEST_F(OV3DInitTest, SecondInitWithoutShutdownKeepsOneSortList) {
    ASSERT_EQ(OV3D::Init(Test_Window(), nullptr, false), 0);
    // This is a second Init without Shutdown. The current list stays the default one, and a single
    // Shutdown brings the timer period count to 0.
    ASSERT_EQ(OV3D::Init(Test_Window(), nullptr, false), 0);
    EXPECT_EQ(OV3D::Get_Static_Sort_List(), OV3D::Get_Default_Static_Sort_List());
    EXPECT_EQ(OV3D::Shutdown(), 0);
    EXPECT_EQ(OV3D::Get_Timer_Period_Count(), 0);
}

// ---- The device layer cannot start ----

TEST_F(OV3DInitTest, FailedDeviceStartReturnsFiveAndStopsThere) {
    WorkingFile dazzle("DAZZLE.INI", DAZZLE_TEXT);
    WorkingFile sounds("ovmanimsound.ini", ANIM_SOUND_TEXT);
    // With the device module reported absent, the device layer cannot start and Init answers 5.
    D3D8Library::Set_Module_Present(false);
    EXPECT_EQ(OV3D::Init(Test_Window(), nullptr, false), 5);
    // Defaults are restored at once so that the later Init in this test can start the device layer
    // again.
    D3D8Library::Restore_Defaults();
    EXPECT_FALSE(OV3D::Is_Initted());
    // The window is stored before the failing step, but nothing after it is set up: no list, no
    // data and no timer period.
    EXPECT_EQ(OV3D::Get_Window(), Test_Window());
    EXPECT_EQ(OV3D::Get_Static_Sort_List(), nullptr);
    EXPECT_EQ(Dazzle::Get_Type_Count(), 0);
    EXPECT_EQ(AnimSoundTableClass::Get_List_Count(), 0);
    EXPECT_EQ(OV3D::Get_Timer_Period_Count(), 0);

    // The forwarders still answer on the empty device layer.
    EXPECT_EQ(OV3D::Get_Device_Count(), 0);
    // Out-of-range indices answer an empty name and a null record rather than failing.
    EXPECT_STREQ(OV3D::Get_Device_Name(3), "");
    EXPECT_EQ(OV3D::Get_Device_Record(-1), nullptr);
    const char* key = "Software\\Orvane Studios\\Valdrenn\\RenderNoDevice";
    // Saving device 0 with no devices still answers 0. Reading back gives the stored width, and
    // the null outputs are skipped.
    EXPECT_EQ(OV3D::Save_Device_To_Registry(key, 0, 800, 600, 16, 0, 16), 0);
    char name[64];
    int width = 0;
    EXPECT_TRUE(OV3D::Load_Device_From_Registry(key, name, sizeof name, &width, nullptr, nullptr,
                                                nullptr, nullptr));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(OV3D::Shutdown(), 0);

    // The next start-up works again.
    ASSERT_EQ(OV3D::Init(Test_Window(), nullptr, false), 0);
    EXPECT_EQ(Dazzle::Get_Type_Count(), 2);
}

// ---- No adapter: the stand-in's description file lists none ----

class OV3DNoAdapterTest : public OV3DInitTest {
protected:
    // The adapter description holds only a comment line. Reloading through the environment
    // variable therefore leaves the adapter list empty.
    void SetUp() override {
        Description = std::make_unique<WorkingFile>("no_adapters.txt", "; no cards\n");
        setenv("VNCONFIG_D3D8_ADAPTERS", "no_adapters.txt", 1);
        D3D8_Reload_Adapters();
    }
    // The engine stops first. Then the variable is removed and the adapters are reloaded, and only
    // after that is the description file deleted.
    void TearDown() override {
        OV3DInitTest::TearDown();
        unsetenv("VNCONFIG_D3D8_ADAPTERS");
        D3D8_Reload_Adapters();
        Description.reset();
    }
    std::unique_ptr<WorkingFile> Description;
};

TEST_F(OV3DNoAdapterTest, StartsWithAnEmptyDeviceList) {
    ASSERT_TRUE(D3D8_Adapters().empty());
    ASSERT_EQ(OV3D::Init(Test_Window(), nullptr, false), 0);
    EXPECT_TRUE(OV3D::Is_Initted());
    EXPECT_EQ(OV3D::Get_Device_Count(), 0);
    EXPECT_EQ(OV3D::Get_Device_Index(), -1);
    EXPECT_EQ(OV3D::Get_Device_Record(0), nullptr);
    // The name for a missing device is an empty string, not null.
    ASSERT_NE(OV3D::Get_Device_Name(0), nullptr);
    EXPECT_STREQ(OV3D::Get_Device_Name(0), "");

    // The Video page's OK writes device 0 even when there is none.
    const char* key = "Software\\Orvane Studios\\Valdrenn\\RenderTest";
    // After the key come device index, width, height, bit depth, windowed and texture bits, read
    // back below in the same order.
    EXPECT_EQ(OV3D::Save_Device_To_Registry(key, 0, 1024, 768, 32, 1, 16), 0);
    // Pre-filled with text, so the check shows the load overwrites the name with an empty one.
    char name[256] = "stale";
    int width = 0, height = 0, bits = 0, windowed = 0, texture_bits = 0;
    EXPECT_TRUE(OV3D::Load_Device_From_Registry(key, name, sizeof name, &width, &height, &bits,
                                                &windowed, &texture_bits));
    // Device 0 has no name here, so the name reads back empty while the numbers round-trip.
    EXPECT_STREQ(name, "");
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(bits, 32);
    EXPECT_EQ(windowed, 1);
    EXPECT_EQ(texture_bits, 16);
    EXPECT_EQ(OV3D::Shutdown(), 0);
    EXPECT_EQ(OV3D::Get_Device_Count(), 0);
}

TEST_F(OV3DInitTest, DeviceRegistryValuesRoundTrip) {
    ASSERT_EQ(OV3D::Init(Test_Window(), nullptr, false), 0);
    // A key of its own, so that values of an earlier run are not read back.
    const std::string key_text =
        "Software\\Orvane Studios\\Valdrenn\\RenderRoundTrip" + std::to_string(getpid());
    const char* key = key_text.c_str();
    char name[256];
    int width = 0, height = 0, bits = 0, windowed = 0, texture_bits = 0;
    // Missing values read as -1 and an empty name.
    EXPECT_TRUE(OV3D::Load_Device_From_Registry(key, name, sizeof name, &width, &height, &bits,
                                                &windowed, &texture_bits));
    EXPECT_STREQ(name, "");
    // Each number not yet stored reads as -1.
    EXPECT_EQ(width, -1);
    EXPECT_EQ(texture_bits, -1);
    ASSERT_GT(OV3D::Get_Device_Count(), 0);
    EXPECT_EQ(OV3D::Save_Device_To_Registry(key, 0, 640, 480, 16, 0, 32), 0);
    // Callers may leave out the values they do not need.
    EXPECT_TRUE(OV3D::Load_Device_From_Registry(key, name, sizeof name, &width, nullptr, nullptr,
                                                nullptr, nullptr));
    // Saving device 0 stores its name. It reads back equal to Get_Device_Name(0) and to the
    // record's own name.
    EXPECT_STREQ(name, OV3D::Get_Device_Name(0));
    EXPECT_EQ(width, 640);
    const DisplayDeviceInfoClass* record = OV3D::Get_Device_Record(0);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->Get_Device_Name(), OV3D::Get_Device_Name(0));
}

// ---- Switches ----

TEST(OV3DSwitches, NPatchesLevelClampsAndInvalidatesOnTurningOnOrOff) {
    test_support::Install_Render_Hooks();
    struct Step {
        int level;
        int stored;
        bool invalidates;
    } steps[] = {{0, 1, false}, {9, 8, true}, {2, 2, false}, {5, 5, false},
                 {1, 1, true},  {2, 2, true}, {3, 3, false}, {1, 1, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.level);
        const int before = DX8MeshRenderer::Get_Invalidation_Count();
        OV3D::Set_NPatches_Level(step.level);
        EXPECT_EQ(OV3D::Get_NPatches_Level(), step.stored);
        // The device layer counts N-patch polygons by the same level.
        EXPECT_EQ(ShaderBitsClass::Get_NPatch_Level(), step.stored);
        EXPECT_EQ(DX8MeshRenderer::Get_Invalidation_Count() - before, step.invalidates ? 1 : 0);
    }
}

TEST(OV3DSwitches, GapFillingSortingFilterAndReduction) {
    test_support::Install_Render_Hooks();
    int before = DX8MeshRenderer::Get_Invalidation_Count();
    // Setting the current gap filling again invalidates nothing, while a new value invalidates
    // once.
    OV3D::Set_NPatches_Gap_Filling(OV3D::Get_NPatches_Gap_Filling());
    EXPECT_EQ(DX8MeshRenderer::Get_Invalidation_Count(), before);
    OV3D::Set_NPatches_Gap_Filling(2);
    EXPECT_EQ(DX8MeshRenderer::Get_Invalidation_Count(), before + 1);
    OV3D::Set_NPatches_Gap_Filling(1);

    before = DX8MeshRenderer::Get_Invalidation_Count();
    // Turning sorting off and then on again invalidates once each, two times in all.
    OV3D::Set_Sorting_Enabled(false);
    EXPECT_FALSE(OV3D::Is_Sorting_Enabled());
    OV3D::Set_Sorting_Enabled(true);
    EXPECT_EQ(DX8MeshRenderer::Get_Invalidation_Count(), before + 2);

    // Pairs of requested and stored mode. The mode clamps to 0..2, so -1 gives 0 and 7 gives 2.
    const int filters[][2] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}};
    for (const auto& f : filters) {
        OV3D::Set_Texture_Filter_Mode(f[0]);
        EXPECT_EQ(OV3D::Get_Texture_Filter_Mode(), f[1]) << f[0];
    }
    OV3D::Set_Texture_Filter_Mode(0);

    // Before the asset manager exists a new reduction is only stored.
    ASSERT_EQ(OV3DAssetManager::Get_Instance(), nullptr);
    // While no asset manager exists the reduction is only stored. Both reduction settings are set
    // back off after their checks.
    OV3D::Set_Texture_Reduction(2);
    EXPECT_EQ(OV3D::Get_Texture_Reduction(), 2);
    OV3D::Set_Texture_Reduction(0);
    OV3D::Set_Large_Texture_Extra_Reduction(true);
    EXPECT_TRUE(OV3D::Get_Large_Texture_Extra_Reduction());
    OV3D::Set_Large_Texture_Extra_Reduction(false);
    EXPECT_EQ(OV3D::Get_Default_Shader(), 0x8441Bu);
    EXPECT_EQ(OV3D::Get_Textured_Shader(), 0x9401Bu);
    EXPECT_EQ(OV3D::Invalidate_Textures_And_Meshes(), 0);
}

TEST(OV3DSwitches, SyncTimeKeepsThePreviousValue) {
    OV3D::Set_Sync_Time(100);
    OV3D::Set_Sync_Time(133);
    EXPECT_EQ(OV3D::Get_Sync_Time(), 133u);
    EXPECT_EQ(OV3D::Get_Previous_Sync_Time(), 100u);
    // The step is 133 - 100 = 33.
    EXPECT_EQ(OV3D::Get_Sync_Step(), 33u);
    // The step is unsigned, so a wrap of the millisecond clock still gives the elapsed time.
    OV3D::Set_Sync_Time(0xFFFFFF00u);
    OV3D::Set_Sync_Time(0x00000100u);
    // 0x100 - 0xFFFFFF00 wraps modulo 2^32 to 0x100 + 0x100 = 0x200, the 512 ms that passed.
    EXPECT_EQ(OV3D::Get_Sync_Step(), 0x200u);
}

// ---- Static sort list ----

TEST_F(OV3DInitTest, SortLevelsOneToThirtyTwoTakeAReference) {
    ASSERT_EQ(OV3D::Init(Test_Window(), nullptr, false), 0);
    RenderObjectClass* object = new RenderObjectClass;
    // Levels 0 and 33 lie outside 1..32, and null is refused. None of these takes a reference, so
    // the count stays at the creating 1.
    EXPECT_FALSE(OV3D::Add_To_Static_Sort_List(object, 0));
    EXPECT_FALSE(OV3D::Add_To_Static_Sort_List(object, 33));
    EXPECT_FALSE(OV3D::Add_To_Static_Sort_List(nullptr, 5));
    EXPECT_EQ(object->Num_Refs(), 1);
    EXPECT_TRUE(OV3D::Add_To_Static_Sort_List(object, 5));
    EXPECT_TRUE(OV3D::Add_To_Static_Sort_List(object, 20));
    EXPECT_TRUE(OV3D::Add_To_Static_Sort_List(object, 5));
    EXPECT_TRUE(OV3D::Add_To_Static_Sort_List(object, 32));
    // Four accepted adds take one reference each on top of the original 1. Level 5 was given twice
    // and holds two entries.
    EXPECT_EQ(object->Num_Refs(), 5);
    auto* list = static_cast<SortLevelListClass*>(OV3D::Get_Static_Sort_List());
    EXPECT_EQ(list->Get_Count(5), 2);
    EXPECT_EQ(list->Get_Count(20), 1);

    // A caller's list becomes current; null is ignored; reset goes back to the default.
    SortLevelListClass own;
    OV3D::Set_Static_Sort_List(&own);
    // Null is ignored, so own stays current.
    OV3D::Set_Static_Sort_List(nullptr);
    EXPECT_EQ(OV3D::Get_Static_Sort_List(), &own);
    // Reset makes the default list current again and returns it.
    EXPECT_EQ(OV3D::Reset_Static_Sort_List(), list);

    // Shut-down deletes the list and its references; nothing refers to it afterwards.
    EXPECT_EQ(OV3D::Shutdown(), 0);
    // Shutdown deleted the default list with its four references, bringing the count back to 1.
    // With no list, the add is refused.
    EXPECT_EQ(object->Num_Refs(), 1);
    EXPECT_FALSE(OV3D::Add_To_Static_Sort_List(object, 5));
    object->Release_Ref();
}

} // namespace
