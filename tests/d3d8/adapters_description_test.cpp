// The adapter description file: every field, several adapters, every kind of error.
#include "d3d8/adapters/default_caps.h"
#include "d3d8/adapters/description_file.h"
#include "d3d8/adapters/description_writer.h"
#include "support/temp_dir.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using d3d8_adapters::DescriptionParse;
using d3d8_adapters::Parse_Adapter_Description;

namespace {

const char FULL_ADAPTER[] = R"(; a complete simulated card
[Adapter GeForce4]
Description=Simulated GeForce4 Ti 4600
Driver=nv4_disp.dll
DriverVersion=6.14.10.2240
VendorId=0x10DE
DeviceId=0x0250
SubSysId=0x12345678
Revision=0xA3
WHQLLevel=1
DeviceIdentifier={564E4346-4350-1234-5349-4D554C415445}
Desktop=1280x1024 X8R8G8B8 85
Mode=640x480 R5G6B5 60 75
Mode=640x480 X1R5G5B5
Mode=1280x1024 X8R8G8B8 60 85
Caps=None
Caps.DeviceType=HAL
Caps.DevCaps=0x01010000
Caps.Caps2=0x00020000
Caps.RasterCaps=0x00014000
Caps.MaxTextureWidth=4096
Caps.MaxSimultaneousTextures=0x4
Caps.MaxPointSize=64.5
Caps.GuardBandLeft=-1e4
Caps.VertexShaderVersion=0xFFFE0101
DisplayFormats=X8R8G8B8 R5G6B5
BackBufferFormats=A8R8G8B8 D3DFMT_X8R8G8B8
TextureFormats=A8R8G8B8 DXT1 dxt5
RenderTargetFormats=
DepthFormats=D16 D24S8
DepthTextureFormats=D16
DepthStencilMismatches=R5G6B5:D24S8 X1R5G5B5:D32
VideoMemory=64M
Fail.Identifier=no
Fail.Caps=yes
Fail.DisplayMode=true
Fail.Modes=3 5
Fail.CreateDevice=2 NOTAVAILABLE
Fail.CreateDeviceDepth=D24S8 D32
)";

