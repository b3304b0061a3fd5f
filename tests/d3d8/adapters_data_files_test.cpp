// The ready-made description files used by the per-card tests: each reads without an error and
// holds what its card family needs to show its workaround.
#include "d3d8/adapters/description_file.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <functional>
#include <string>
#include <vector>

using d3d8_adapters::DescriptionParse;

namespace {

// The data folder comes from the build's VN_TEST_DATA_DIR definition.
const std::string FOLDER = std::string(VN_TEST_DATA_DIR) + "/adapters/";

// A load failure is recorded against the file name, but the partial parse is still returned so
// later checks can run.
DescriptionParse Load(const std::string& name) {
    DescriptionParse parse;
    EXPECT_TRUE(d3d8_adapters::Load_Adapter_Description_File(FOLDER + name, &parse)) << name;
    return parse;
}

bool Has(const std::vector<D3DFORMAT>& formats, D3DFORMAT format) {
    return D3D8_Has_Format(formats, format);
}

// Only width and height are compared; format and refresh rate are ignored.
bool Has_Mode(const D3D8AdapterDescription& a, UINT width, UINT height) {
    for (const D3DDISPLAYMODE& mode : a.modes) {
        if (mode.Width == width && mode.Height == height) {
            return true;
        }
    }
    return false;
}

TEST(AdapterDataFilesTest, EveryFileReadsWithoutErrors) {
    std::string output;
    // Debug output is collected so a file that reports an error shows the parser's text in the
    // failure message; the previous sink is put back afterwards.
    auto previous = win32::Set_Debug_Output_Sink([&](const std::string& t) { output += t; });
    DIR* dir = opendir(FOLDER.c_str());
    ASSERT_NE(dir, nullptr);
    int files = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Only names ending in ".ini" count, and a name shorter than four characters cannot carry
        // that suffix.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".ini") {
            continue;
        }
        ++files;
        const DescriptionParse parse = Load(name);
        EXPECT_TRUE(parse.errors.empty()) << name << ": " << output;
        EXPECT_EQ(parse.skipped_adapters, 0) << name;
    }
    closedir(dir);
    win32::Set_Debug_Output_Sink(previous);
    // Fifteen family files and the four files the later tests load give the 19 counted here.
    EXPECT_GE(files, 19);
}

// One card file with its expected identifier and a check for the capabilities that matter to its
// family.
struct Family {
    const char* file;
    DWORD vendor;
    DWORD device;
    const char* driver;
    // Runs expectations for that family only, on top of the shared ones in the test body.
    std::function<void(const D3D8AdapterDescription&)> check;
};

class AdapterFamilyFileTest : public ::testing::TestWithParam<Family> {};

TEST_P(AdapterFamilyFileTest, HoldsTheCardAndWhatItsWorkaroundChanges) {
    const Family& family = GetParam();
    const DescriptionParse parse = Load(family.file);
    ASSERT_EQ(parse.adapters.size(), 1u);
    // Each family file describes exactly one adapter.
    const D3D8AdapterDescription& a = parse.adapters[0];
    EXPECT_EQ(a.identifier.VendorId, family.vendor);
    EXPECT_EQ(a.identifier.DeviceId, family.device);
    EXPECT_STREQ(a.identifier.Driver, family.driver);
    EXPECT_EQ(a.desktop.Format, D3DFMT_X8R8G8B8);
    // Every family file lists modes past each screen limit the workarounds set.
    EXPECT_TRUE(Has_Mode(a, 1024, 768));
    EXPECT_TRUE(Has_Mode(a, 1152, 864));
    EXPECT_TRUE(Has_Mode(a, 1280, 960));
    EXPECT_TRUE(Has_Mode(a, 1600, 1200));
    family.check(a);
}

