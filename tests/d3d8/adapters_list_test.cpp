// Where the adapter list comes from: description file, then DRM cards, then the built-in adapter.
#include "d3d8/adapters/adapter_list.h"
#include "d3d8/adapters/default_caps.h"
#include "support/temp_dir.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// SetUp clears the environment variable so no file named there is used. It points sysfs at the
// temp directory and pci.ids at a file that does not exist, so card names show raw ids.
class AdapterListTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("VNCONFIG_D3D8_ADAPTERS");
        previous_ = win32::Set_Debug_Output_Sink([this](const std::string& t) { output_ += t; });
        sources_.sysfs_root = dir_.Path() + "/sys";
        sources_.pci_ids_paths = {dir_.File("no-pci.ids")};
    }
    void TearDown() override {
        unsetenv("VNCONFIG_D3D8_ADAPTERS");
        win32::Set_Debug_Output_Sink(previous_);
    }

    // The parent directories are created first, so nested sysfs paths can be written.
    void Write(const std::string& relative, const std::string& bytes) {
        std::filesystem::create_directories(
            std::filesystem::path(dir_.File(relative)).parent_path());
        dir_.Write(relative, bytes);
    }

    // One Intel card with a display on card0-DP-1 showing the given modes.
    void Fake_Card(const std::string& modes, const std::string& status = "connected") {
        Write("sys/class/drm/card0/device/vendor", "0x8086\n");
        Write("sys/class/drm/card0/device/device", "0x3e92\n");
        // The connector's status file decides whether the card counts as having a display.
        Write("sys/class/drm/card0-DP-1/status", status + "\n");
        Write("sys/class/drm/card0-DP-1/modes", modes);
    }

    vn::test::TempDir dir_;
    D3D8AdapterSources sources_;
    std::string output_;
    win32::DebugOutputSink previous_;
};

// A readable description file is used even when a card with a connected display is present.
TEST_F(AdapterListTest, DescriptionFileComesFirst) {
    Fake_Card("1920x1080\n");
    sources_.description_file =
        dir_.Write("cards.ini", "[Adapter]\nDescription=Simulated\nMode=800x600 R5G6B5\n");
    const auto& adapters = D3D8_Reload_Adapters(sources_);
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_STREQ(adapters[0].identifier.Description, "Simulated");
    EXPECT_EQ(D3D8_Adapters_Origin(), D3D8AdapterOrigin::DescriptionFile);
}

// With no explicit description_file, the file named by VNCONFIG_D3D8_ADAPTERS is loaded.
TEST_F(AdapterListTest, TheEnvironmentNamesTheFile) {
    Fake_Card("1920x1080\n");
    setenv("VNCONFIG_D3D8_ADAPTERS",
           dir_.Write("env.ini", "[Adapter]\nDescription=From the environment\n").c_str(), 1);
    const auto& adapters = D3D8_Reload_Adapters(sources_);
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_STREQ(adapters[0].identifier.Description, "From the environment");
    // An explicit file wins over the environment.
    sources_.description_file = dir_.Write("own.ini", "[Adapter]\nDescription=Own\n");
    EXPECT_STREQ(D3D8_Reload_Adapters(sources_)[0].identifier.Description, "Own");
}

// A file that was read but holds no adapters gives an empty list and no fallback, and the origin
// stays DescriptionFile.
TEST_F(AdapterListTest, AFileWithoutAdaptersGivesNone) {
    Fake_Card("1920x1080\n");
    sources_.description_file = dir_.Write("none.ini", "; no adapters at all\n");
    EXPECT_TRUE(D3D8_Reload_Adapters(sources_).empty());
    EXPECT_EQ(D3D8_Adapters_Origin(), D3D8AdapterOrigin::DescriptionFile);
    // Adapters that all had errors leave the list empty too: the file was read.
    sources_.description_file = dir_.Write("bad.ini", "[Adapter]\nVendorId=x\n");
    EXPECT_TRUE(D3D8_Reload_Adapters(sources_).empty());
    EXPECT_EQ(D3D8_Adapters_Origin(), D3D8AdapterOrigin::DescriptionFile);
}

// A file that cannot be read is reported, and the list falls back to the DRM cards.
TEST_F(AdapterListTest, ARefusedFileFallsBackToTheMachine) {
    Fake_Card("1920x1080\n1024x768\n");
    sources_.description_file = dir_.File("missing.ini");
    const auto& adapters = D3D8_Reload_Adapters(sources_);
    EXPECT_EQ(D3D8_Adapters_Origin(), D3D8AdapterOrigin::DrmCards);
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_STREQ(adapters[0].identifier.Description, "DRM card 0 (8086:3e92)");
    EXPECT_NE(output_.find("missing.ini: adapter description refused"), std::string::npos);
    EXPECT_NE(output_.find("using the machine's adapters instead"), std::string::npos);
}