// Each field is checked against the value its line in FULL_ADAPTER should give.
// DriverVersion=6.14.10.2240 packs two 16-bit parts into each DWORD: HighPart is 6<<16|14 =
// 0x0006000E and LowPart is 10<<16|2240 = 0x000A08C0.
TEST(AdapterDescriptionTest, ReadsEveryField) {
    const DescriptionParse parse = Parse_Adapter_Description(FULL_ADAPTER);
    // gtest builds the streamed text only when the assertion fails, so errors[0] is read only when
    // the error list is non-empty.
    ASSERT_TRUE(parse.errors.empty()) << parse.errors[0].line << ": " << parse.errors[0].message;
    ASSERT_EQ(parse.adapters.size(), 1u);
    const D3D8AdapterDescription& a = parse.adapters[0];
    const D3DADAPTER_IDENTIFIER8& id = a.identifier;
    EXPECT_STREQ(id.Description, "Simulated GeForce4 Ti 4600");
    EXPECT_STREQ(id.Driver, "nv4_disp.dll");
    // HighPart of a LARGE_INTEGER is a signed LONG, so it is cast to DWORD before it is compared
    // with the unsigned packed value.
    EXPECT_EQ(static_cast<DWORD>(id.DriverVersion.HighPart), (6u << 16) | 14u);
    EXPECT_EQ(id.DriverVersion.LowPart, (10u << 16) | 2240u);
    EXPECT_EQ(id.VendorId, 0x10DEu);
    EXPECT_EQ(id.DeviceId, 0x0250u);
    EXPECT_EQ(id.SubSysId, 0x12345678u);
    EXPECT_EQ(id.Revision, 0xA3u);
    EXPECT_EQ(id.WHQLLevel, 1u);
    // The dashed GUID text fills Data1, Data2 and Data3 from its first three groups. The last two
    // groups are split byte by byte into the eight Data4 bytes.
    const GUID expected{
        0x564E4346, 0x4350, 0x1234, {0x53, 0x49, 0x4D, 0x55, 0x4C, 0x41, 0x54, 0x45}};
    EXPECT_TRUE(id.DeviceIdentifier == expected);

    EXPECT_EQ(a.desktop.Width, 1280u);
    EXPECT_EQ(a.desktop.Height, 1024u);
    EXPECT_EQ(a.desktop.RefreshRate, 85u);
    EXPECT_EQ(a.desktop.Format, D3DFMT_X8R8G8B8);
    // Each Mode line gives one mode per listed refresh rate, and a line without a rate gives one
    // mode at 60 Hz. The three Mode lines give 2 + 1 + 2 = 5 modes, kept in file order.
    const std::vector<std::tuple<UINT, UINT, UINT, D3DFORMAT>> modes = {
        {640, 480, 60, D3DFMT_R5G6B5},
        {640, 480, 75, D3DFMT_R5G6B5},
        {640, 480, 60, D3DFMT_X1R5G5B5},
        {1280, 1024, 60, D3DFMT_X8R8G8B8},
        {1280, 1024, 85, D3DFMT_X8R8G8B8}};
    ASSERT_EQ(a.modes.size(), modes.size());
    for (size_t i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(a.modes[i].Width, std::get<0>(modes[i])) << i;
        EXPECT_EQ(a.modes[i].Height, std::get<1>(modes[i])) << i;
        EXPECT_EQ(a.modes[i].RefreshRate, std::get<2>(modes[i])) << i;
        EXPECT_EQ(a.modes[i].Format, std::get<3>(modes[i])) << i;
    }

    // Caps=None: everything not named is zero.
    EXPECT_EQ(a.caps.DeviceType, D3DDEVTYPE_HAL);
    // No Caps.AdapterOrdinal is given, so the ordinal comes from the section's position in the
    // file, here the first.
    EXPECT_EQ(a.caps.AdapterOrdinal, 0u);
    // The raw hex values in the file must equal unions of the named D3D flags. This ties the
    // number parser to the real bit layout of the caps fields.
    EXPECT_EQ(a.caps.DevCaps, D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_NPATCHES);
    EXPECT_EQ(a.caps.Caps2, D3DCAPS2_FULLSCREENGAMMA);
    EXPECT_EQ(a.caps.RasterCaps, D3DPRASTERCAPS_ZBIAS | D3DPRASTERCAPS_FOGRANGE);
    EXPECT_EQ(a.caps.MaxTextureWidth, 4096u);
    EXPECT_EQ(a.caps.MaxTextureHeight, 0u);
    // The value "0x4" shows that integer caps fields accept hex as well as decimal.
    EXPECT_EQ(a.caps.MaxSimultaneousTextures, 4u);
    EXPECT_FLOAT_EQ(a.caps.MaxPointSize, 64.5f);
    // The value "-1e4" shows that float caps fields accept a sign and an exponent.
    EXPECT_FLOAT_EQ(a.caps.GuardBandLeft, -10000.0f);
    EXPECT_EQ(a.caps.VertexShaderVersion, 0xFFFE0101u);
    EXPECT_EQ(a.caps.PixelShaderVersion, 0u);
    EXPECT_EQ(a.caps.TextureOpCaps, 0u);

    // Format lists keep the order of the file. They also accept lower-case names and the D3DFMT_
    // prefix, as BackBufferFormats and TextureFormats show.
    EXPECT_EQ(a.display_formats, (std::vector<D3DFORMAT>{D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}));
    EXPECT_EQ(a.back_buffer_formats, (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}));
    EXPECT_EQ(a.texture_formats,
              (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_DXT1, D3DFMT_DXT5}));
    // An empty value gives an empty table, not the default table.
    EXPECT_TRUE(a.render_target_formats.empty());
    EXPECT_EQ(a.depth_formats, (std::vector<D3DFORMAT>{D3DFMT_D16, D3DFMT_D24S8}));
    EXPECT_EQ(a.depth_texture_formats, (std::vector<D3DFORMAT>{D3DFMT_D16}));
    // Each RENDERTARGET:DEPTH pair in DepthStencilMismatches is a pair that
    // D3D8_Depth_Stencil_Matches refuses. Any pair not listed, as in the two checks below, still
    // matches.
    EXPECT_FALSE(D3D8_Depth_Stencil_Matches(a, D3DFMT_R5G6B5, D3DFMT_D24S8));
    EXPECT_FALSE(D3D8_Depth_Stencil_Matches(a, D3DFMT_X1R5G5B5, D3DFMT_D32));
    EXPECT_TRUE(D3D8_Depth_Stencil_Matches(a, D3DFMT_R5G6B5, D3DFMT_D16));
    EXPECT_TRUE(D3D8_Depth_Stencil_Matches(a, D3DFMT_X8R8G8B8, D3DFMT_D24S8));
    // The M suffix multiplies by 2^20, so 64M is 67108864 bytes.
    EXPECT_EQ(a.video_memory, 64ull << 20);

    // Fail.* flags accept "no" for false and both "yes" and "true" for true.
    EXPECT_FALSE(a.failures.identifier);
    EXPECT_TRUE(a.failures.caps);
    EXPECT_TRUE(a.failures.display_mode);
    EXPECT_EQ(a.failures.mode_indices, (std::vector<UINT>{3, 5}));
    // "2 NOTAVAILABLE" is read as COUNT RESULT: two CreateDevice calls fail with
    // D3DERR_NOTAVAILABLE.
    EXPECT_EQ(a.failures.create_device_count, 2);
    EXPECT_EQ(a.failures.create_device_result, D3DERR_NOTAVAILABLE);
    EXPECT_EQ(a.failures.create_device_depth_formats,
              (std::vector<D3DFORMAT>{D3DFMT_D24S8, D3DFMT_D32}));
}