// Families whose workaround depends on render-target formats must list at least one.
void Render_Targets(const D3D8AdapterDescription& a) {
    EXPECT_FALSE(a.render_target_formats.empty());
}
void Mod_Alpha_Add_Color(const D3D8AdapterDescription& a) {
    EXPECT_TRUE(a.caps.TextureOpCaps & D3DTEXOPCAPS_MODULATEALPHA_ADDCOLOR);
}
// More than one simultaneous texture.
void Multitexture(const D3D8AdapterDescription& a) {
    EXPECT_GT(a.caps.MaxSimultaneousTextures, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Families, AdapterFamilyFileTest,
    ::testing::Values(
        Family{"nvidia_npatches_dxt.ini", 0x10DE, 0x0250, "nv4_disp.dll",
               [](const D3D8AdapterDescription& a) {
                   EXPECT_TRUE(a.caps.DevCaps & D3DDEVCAPS_NPATCHES);
                   EXPECT_TRUE(a.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
                   for (D3DFORMAT f :
                        {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5}) {
                       EXPECT_TRUE(Has(a.texture_formats, f));
                   }
                   // The low 16 bits of the driver version are compared, which lets one file be
                   // told apart from another of the same card family.
                   EXPECT_EQ(a.identifier.DriverVersion.LowPart & 0xFFFF, 2240u);
               }},
        Family{"nvidia_dxt1_only.ini", 0x10DE, 0x0150, "nv4_disp.dll",
               [](const D3D8AdapterDescription& a) {
                   EXPECT_FALSE(a.caps.DevCaps & D3DDEVCAPS_NPATCHES);
                   EXPECT_TRUE(Has(a.texture_formats, D3DFMT_DXT1));
                   for (D3DFORMAT f : {D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5}) {
                       EXPECT_FALSE(Has(a.texture_formats, f));
                   }
                   EXPECT_EQ(a.identifier.DriverVersion.LowPart & 0xFFFF, 1241u);
               }},
        Family{"matrox_g400.ini", 0x102B, 0x0525, "g400d.dll", Mod_Alpha_Add_Color},
        Family{"ati_rage_pro.ini", 0x1002, 0x4742, "ati3drai.dll",
               [](const D3D8AdapterDescription& a) {
                   Multitexture(a);
                   Render_Targets(a);
                   EXPECT_EQ(a.identifier.DriverVersion.LowPart & 0xFFFF, 1119u);
               }},
        Family{"ati_rage128_pro_gl.ini", 0x1002, 0x5041, "ati2dvag.dll",
               [](const D3D8AdapterDescription& a) {
                   Render_Targets(a);
                   Mod_Alpha_Add_Color(a);
                   EXPECT_EQ(a.identifier.DriverVersion.LowPart & 0xFFFF, 3281u);
               }},
        Family{"ati_rage128_gl.ini", 0x1002, 0x5245, "atid32ae.dll",
               [](const D3D8AdapterDescription& a) {
                   Render_Targets(a);
                   Mod_Alpha_Add_Color(a);
               }},
        Family{"ati_radeon.ini", 0x1002, 0x5144, "ati2dvag.dll", Render_Targets},
        Family{"ati_radeon_ve.ini", 0x1002, 0x5159, "ati2dvag.dll",
               [](const D3D8AdapterDescription& a) {
                   Render_Targets(a);
                   EXPECT_TRUE(a.caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC);
                   EXPECT_TRUE(a.caps.TextureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC);
               }},
        Family{"voodoo3.ini", 0x121A, 0x0005, "3dfxvs.dll",
               [](const D3D8AdapterDescription& a) {
                   Multitexture(a);
                   Render_Targets(a);
               }},
        Family{"voodoo_banshee.ini", 0x121A, 0x0003, "3dfxvs.dll",
               [](const D3D8AdapterDescription& a) {
                   Multitexture(a);
                   Render_Targets(a);
               }},
        Family{"unknown_vendor_3dfx_driver.ini", 0x1234, 0x0005, "3dfxvgl.dll", Multitexture},
        Family{"powervr_kyro.ini", 0x104A, 0x0010, "pmx2hal.dll",
               [](const D3D8AdapterDescription& a) { EXPECT_TRUE(Has_Mode(a, 1280, 1024)); }},
        Family{"s3_savage4.ini", 0x5333, 0x8A22, "s3sav4.dll",
               [](const D3D8AdapterDescription& a) { EXPECT_TRUE(Has_Mode(a, 1024, 768)); }},
        Family{"s3_savage2000.ini", 0x5333, 0x9102, "s3sav2k.dll", Multitexture},
        Family{"intel_i815.ini", 0x8086, 0x1132, "i81xdd.dll", Render_Targets}),
    [](const ::testing::TestParamInfo<Family>& info) {
        // Test names drop the four-character ".ini" suffix and replace '_' with 'X', since
        // GoogleTest parameter names must be alphanumeric: "voodoo_banshee.ini" becomes
        // "voodooXbanshee".
        std::string name = info.param.file;
        name = name.substr(0, name.size() - 4);
        for (char& c : name) {
            c = (c == '_') ? 'X' : c;
        }
        return name;
    });

TEST(AdapterDataFilesTest, SeveralAdapters) {
    const DescriptionParse parse = Load("several_adapters.ini");
    ASSERT_EQ(parse.adapters.size(), 3u);
    EXPECT_STREQ(parse.adapters[0].identifier.Description, "Simulated NVidia GeForce4 Ti 4600");
    EXPECT_STREQ(parse.adapters[1].identifier.Description, "Simulated ATI Radeon 8500");
    EXPECT_STREQ(parse.adapters[2].identifier.Description,
                 "Simulated Intel 82815 Graphics Controller");
    // Each adapter's ordinal matches its place in the file: 0, 1 and 2.
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(parse.adapters[i].caps.AdapterOrdinal, i);
        EXPECT_FALSE(parse.adapters[i].modes.empty());
    }
    // The third adapter's desktop uses a 16-bit format, unlike the 32-bit desktop of every family
    // file.
    EXPECT_EQ(parse.adapters[2].desktop.Format, D3DFMT_R5G6B5);
}

TEST(AdapterDataFilesTest, NoAdapters) {
    EXPECT_TRUE(Load("no_adapters.ini").adapters.empty());
}

TEST(AdapterDataFilesTest, EnumerationEdgeCases) {
    const DescriptionParse parse = Load("enumeration_edge_cases.ini");
    // Five adapters, each showing one case: restricted mode formats, a failing mode at index 2, a
    // failing identifier, failing caps, and no modes at all.
    ASSERT_EQ(parse.adapters.size(), 5u);
    for (const D3DDISPLAYMODE& mode : parse.adapters[0].modes) {
        EXPECT_TRUE(mode.Format == D3DFMT_A1R5G5B5 || mode.Format == D3DFMT_P8);
    }
    EXPECT_EQ(parse.adapters[1].failures.mode_indices, std::vector<UINT>{2});
    EXPECT_TRUE(parse.adapters[2].failures.identifier);
    EXPECT_TRUE(parse.adapters[3].failures.caps);
    EXPECT_TRUE(parse.adapters[4].modes.empty());
}

TEST(AdapterDataFilesTest, CreationFailures) {
    const DescriptionParse parse = Load("creation_failures.ini");
    ASSERT_EQ(parse.adapters.size(), 6u);
    EXPECT_EQ(parse.adapters[0].desktop.Format, D3DFMT_X1R5G5B5);
    EXPECT_EQ(parse.adapters[1].depth_stencil_mismatches.size(), 6u);
    EXPECT_EQ(parse.adapters[2].failures.create_device_depth_formats.size(), 3u);
    EXPECT_EQ(parse.adapters[3].failures.create_device_count, -1);
    EXPECT_EQ(parse.adapters[3].failures.create_device_result, D3DERR_NOTAVAILABLE);
    EXPECT_EQ(parse.adapters[4].failures.create_device_count, 1);
    EXPECT_EQ(parse.adapters[4].failures.create_device_result, D3DERR_OUTOFVIDEOMEMORY);
    // Video memory is read in bytes: 8 << 20 is 8388608.
    EXPECT_EQ(parse.adapters[4].video_memory, 8ull << 20);
    EXPECT_TRUE(parse.adapters[5].failures.display_mode);
}

} // namespace