// The two sizes in card0's modes file give four modes. card1 has no connector files, so it has no
// display.
TEST_F(AdapterListTest, DrmCardsComeBeforeTheBuiltInAdapter) {
    Fake_Card("1920x1080\n1024x768\n");
    Write("sys/class/drm/card1/device/vendor", "0x10de\n");
    Write("sys/class/drm/card1/device/device", "0x2484\n");
    const auto& adapters = D3D8_Reload_Adapters(sources_);
    EXPECT_EQ(D3D8_Adapters_Origin(), D3D8AdapterOrigin::DrmCards);
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0].modes.size(), 4u);
    EXPECT_EQ(adapters[0].caps.AdapterOrdinal, 0u);
    // A card without a display is listed (with no modes) once some card has one.
    EXPECT_TRUE(adapters[1].modes.empty());
    EXPECT_EQ(adapters[1].caps.AdapterOrdinal, 1u);
}

// The only card's display is disconnected, so no DRM card qualifies. The built-in adapter is used
// and the reason is logged.
TEST_F(AdapterListTest, CardsWithoutADisplayGiveTheBuiltInAdapter) {
    Fake_Card("1920x1080\n", "disconnected");
    const auto& adapters = D3D8_Reload_Adapters(sources_);
    EXPECT_EQ(D3D8_Adapters_Origin(), D3D8AdapterOrigin::BuiltIn);
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_STREQ(adapters[0].identifier.Description, "Software Display Adapter");
    EXPECT_NE(output_.find("no display connected"), std::string::npos);
}

// The temp sysfs holds no cards, so the built-in adapter is used. Each listed size must appear in
// both formats at 60 Hz, and no mode may fall outside those formats and widths.
TEST_F(AdapterListTest, TheBuiltInAdapterListsTheCommonModes) {
    const auto& adapters = D3D8_Reload_Adapters(sources_);
    EXPECT_EQ(D3D8_Adapters_Origin(), D3D8AdapterOrigin::BuiltIn);
    ASSERT_EQ(adapters.size(), 1u);
    const D3D8AdapterDescription& a = adapters[0];
    EXPECT_STREQ(a.identifier.Description, "Software Display Adapter");
    EXPECT_EQ(a.identifier.VendorId, 0u); // no per-card workaround applies
    EXPECT_NE(a.identifier.Driver[0], '3');
    EXPECT_EQ(a.desktop.Width, 1024u);
    EXPECT_EQ(a.desktop.Height, 768u);
    EXPECT_EQ(a.desktop.Format, D3DFMT_X8R8G8B8);
    const std::pair<UINT, UINT> sizes[] = {{640, 480},   {800, 600},   {1024, 768},
                                           {1280, 1024}, {1600, 1200}, {1920, 1080}};
    for (const D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) {
        for (const auto& size : sizes) {
            bool found = false;
            for (const D3DDISPLAYMODE& mode : a.modes) {
                found |= mode.Width == size.first && mode.Height == size.second &&
                         mode.Format == format && mode.RefreshRate == 60;
            }
            EXPECT_TRUE(found) << size.first << "x" << size.second << " " << format;
        }
    }
    for (const D3DDISPLAYMODE& mode : a.modes) {
        EXPECT_TRUE(mode.Format == D3DFMT_R5G6B5 || mode.Format == D3DFMT_X8R8G8B8);
        EXPECT_GE(mode.Width, 640u);
        EXPECT_LE(mode.Width, 1920u);
    }
    EXPECT_EQ(a.modes.size() % 2, 0u);
    EXPECT_EQ(a.caps.MaxTextureWidth, 2048u);
    EXPECT_EQ(a.caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_TRUE(D3D8_Has_Format(a.texture_formats, D3DFMT_DXT1));
    EXPECT_FALSE(D3D8_Has_Format(a.texture_formats, D3DFMT_P8));
    EXPECT_TRUE(D3D8_Has_Format(a.depth_formats, D3DFMT_D24S8));
    EXPECT_TRUE(D3D8_Depth_Stencil_Matches(a, D3DFMT_R5G6B5, D3DFMT_D24S8));
}

// D3D8_Adapters returns the stored list, so rewriting the file changes nothing until the next
// reload. D3D8_Set_Adapters replaces the list outright, even with an empty one.
TEST_F(AdapterListTest, TheListIsKeptUntilReloadedOrReplaced) {
    sources_.description_file = dir_.Write("a.ini", "[Adapter]\nDescription=A\n");
    D3D8_Reload_Adapters(sources_);
    EXPECT_STREQ(D3D8_Adapters()[0].identifier.Description, "A");
    dir_.Write("a.ini", "[Adapter]\nDescription=Changed\n");
    EXPECT_STREQ(D3D8_Adapters()[0].identifier.Description, "A");
    D3D8AdapterDescription replaced = D3D8_Builtin_Adapter();
    replaced.identifier.Description[0] = 'Z';
    D3D8_Set_Adapters({replaced, replaced});
    EXPECT_EQ(D3D8_Adapters().size(), 2u);
    EXPECT_EQ(D3D8_Adapters()[1].identifier.Description[0], 'Z');
    D3D8_Set_Adapters({});
    EXPECT_TRUE(D3D8_Adapters().empty());
}

// This uses the real machine's default sources. Whatever they hold, the list must not come out
// empty.
TEST_F(AdapterListTest, TheRealMachineNeverCrashes) {
    const auto& adapters = D3D8_Reload_Adapters();
    EXPECT_FALSE(adapters.empty());
}

} // namespace