// Without a Caps= line, the caps start from D3D8_Default_Caps and only the named Caps.* fields
// change. Tables that are not given match the software device's tables. memcmp compares every byte
// of the whole structure.
TEST(AdapterDescriptionTest, LeftOutEntriesKeepTheSoftwareDevice) {
    const DescriptionParse parse = Parse_Adapter_Description("[Adapter]\nDescription=Plain\n"
                                                             "Mode=800x600 X8R8G8B8\n"
                                                             "Caps.MaxSimultaneousTextures=2\n");
    ASSERT_TRUE(parse.errors.empty());
    ASSERT_EQ(parse.adapters.size(), 1u);
    const D3D8AdapterDescription& a = parse.adapters[0];
    const D3D8AdapterDescription software = D3D8_Software_Device_Description();
    D3DCAPS8 expected = D3D8_Default_Caps();
    expected.MaxSimultaneousTextures = 2;
    EXPECT_EQ(std::memcmp(&a.caps, &expected, sizeof expected), 0);
    EXPECT_EQ(a.texture_formats, software.texture_formats);
    EXPECT_EQ(a.render_target_formats, software.render_target_formats);
    EXPECT_EQ(a.depth_formats, software.depth_formats);
    EXPECT_EQ(a.display_formats, software.display_formats);
    // Identifier entries that are left out stay empty or zero.
    EXPECT_STREQ(a.identifier.Driver, "");
    EXPECT_EQ(a.identifier.VendorId, 0u);
    // No Desktop entry: the first mode, at 60 Hz when no rate was given.
    EXPECT_EQ(a.desktop.Width, 800u);
    EXPECT_EQ(a.desktop.RefreshRate, 60u);
    EXPECT_EQ(a.desktop.Format, D3DFMT_X8R8G8B8);
    EXPECT_FALSE(a.failures.identifier);
    // A count of 0 means no CreateDevice failure is injected.
    EXPECT_EQ(a.failures.create_device_count, 0);
    EXPECT_EQ(a.video_memory, 0u);
}

// Adapter A gives no DisplayFormats, so its table is built from defaults plus the formats of its
// modes and desktop. Each format is added once, in the order met: X1R5G5B5 from the first mode,
// R5G6B5 already present, then the desktop's A8R8G8B8 last, even though Desktop comes first in the
// file.
TEST(AdapterDescriptionTest, LeftOutDisplayTablesTakeTheFormatsOfTheModes) {
    const DescriptionParse parse = Parse_Adapter_Description(
        "[Adapter]\nDescription=A\nDesktop=1024x768 A8R8G8B8\nMode=640x480 X1R5G5B5\n"
        "Mode=640x480 R5G6B5\n[Adapter]\nDescription=B\nMode=640x480 X1R5G5B5\n"
        "DisplayFormats=R5G6B5\nBackBufferFormats=\n");
    ASSERT_EQ(parse.adapters.size(), 2u);
    const D3D8AdapterDescription& a = parse.adapters[0];
    EXPECT_EQ(a.display_formats, (std::vector<D3DFORMAT>{D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                                                         D3DFMT_X1R5G5B5, D3DFMT_A8R8G8B8}));
    // The derived back-buffer table also gains the mode and desktop formats. Only membership is
    // checked here, not order.
    EXPECT_TRUE(D3D8_Has_Format(a.back_buffer_formats, D3DFMT_X1R5G5B5));
    EXPECT_TRUE(D3D8_Has_Format(a.back_buffer_formats, D3DFMT_A8R8G8B8));
    // Given tables are taken as they are.
    EXPECT_EQ(parse.adapters[1].display_formats, std::vector<D3DFORMAT>{D3DFMT_R5G6B5});
    // The empty "BackBufferFormats=" line is taken as an empty table; nothing is derived for it.
    EXPECT_TRUE(parse.adapters[1].back_buffer_formats.empty());
}

// This input uses CRLF line ends, a blank line and a '#' comment. Headers differ in case and may
// carry text after "Adapter", and entry names differ in case. None of these is an error.
TEST(AdapterDescriptionTest, SeveralAdaptersInFileOrderWithTheirOrdinals) {
    const DescriptionParse parse = Parse_Adapter_Description(
        "[Adapter]\r\nDescription=First\r\n\r\n# second\r\n[adapter two]\r\ndescription=Second\r\n"
        "Caps.AdapterOrdinal=7\r\n[ADAPTER]\r\nDESCRIPTION=Third\r\nmode=640x480 r5g6b5\r\n");
    ASSERT_TRUE(parse.errors.empty()) << parse.errors[0].message;
    ASSERT_EQ(parse.adapters.size(), 3u);
    EXPECT_STREQ(parse.adapters[0].identifier.Description, "First");
    EXPECT_STREQ(parse.adapters[1].identifier.Description, "Second");
    EXPECT_STREQ(parse.adapters[2].identifier.Description, "Third");
    EXPECT_EQ(parse.adapters[0].caps.AdapterOrdinal, 0u);
    EXPECT_EQ(parse.adapters[1].caps.AdapterOrdinal, 7u); // a file may simulate a wrong ordinal
    // The third section gets ordinal 2 from its position, even though the second section set its
    // own ordinal to 7.
    EXPECT_EQ(parse.adapters[2].caps.AdapterOrdinal, 2u);
    EXPECT_TRUE(parse.adapters[0].modes.empty());
    // With no Desktop entry and no modes, there is no mode to copy, so the desktop format stays
    // D3DFMT_UNKNOWN.
    EXPECT_EQ(parse.adapters[0].desktop.Format, D3DFMT_UNKNOWN);
    ASSERT_EQ(parse.adapters[2].modes.size(), 1u);
}

TEST(AdapterDescriptionTest, EmptyAndCommentOnlyTextsHoldNoAdapter) {
    // The last text starts with a UTF-8 byte-order mark, which must be skipped rather than
    // reported as an error.
    for (const char* text : {"", "\n\n", "; nothing\n# at all\n", "\xEF\xBB\xBF; marked\n"}) {
        const DescriptionParse parse = Parse_Adapter_Description(text);
        EXPECT_TRUE(parse.errors.empty()) << text;
        EXPECT_TRUE(parse.adapters.empty()) << text;
    }
}

TEST(AdapterDescriptionTest, AnAdapterWithAnErrorIsLeftOutAndTheOthersKept) {
    const DescriptionParse parse = Parse_Adapter_Description(
        "[Adapter]\nDescription=Good one\n[Adapter]\nDescription=Bad one\nVendorId=0xZZ\n"
        "[Adapter]\nDescription=Good two\n");
    ASSERT_EQ(parse.errors.size(), 1u);
    EXPECT_EQ(parse.errors[0].line, 5);
    EXPECT_EQ(parse.skipped_adapters, 1);
    ASSERT_EQ(parse.adapters.size(), 2u);
    EXPECT_STREQ(parse.adapters[0].identifier.Description, "Good one");
    EXPECT_STREQ(parse.adapters[1].identifier.Description, "Good two");
    // Ordinals follow the adapters kept.
    EXPECT_EQ(parse.adapters[1].caps.AdapterOrdinal, 1u);
}

// Each row of the error table is one case. Its name becomes the test's name suffix, so each name
// must be unique and a valid identifier.
struct BadInput {
    const char* name;
    std::string text;
    int line;          // line of the first error
    const char* words; // expected in its message
    size_t adapters;   // adapters kept
};

std::string Adapter(const std::string& entries) {
    return "[Adapter]\nDescription=Card\n" + entries;
}

// The text is 600 bytes, longer than the identifier's Description buffer.
const std::string LONG_TEXT(600, 'x');

class AdapterDescriptionErrorTest : public ::testing::TestWithParam<BadInput> {};

// Only the first error is checked: its line must match exactly and its message must contain the
// row's words.
TEST_P(AdapterDescriptionErrorTest, IsReportedWithItsLineAndTheAdapterLeftOut) {
    const BadInput& input = GetParam();
    const DescriptionParse parse = Parse_Adapter_Description(input.text);
    ASSERT_FALSE(parse.errors.empty());
    EXPECT_EQ(parse.errors[0].line, input.line);
    EXPECT_NE(parse.errors[0].message.find(input.words), std::string::npos)
        << parse.errors[0].message;
    EXPECT_EQ(parse.adapters.size(), input.adapters);
}

// Rows of note: OutsideSection and UnknownSection keep the valid section that follows, so they
// expect 1 adapter. NoDescription is reported on the header line. TwiceGiven shows that names are
// compared without regard to case. CreateFailureOk shows that OK is not accepted as a failure
// result.
INSTANTIATE_TEST_SUITE_P(
    Table, AdapterDescriptionErrorTest,
    ::testing::Values(
        BadInput{"NoEquals", Adapter("VendorId 0x10DE\n"), 3, "name=value", 0},
        BadInput{"EmptyName", Adapter("=5\n"), 3, "without a name", 0},
        BadInput{"UnknownEntry", Adapter("Colour=blue\n"), 3, "unknown entry \"Colour\"", 0},
        BadInput{"TwiceGiven", Adapter("VendorId=1\nvendorid=2\n"), 4, "twice", 0},
        BadInput{"OutsideSection", "VendorId=1\n[Adapter]\nDescription=A\n", 1, "outside", 1},
        BadInput{"UnclosedHeader", "[Adapter\nDescription=A\n", 1, "closing", 0},
        BadInput{"UnknownSection", "[Display]\nDescription=A\n[Adapter]\nDescription=B\n", 1,
                 "unknown section [Display]", 1},
        BadInput{"NoDescription", "[Adapter]\nVendorId=1\n", 1, "without a Description", 0},
        BadInput{"HexGarbage", Adapter("VendorId=0x12G4\n"), 3, "expected a number", 0},
        BadInput{"NegativeNumber", Adapter("DeviceId=-1\n"), 3, "expected a number", 0},
        BadInput{"NumberTooLarge", Adapter("SubSysId=0x100000000\n"), 3, "larger", 0},
        BadInput{"EmptyNumber", Adapter("Revision=\n"), 3, "expected a number", 0},
        BadInput{"VersionThreeParts", Adapter("DriverVersion=6.14.10\n"), 3, "a.b.c.d", 0},
        BadInput{"VersionPartTooLarge", Adapter("DriverVersion=6.14.10.70000\n"), 3, "65535", 0},
        BadInput{"VersionHexPart", Adapter("DriverVersion=6.14.0x10.1\n"), 3, "a.b.c.d", 0},
        BadInput{"GuidShort", Adapter("DeviceIdentifier={1234}\n"), 3, "GUID", 0},
        BadInput{"GuidNotHex", Adapter("DeviceIdentifier={564E4346-4350-1234-5349-4D554C41544G}\n"),
                 3, "GUID", 0},
        BadInput{"DescriptionTooLong", "[Adapter]\nDescription=" + LONG_TEXT + "\n", 2, "longer",
                 0},
        BadInput{"DriverControlCharacter", Adapter(std::string("Driver=a\x01z\n")), 3, "control",
                 0},
        BadInput{"ModeWithoutFormat", Adapter("Mode=640x480\n"), 3, "WIDTHxHEIGHT FORMAT", 0},
        BadInput{"ModeBadSize", Adapter("Mode=640by480 R5G6B5\n"), 3, "size", 0},
        BadInput{"ModeZeroSize", Adapter("Mode=0x480 R5G6B5\n"), 3, "size", 0},
        BadInput{"ModeHugeSize", Adapter("Mode=20000x480 R5G6B5\n"), 3, "size", 0},
        BadInput{"ModeUnknownFormat", Adapter("Mode=640x480 R6G6B6\n"), 3, "unknown format", 0},
        BadInput{"ModeBadRate", Adapter("Mode=640x480 R5G6B5 sixty\n"), 3, "refresh rate", 0},
        BadInput{"ModeRateTooHigh", Adapter("Mode=640x480 R5G6B5 5000\n"), 3, "refresh rate", 0},
        BadInput{"DesktopTwoRates", Adapter("Desktop=640x480 R5G6B5 60 75\n"), 3, "one refresh", 0},
        BadInput{"CapsBase", Adapter("Caps=Hardware\n"), 3, "Software or None", 0},
        BadInput{"CapsUnknownField", Adapter("Caps.Speed=1\n"), 3, "no caps field", 0},
        BadInput{"CapsFloatGarbage", Adapter("Caps.MaxPointSize=1.5.2\n"), 3, "decimal", 0},
        BadInput{"CapsFloatHuge", Adapter("Caps.MaxVertexW=1e60\n"), 3, "out of range", 0},
        BadInput{"CapsDeviceType", Adapter("Caps.DeviceType=GPU\n"), 3, "HAL, REF", 0},
        BadInput{"UnknownTextureFormat", Adapter("TextureFormats=A8R8G8B8 DXT9\n"), 3,
                 "unknown format \"DXT9\"", 0},
        BadInput{"UnknownFormatInList", Adapter("DepthFormats=UNKNOWN\n"), 3, "unknown format", 0},
        BadInput{"MismatchWithoutColon", Adapter("DepthStencilMismatches=R5G6B5\n"), 3,
                 "RENDERTARGET:DEPTH", 0},
        BadInput{"MismatchUnknownFormat", Adapter("DepthStencilMismatches=R5G6B5:D99\n"), 3,
                 "unknown format", 0},
        BadInput{"MemorySuffix", Adapter("VideoMemory=64X\n"), 3, "memory size", 0},
        BadInput{"MemoryTooLarge", Adapter("VideoMemory=2048G\n"), 3, "memory size", 0},
        BadInput{"BoolGarbage", Adapter("Fail.Caps=maybe\n"), 3, "yes or no", 0},
        BadInput{"ModeIndexGarbage", Adapter("Fail.Modes=1 two\n"), 3, "number", 0},
        BadInput{"CreateFailureWithoutResult", Adapter("Fail.CreateDevice=2\n"), 3, "COUNT RESULT",
                 0},
        BadInput{"CreateFailureUnknownResult", Adapter("Fail.CreateDevice=always BROKEN\n"), 3,
                 "unknown failure result", 0},
        BadInput{"CreateFailureOk", Adapter("Fail.CreateDevice=1 OK\n"), 3,
                 "unknown failure result", 0},
        BadInput{"CreateFailureBadCount", Adapter("Fail.CreateDevice=-1 NOTAVAILABLE\n"), 3,
                 "count", 0}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// The text holds MAX_ADAPTERS + 2 valid sections. Sections up to the limit are kept, and each of
// the two extra ones gives its own error.
TEST(AdapterDescriptionTest, TooManyAdaptersAreRefusedPastTheLimit) {
    std::string text;
    for (size_t i = 0; i < d3d8_adapters::MAX_ADAPTERS + 2; ++i) {
        text += "[Adapter]\nDescription=Card " + std::to_string(i) + "\n";
    }
    const DescriptionParse parse = Parse_Adapter_Description(text);
    EXPECT_EQ(parse.adapters.size(), d3d8_adapters::MAX_ADAPTERS);
    ASSERT_EQ(parse.errors.size(), 2u);
    EXPECT_NE(parse.errors[0].message.find("more than"), std::string::npos);
}

// Each Mode line here adds two modes. MAX_MODES/2 + 1 lines therefore give 2*(floor(MAX_MODES/2) +
// 1) modes, which is always more than MAX_MODES. The whole adapter is dropped with a single error,
// not one per extra line.
TEST(AdapterDescriptionTest, TooManyModesAreAnError) {
    std::string text = "[Adapter]\nDescription=Card\n";
    for (size_t i = 0; i < d3d8_adapters::MAX_MODES / 2 + 1; ++i) {
        text += "Mode=640x480 R5G6B5 60 75\n";
    }
    const DescriptionParse parse = Parse_Adapter_Description(text);
    EXPECT_TRUE(parse.adapters.empty());
    ASSERT_EQ(parse.errors.size(), 1u);
    EXPECT_NE(parse.errors[0].message.find("modes"), std::string::npos);
}

TEST(AdapterDescriptionTest, OversizedTextIsRefusedAsAWhole) {
    const std::string text =
        "[Adapter]\nDescription=A\n" + std::string(d3d8_adapters::MAX_DESCRIPTION_BYTES, ';');
    const DescriptionParse parse = Parse_Adapter_Description(text);
    EXPECT_TRUE(parse.adapters.empty());
    ASSERT_EQ(parse.errors.size(), 1u);
    EXPECT_EQ(parse.errors[0].line, 0);
}

// A description is formatted and parsed again, and the result is compared field by field with the
// input. The input is the full parsed adapter plus the built-in adapter, given ordinal 1 (its
// position) and a failure count of -1. The text table cannot give -1 directly ("-1 NOTAVAILABLE"
// is an error row), so the writer must express it in some other form that reads back to the same
// value.
TEST(AdapterDescriptionTest, WrittenDescriptionsReadBackTheSame) {
    std::vector<D3D8AdapterDescription> adapters = Parse_Adapter_Description(FULL_ADAPTER).adapters;
    ASSERT_EQ(adapters.size(), 1u);
    adapters.push_back(D3D8_Builtin_Adapter());
    adapters.back().caps.AdapterOrdinal = 1;
    adapters.back().failures.create_device_count = -1;
    adapters.back().failures.create_device_result = D3DERR_OUTOFVIDEOMEMORY;
    const std::string text = d3d8_adapters::Format_Adapter_Description(adapters);
    const DescriptionParse parse = Parse_Adapter_Description(text);
    ASSERT_TRUE(parse.errors.empty()) << parse.errors[0].line << ": " << parse.errors[0].message;
    ASSERT_EQ(parse.adapters.size(), adapters.size());
    for (size_t i = 0; i < adapters.size(); ++i) {
        const D3D8AdapterDescription& a = adapters[i];
        const D3D8AdapterDescription& b = parse.adapters[i];
        EXPECT_EQ(std::memcmp(&a.identifier, &b.identifier, sizeof a.identifier), 0) << i;
        EXPECT_EQ(std::memcmp(&a.caps, &b.caps, sizeof a.caps), 0) << i;
        EXPECT_EQ(std::memcmp(&a.desktop, &b.desktop, sizeof a.desktop), 0) << i;
        ASSERT_EQ(a.modes.size(), b.modes.size()) << i;
        for (size_t m = 0; m < a.modes.size(); ++m) {
            EXPECT_EQ(std::memcmp(&a.modes[m], &b.modes[m], sizeof a.modes[m]), 0) << i << m;
        }
        EXPECT_EQ(a.display_formats, b.display_formats);
        EXPECT_EQ(a.back_buffer_formats, b.back_buffer_formats);
        EXPECT_EQ(a.texture_formats, b.texture_formats);
        EXPECT_EQ(a.render_target_formats, b.render_target_formats);
        EXPECT_EQ(a.depth_formats, b.depth_formats);
        EXPECT_EQ(a.depth_texture_formats, b.depth_texture_formats);
        // Only the number of depth-stencil mismatches is compared, not the pairs themselves.
        ASSERT_EQ(a.depth_stencil_mismatches.size(), b.depth_stencil_mismatches.size());
        EXPECT_EQ(a.video_memory, b.video_memory);
        EXPECT_EQ(a.failures.identifier, b.failures.identifier);
        EXPECT_EQ(a.failures.caps, b.failures.caps);
        EXPECT_EQ(a.failures.display_mode, b.failures.display_mode);
        EXPECT_EQ(a.failures.mode_indices, b.failures.mode_indices);
        EXPECT_EQ(a.failures.create_device_count, b.failures.create_device_count);
        EXPECT_EQ(a.failures.create_device_result, b.failures.create_device_result);
        EXPECT_EQ(a.failures.create_device_depth_formats, b.failures.create_device_depth_formats);
    }
}

// The fixture collects every debug message into output_. TearDown restores the previous sink so
// later tests are not affected.
class DescriptionFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ =
            win32::Set_Debug_Output_Sink([this](const std::string& text) { output_ += text; });
    }
    void TearDown() override { win32::Set_Debug_Output_Sink(previous_); }

    vn::test::TempDir dir_;
    std::string output_;
    win32::DebugOutputSink previous_;
};

// Loading succeeds even though one section had an error, because the file was read. Each message
// is formatted as "path(line): entry: message", followed by a count of the adapters left out.
TEST_F(DescriptionFileTest, ErrorsAreReportedWithFileAndLine) {
    const std::string path = dir_.Write(
        "cards.ini", "[Adapter]\nDescription=A\nVendorId=12Q\n[Adapter]\nDescription=B\n");
    d3d8_adapters::DescriptionParse parse;
    ASSERT_TRUE(d3d8_adapters::Load_Adapter_Description_File(path, &parse));
    ASSERT_EQ(parse.adapters.size(), 1u);
    EXPECT_STREQ(parse.adapters[0].identifier.Description, "B");
    EXPECT_NE(output_.find(path + "(3): VendorId: expected a number"), std::string::npos)
        << output_;
    EXPECT_NE(output_.find("1 adapter(s) with errors left out"), std::string::npos) << output_;
}

// Load refuses three cases: a missing file, a file one byte over MAX_DESCRIPTION_BYTES, and a
// directory. After a refusal the adapter list is left empty.
TEST_F(DescriptionFileTest, MissingOrOversizedFilesAreRefused) {
    d3d8_adapters::DescriptionParse parse;
    EXPECT_FALSE(d3d8_adapters::Load_Adapter_Description_File(dir_.File("absent.ini"), &parse));
    EXPECT_NE(output_.find("absent.ini: adapter description refused: no such file"),
              std::string::npos)
        << output_;
    const std::string big =
        dir_.Write("big.ini", std::string(d3d8_adapters::MAX_DESCRIPTION_BYTES + 1, '\n'));
    EXPECT_FALSE(d3d8_adapters::Load_Adapter_Description_File(big, &parse));
    EXPECT_TRUE(parse.adapters.empty());
    EXPECT_FALSE(d3d8_adapters::Load_Adapter_Description_File(dir_.Path(), &parse));
}

// Opening a FIFO for reading blocks until a writer appears. The load runs on another thread so the
// test can time out after 20 seconds instead of hanging.
TEST_F(DescriptionFileTest, AFifoIsRefusedWithoutBlocking) {
    const std::string path = dir_.File("cards.ini");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    auto load = std::async(std::launch::async, [&path] {
        d3d8_adapters::DescriptionParse parse;
        return d3d8_adapters::Load_Adapter_Description_File(path, &parse);
    });
    if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Give the blocked reader a writer so the test can end.
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        load.wait();
        close(writer);
        FAIL() << "reading the FIFO blocked";
    }
    EXPECT_FALSE(load.get());
    EXPECT_NE(output_.find("adapter description refused: not a regular file"), std::string::npos)
        << output_;
}

// The input is pseudo-random bytes from a fixed seed, so every run sees the same bytes. A section
// header and an unfinished Mode= line are inserted every 97 bytes so the noise reaches the entry
// parsers. The only check is that errors appear and nothing crashes.
TEST_F(DescriptionFileTest, BinaryGarbageNeverCrashes) {
    std::string bytes;
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        // This is a linear congruential step. Each byte is taken from bit 16 upward, because the
        // low bits of such a generator are poorly mixed.
        seed = seed * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(seed >> 16));
        if (i % 97 == 0) {
            bytes += "\n[Adapter]\nMode=";
        }
    }
    const DescriptionParse parse = Parse_Adapter_Description(bytes);
    EXPECT_FALSE(parse.errors.empty());
}

} // namespace
