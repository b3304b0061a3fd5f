// The machine's DRM cards read from fake sysfs trees, EDID refresh rates and pci.ids names.
#include "d3d8/adapters/drm_adapters.h"
#include "d3d8/adapters/drm_cards.h"
#include "d3d8/adapters/edid.h"
#include "d3d8/adapters/pci_ids.h"
#include "support/temp_dir.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using d3d8_adapters::DrmCard;
using d3d8_adapters::Read_Drm_Cards;

namespace {

// A sysfs tree below a temporary folder, laid out as the kernel lays out class/drm.
class FakeSysfs {
public:
    // The class/drm folder exists from the start, so a tree with no cards is still a valid drm
    // folder.
    FakeSysfs() { fs::create_directories(Root() + "/class/drm"); }

    // Read_Drm_Cards is handed this path as the sysfs root.
    std::string Root() const { return dir_.Path() + "/sys"; }

    void Write(const std::string& relative, const std::string& bytes) {
        const fs::path path = Root() + "/" + relative;
        // Parent folders are made first; dir_.Write then puts the bytes at the same spot, since
        // "sys/" + relative under the temp folder is Root() + "/" + relative.
        fs::create_directories(path.parent_path());
        dir_.Write("sys/" + relative, bytes);
    }

    // A PCI card with its ids as the kernel prints them, and a driver link.
    void Card(int number, const std::string& vendor, const std::string& device,
              const std::string& driver = "i915") {
        // Ids go under class/drm/cardN/device/, each value ending in a newline like the kernel's
        // own files.
        const std::string card = "class/drm/card" + std::to_string(number) + "/device/";
        Write(card + "vendor", vendor + "\n");
        Write(card + "device", device + "\n");
        // Every card made here gets subsystem 0x1043:0x8694 and revision 0xa1; the tests compare
        // against these values.
        Write(card + "subsystem_vendor", "0x1043\n");
        Write(card + "subsystem_device", "0x8694\n");
        Write(card + "revision", "0xa1\n");
        // An empty driver name leaves out the link, so the reader must find the driver some other
        // way or report none.
        if (!driver.empty()) {
            fs::create_directories(Root() + "/bus/pci/drivers/" + driver);
            // The link sits in class/drm/cardN/device, and four ".." steps climb back to the sysfs
            // root, so it resolves to bus/pci/drivers/<driver>.
            fs::create_directory_symlink("../../../../bus/pci/drivers/" + driver,
                                         Root() + "/" + card + "driver");
        }
    }

    void Connector(int card, const std::string& name, const std::string& status,
                   const std::string& modes) {
        // Connector folders are siblings of the card folder, named cardN-<connector>.
        const std::string path = "class/drm/card" + std::to_string(card) + "-" + name + "/";
        Write(path + "status", status + "\n");
        // The modes text is written as given, with no newline added, so tests control the line
        // endings.
        Write(path + "modes", modes);
    }

private:
    vn::test::TempDir dir_;
};

// Captures debug output into text for as long as the object lives, then restores the previous
// sink.
class QuietDebugOutput {
public:
    QuietDebugOutput() {
        // The lambda captures this; the destructor puts the old sink back, so the lambda is not
        // called after the object is gone.
        previous_ = win32::Set_Debug_Output_Sink([this](const std::string& t) { text += t; });
    }
    ~QuietDebugOutput() { win32::Set_Debug_Output_Sink(previous_); }
    std::string text;

private:
    win32::DebugOutputSink previous_;
};

// Keeps only the sizes, in order, so a test can compare mode order without the rates.
std::vector<std::pair<unsigned, unsigned>> Sizes(const DrmCard& card) {
    std::vector<std::pair<unsigned, unsigned>> sizes;
    for (const auto& mode : card.modes) {
        sizes.emplace_back(mode.width, mode.height);
    }
    return sizes;
}

TEST(DrmCardsTest, ReadsIdsDriverAndConnectedModes) {
    FakeSysfs sys;
    sys.Card(0, "0x8086", "0x3e92");
    // The driver version comes from module/<driver>/version, and the driver name here is i915.
    sys.Write("module/i915/version", "1.6.0\n");
    sys.Connector(0, "HDMI-A-1", "connected", "1920x1080\n1280x1024\n1920x1080\n1024x768\n");
    sys.Connector(0, "DP-1", "disconnected", "2560x1440\n");
    sys.Connector(0, "DP-2", "connected", "2560x1440\n1280x1024\n");
    const std::vector<DrmCard> cards = Read_Drm_Cards(sys.Root());
    ASSERT_EQ(cards.size(), 1u);
    const DrmCard& card = cards[0];
    EXPECT_EQ(card.number, 0);
    EXPECT_EQ(card.vendor, 0x8086u);
    EXPECT_EQ(card.device, 0x3E92u);
    EXPECT_EQ(card.subsystem_vendor, 0x1043u);
    EXPECT_EQ(card.subsystem_device, 0x8694u);
    EXPECT_EQ(card.revision, 0xA1u);
    EXPECT_EQ(card.driver, "i915");
    EXPECT_EQ(card.driver_version, "1.6.0");
    // Connectors in name order (DP-2 before HDMI-A-1); the disconnected one adds nothing.
    const std::vector<std::pair<unsigned, unsigned>> expected = {
        {2560, 1440}, {1280, 1024}, {1920, 1080}, {1024, 768}};
    // Trace: DP-2 gives 2560x1440 and 1280x1024; HDMI-A-1 adds 1920x1080 and 1024x768, while its
    // repeated 1920x1080 and its 1280x1024 are dropped as duplicates.
    EXPECT_EQ(Sizes(card), expected);
    for (const auto& mode : card.modes) {
        // With no edid file, every mode gets the single rate 60.
        EXPECT_EQ(mode.rates, std::vector<unsigned>{60});
    }
}

TEST(DrmCardsTest, NoDrmFolderOrNoCardsGiveNothing) {
    vn::test::TempDir empty;
    // An empty root and a root that does not exist both give an empty list and no error.
    EXPECT_TRUE(Read_Drm_Cards(empty.Path()).empty());
    EXPECT_TRUE(Read_Drm_Cards(empty.Path() + "/absent").empty());
    FakeSysfs sys;
    // Entries in class/drm that are not named cardN, such as version or renderD128, are not taken
    // as cards.
    sys.Write("class/drm/version", "drm 1.1.0 20060810\n");
    sys.Write("class/drm/renderD128/dev", "226:128\n");
    EXPECT_TRUE(Read_Drm_Cards(sys.Root()).empty());
}

TEST(DrmCardsTest, CardsComeInNumberOrder) {
    FakeSysfs sys;
    sys.Card(10, "0x1002", "0x73bf", "amdgpu");
    sys.Card(2, "0x10de", "0x2484", "nouveau");
    sys.Card(0, "0x8086", "0x3e92");
    const std::vector<DrmCard> cards = Read_Drm_Cards(sys.Root());
    ASSERT_EQ(cards.size(), 3u);
    // The order is numeric (0, 2, 10), not the 0, 10, 2 that sorting the names as text would give.
    EXPECT_EQ(cards[0].number, 0);
    EXPECT_EQ(cards[1].number, 2);
    EXPECT_EQ(cards[2].number, 10);
    EXPECT_EQ(cards[2].driver, "amdgpu");
    // Connectors of card1 would not belong to card10.
    EXPECT_TRUE(cards[2].modes.empty());
}

TEST(DrmCardsTest, MissingOptionalFilesReadAsZeroOrEmpty) {
    FakeSysfs sys;
    // Only vendor and device are written; the card is still kept and its connector is still read.
    sys.Write("class/drm/card0/device/vendor", "0x1af4\n");
    sys.Write("class/drm/card0/device/device", "0x1050\n");
    sys.Connector(0, "Virtual-1", "connected", "1024x768\n");
    const std::vector<DrmCard> cards = Read_Drm_Cards(sys.Root());
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].subsystem_vendor, 0u);
    EXPECT_EQ(cards[0].subsystem_device, 0u);
    EXPECT_EQ(cards[0].revision, 0u);
    EXPECT_EQ(cards[0].driver, "");
    EXPECT_EQ(cards[0].driver_version, "");
    ASSERT_EQ(cards[0].modes.size(), 1u);
}

TEST(DrmCardsTest, DriverFromUeventWhenThereIsNoLink) {
    FakeSysfs sys;
    sys.Write("class/drm/card0/device/vendor", "0x1234\n");
    sys.Write("class/drm/card0/device/device", "0x1111\n");
    // With no driver link, the DRIVER= line of uevent gives the name; the PCI_ID line before it is
    // skipped.
    sys.Write("class/drm/card0/device/uevent", "PCI_ID=1234:1111\nDRIVER=bochs-drm\n");
    const std::vector<DrmCard> cards = Read_Drm_Cards(sys.Root());
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].driver, "bochs-drm");
    // A driver name that could reach outside the module folder is dropped.
    sys.Write("class/drm/card0/device/uevent", "DRIVER=../../etc\n");
    // The tree is read again from scratch, so the rewritten uevent takes effect.
    EXPECT_EQ(Read_Drm_Cards(sys.Root())[0].driver, "");
}

TEST(DrmCardsTest, CardsWithoutPciIdsAreLeftOutAndGarbageIsReported) {
    QuietDebugOutput output;
    FakeSysfs sys;
    // Card0 has no vendor file, so it is not a PCI card and is skipped without a message; cards 1
    // to 3 have bad or missing ids and are skipped with a message naming them.
    sys.Write("class/drm/card0/device/modalias", "platform:vkms\n"); // no vendor: not PCI
    sys.Write("class/drm/card1/device/vendor", "banana\n");
    sys.Write("class/drm/card1/device/device", "0x1234\n");
    sys.Write("class/drm/card2/device/vendor", "0x10de\n");   // device id missing
    sys.Write("class/drm/card3/device/vendor", "0x123456\n"); // too wide for a PCI id
    sys.Write("class/drm/card3/device/device", "0x1234\n");
    sys.Card(4, "0x10de", "0x2484", "");
    // A revision that does not parse reads as 0, and card4 is still kept.
    sys.Write("class/drm/card4/device/revision", "\x01\x02garbage");
    const std::vector<DrmCard> cards = Read_Drm_Cards(sys.Root());
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].number, 4);
    EXPECT_EQ(cards[0].revision, 0u);
    // On failure the captured text is printed, to show what was reported.
    EXPECT_NE(output.text.find("card1"), std::string::npos) << output.text;
    EXPECT_NE(output.text.find("card2"), std::string::npos);
    EXPECT_NE(output.text.find("card3"), std::string::npos);
    EXPECT_EQ(output.text.find("card0"), std::string::npos);
}

TEST(DrmCardsTest, GarbageModeLinesAndStatusesAreSkipped) {
    FakeSysfs sys;
    sys.Card(0, "0x8086", "0x3e92");
    // The expected result shows what is kept: 1920x1080i as 1920x1080, 800x600 despite its \r, and
    // 640x480 from the line with trailing junk. Banana, a missing side, a zero side, 99999 and
    // 1234567 are dropped, as is the blank line.
    sys.Connector(0, "DP-1", "connected",
                  "1920x1080i\nbanana\nx480\n640x\n0x480\n99999x480\n1234567x1\n800x600\r\n"
                  "\n640x480 junk\n");
    // Only DP-1, with status exactly "connected", counts: "unknown", the capitalised "Connected"
    // and a missing status file each add nothing.
    sys.Connector(0, "DP-2", "unknown", "1600x1200\n");
    sys.Connector(0, "DP-3", "Connected", "1600x1200\n");  // the kernel writes lower case
    sys.Write("class/drm/card0-DP-4/modes", "1280x720\n"); // no status file
    const std::vector<DrmCard> cards = Read_Drm_Cards(sys.Root());
    ASSERT_EQ(cards.size(), 1u);
    const std::vector<std::pair<unsigned, unsigned>> expected = {
        {1920, 1080}, {800, 600}, {640, 480}};
    EXPECT_EQ(Sizes(cards[0]), expected);
}

// An EDID base block with the given established-timing bytes, standard timings and one
// detailed timing; the checksum is filled in.
std::string Edid(uint8_t established0, uint8_t established1,
                 const std::vector<std::pair<uint8_t, uint8_t>>& standard, unsigned clock_10khz,
                 unsigned width, unsigned h_blank, unsigned height, unsigned v_blank) {
    // The block is 128 bytes with everything zero except the fields set below.
    std::vector<uint8_t> block(128, 0);
    // The fixed eight-byte EDID header that a reader checks first.
    const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(header, header + 8, block.begin());
    // Bytes 18 and 19 hold the EDID version and revision, here 1.4.
    block[18] = 1;
    block[19] = 4;
    // Bytes 35 and 36 are the established-timing bitmaps; each set bit is one fixed mode.
    block[35] = established0;
    block[36] = established1;
    // The eight standard-timing slots take bytes 38 to 53; 0x01 0x01 marks a slot as unused before
    // the given timings overwrite the first ones.
    for (int i = 0; i < 8; ++i) {
        block[38 + 2 * i] = 0x01;
        block[39 + 2 * i] = 0x01;
    }
    for (size_t i = 0; i < standard.size(); ++i) {
        block[38 + 2 * i] = standard[i].first;
        block[39 + 2 * i] = standard[i].second;
    }
    // The first detailed timing descriptor starts at byte 54, with the pixel clock stored low byte
    // first in 10 kHz units.
    uint8_t* d = &block[54];
    d[0] = static_cast<uint8_t>(clock_10khz);
    d[1] = static_cast<uint8_t>(clock_10khz >> 8);
    d[2] = static_cast<uint8_t>(width);
    d[3] = static_cast<uint8_t>(h_blank);
    // The low 8 bits of active and blanking go in their own bytes and the high nibbles share one
    // byte; for 1920 (0x780) and 280 (0x118) that gives d[2]=0x80, d[3]=0x18 and d[4]=0x71.
    d[4] = static_cast<uint8_t>(((width >> 8) << 4) | (h_blank >> 8));
    d[5] = static_cast<uint8_t>(height);
    d[6] = static_cast<uint8_t>(v_blank);
    d[7] = static_cast<uint8_t>(((height >> 8) << 4) | (v_blank >> 8));
    // The checksum byte makes all 128 bytes add up to 0 modulo 256.
    uint8_t sum = 0;
    for (int i = 0; i < 127; ++i) {
        sum = static_cast<uint8_t>(sum + block[i]);
    }
    block[127] = static_cast<uint8_t>(0x100 - sum);
    return std::string(block.begin(), block.end());
}

TEST(DrmCardsTest, EndlessModeListsAreCut) {
    FakeSysfs sysfs;
    sysfs.Card(0, "0x8086", "0x3e92");
    std::string modes;
    // 3000 distinct sizes are listed, so the result shows the list being cut at 1024 entries in
    // file order (widths 1 to 1024), not the full list.
    for (unsigned width = 1; width <= 3000; ++width) {
        modes += std::to_string(width) + "x480\n";
    }
    modes += "640x480\n";
    sysfs.Connector(0, "HDMI-A-1", "connected", modes);
    const std::vector<DrmCard> cards = Read_Drm_Cards(sysfs.Root());
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].modes.size(), 1024u);
    EXPECT_EQ(cards[0].modes.front().width, 1u);
    EXPECT_EQ(cards[0].modes.back().width, 1024u);
}

TEST(EdidTest, ReadsEstablishedStandardAndDetailedTimings) {
    // 640x480@60 and @75 (byte 35 bits 5, 2), 1024x768@60 (byte 36 bit 3); standard 1280x1024@75
    // (5:4) and 1920x1080@60 (16:9); detailed 1920x1080 148.5 MHz, 2200 x 1125 -> 60 Hz.
    const std::string edid =
        Edid(0x24, 0x08, {{0x81, 0x8F}, {0xD1, 0xC0}}, 14850, 1920, 280, 1080, 45);
    // Standard timing 0x81 0x8F gives width (0x81+31)*8 = 1280; the top bits 10 of the second byte
    // mean 5:4, so the height is 1024, and its low six bits 15 + 60 give 75 Hz. The detailed
    // timing gives 148 500 000 / (2200 * 1125) = 60 Hz.
    const auto timings = d3d8_adapters::Read_Edid_Timings(
        reinterpret_cast<const uint8_t*>(edid.data()), edid.size());
    std::vector<std::tuple<unsigned, unsigned, unsigned>> got;
    for (const auto& t : timings) {
        got.emplace_back(t.width, t.height, t.refresh);
    }
    const std::vector<std::tuple<unsigned, unsigned, unsigned>> expected = {
        {640, 480, 60},   {640, 480, 75},   {1024, 768, 60},
        {1280, 1024, 75}, {1920, 1080, 60}, {1920, 1080, 60}};
    // Established timings come first, then standard, then detailed; the 1920x1080@60 that is both
    // standard and detailed appears twice.
    EXPECT_EQ(got, expected);
}

TEST(EdidTest, DamagedBlocksGiveNoTimings) {
    std::string edid = Edid(0x24, 0, {}, 14850, 1920, 280, 1080, 45);
    const auto read = [](const std::string& bytes) {
        return d3d8_adapters::Read_Edid_Timings(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                bytes.size());
    };
    // The intact block gives timings, so each empty result below comes from the one damage made to
    // it.
    EXPECT_FALSE(read(edid).empty());
    EXPECT_TRUE(read(edid.substr(0, 127)).empty());
    std::string bad_sum = edid;
    bad_sum[100] ^= 1;
    EXPECT_TRUE(read(bad_sum).empty());
    std::string bad_header = edid;
    bad_header[0] = 1;
    // Byte 0 went up by 1 and the checksum goes down by 1, so the sum still checks out and only
    // the header test can reject the block.
    bad_header[127] = static_cast<char>(bad_header[127] - 1);
    EXPECT_TRUE(read(bad_header).empty());
    // A null pointer with a nonzero length gives no timings.
    EXPECT_TRUE(d3d8_adapters::Read_Edid_Timings(nullptr, 128).empty());
}

TEST(DrmCardsTest, RefreshRatesComeFromTheMonitorsEdid) {
    FakeSysfs sys;
    sys.Card(0, "0x8086", "0x3e92");
    sys.Connector(0, "HDMI-A-1", "connected", "1920x1080\n1280x1024\n640x480\n800x600\n");
    // 1920x1080 at 60 from the detailed timing; 1280x1024 at 75 and 60 (standard timings);
    // 640x480 at 60 and 75 (established); nothing for 800x600.
    sys.Write("class/drm/card0-HDMI-A-1/edid",
              Edid(0x24, 0x00, {{0x81, 0x8F}, {0x81, 0x80}}, 14850, 1920, 280, 1080, 45));
    const std::vector<DrmCard> cards = Read_Drm_Cards(sys.Root());
    ASSERT_EQ(cards.size(), 1u);
    ASSERT_EQ(cards[0].modes.size(), 4u);
    // Trace: the second standard timing 0x81 0x80 is 1280x1024 at 0+60 = 60 Hz, joining the 75
    // from the first; each mode's rates come out in ascending order, and 800x600, which the EDID
    // lacks, falls back to 60.
    EXPECT_EQ(cards[0].modes[0].rates, std::vector<unsigned>{60});
    EXPECT_EQ(cards[0].modes[1].rates, (std::vector<unsigned>{60, 75}));
    EXPECT_EQ(cards[0].modes[2].rates, (std::vector<unsigned>{60, 75}));
    EXPECT_EQ(cards[0].modes[3].rates, std::vector<unsigned>{60});
}

// Vendor lines start with no indent, device lines with one tab, subsystem lines with two; "C "
// starts a class section. Vendor abcd has a UTF-8 name.
const char PCI_IDS[] = "# pci.ids excerpt\n"
                       "#\tcomment with a tab\n"
                       "10de  NVIDIA Corporation\n"
                       "\t0250  NV25 [GeForce4 Ti 4600]\n"
                       "\t\t1043 8694  Some board\n"
                       "\t2484  GA104 [GeForce RTX 3070]\n"
                       "8086  Intel Corporation\n"
                       "\t3e92  CoffeeLake-S GT2 [UHD Graphics 630]\n"
                       "abcd  M\xc3\xa9tal Graphics\n"
                       "C 03  Display controller\n"
                       "\t00  VGA compatible controller\n";

TEST(PciIdsTest, FindsVendorAndDeviceNames) {
    d3d8_adapters::PciNames names;
    // Each call fills both names and sets a name to empty when it is not found; a vendor can be
    // found while its device is not.
    d3d8_adapters::Find_Pci_Names_In_Text(PCI_IDS, 0x10DE, 0x2484, &names);
    EXPECT_EQ(names.vendor, "NVIDIA Corporation");
    EXPECT_EQ(names.device, "GA104 [GeForce RTX 3070]");
    d3d8_adapters::Find_Pci_Names_In_Text(PCI_IDS, 0x8086, 0x1234, &names);
    EXPECT_EQ(names.vendor, "Intel Corporation");
    EXPECT_EQ(names.device, "");
    // A subsystem line never passes for a device.
    d3d8_adapters::Find_Pci_Names_In_Text(PCI_IDS, 0x10DE, 0x1043, &names);
    EXPECT_EQ(names.device, "");
    d3d8_adapters::Find_Pci_Names_In_Text(PCI_IDS, 0x1234, 0x0250, &names);
    EXPECT_EQ(names.vendor, "");
    EXPECT_EQ(names.device, "");
    // Class lines are not vendors.
    d3d8_adapters::Find_Pci_Names_In_Text(PCI_IDS, 0x0003, 0x0000, &names);
    EXPECT_EQ(names.vendor, "");
    // A device line with non-hex digits, or one cut short, does not match.
    d3d8_adapters::Find_Pci_Names_In_Text("10de\n\tzzzz\n\t02", 0x10DE, 0x0250, &names);
    EXPECT_EQ(names.device, "");
}

TEST(PciIdsTest, TriesTheFilesInOrder) {
    vn::test::TempDir dir;
    const std::string file = dir.Write("pci.ids", PCI_IDS);
    d3d8_adapters::PciNames names;
    // Returns false when none of the listed files can be read; with a list, the files are tried in
    // turn and the name is found in the second.
    EXPECT_FALSE(d3d8_adapters::Find_Pci_Names({dir.File("none.ids")}, 0x10DE, 0x0250, &names));
    EXPECT_TRUE(
        d3d8_adapters::Find_Pci_Names({dir.File("none.ids"), file}, 0x10DE, 0x0250, &names));
    EXPECT_EQ(names.device, "NV25 [GeForce4 Ti 4600]");
}

TEST(DrmAdapterTest, DescriptionFromACardWithNamesFromTheDatabase) {
    vn::test::TempDir dir;
    const std::string ids = dir.Write("pci.ids", PCI_IDS);
    DrmCard card;
    card.number = 1;
    card.vendor = 0x10DE;
    card.device = 0x0250;
    card.subsystem_vendor = 0x1043;
    card.subsystem_device = 0x8694;
    card.revision = 0xA3;
    card.driver = "nouveau";
    card.driver_version = "1.3.1";
    card.modes = {{1280, 1024, {60, 75}}, {800, 600, {60}}};
    // The description comes from the card's fields plus names from the listed pci.ids files.
    const D3D8AdapterDescription a = d3d8_adapters::Drm_Card_Description(card, {ids});
    // The vendor and device names are joined with a space.
    EXPECT_STREQ(a.identifier.Description, "NVIDIA Corporation NV25 [GeForce4 Ti 4600]");
    EXPECT_STREQ(a.identifier.Driver, "nouveau");
    EXPECT_EQ(a.identifier.VendorId, 0x10DEu);
    EXPECT_EQ(a.identifier.DeviceId, 0x0250u);
    // SubSysId packs the subsystem device into the high 16 bits and the vendor into the low:
    // 0x8694 << 16 | 0x1043.
    EXPECT_EQ(a.identifier.SubSysId, 0x86941043u);
    EXPECT_EQ(a.identifier.Revision, 0xA3u);
    // Module version "1.3.1" becomes 1,3 in HighPart and 1,0 in LowPart.
    EXPECT_EQ(static_cast<DWORD>(a.identifier.DriverVersion.HighPart), 0x00010003u);
    EXPECT_EQ(a.identifier.DriverVersion.LowPart, 0x00010000u);
    // Each size in X8R8G8B8 and R5G6B5 at each rate; the preferred size is the desktop.
    ASSERT_EQ(a.modes.size(), 6u);
    EXPECT_EQ(a.modes[0].Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(a.modes[1].RefreshRate, 75u);
    EXPECT_EQ(a.modes[3].Format, D3DFMT_R5G6B5);
    EXPECT_EQ(a.modes[5].Width, 800u);
    // The desktop is the card's first listed size, in X8R8G8B8.
    EXPECT_EQ(a.desktop.Width, 1280u);
    EXPECT_EQ(a.desktop.Height, 1024u);
    EXPECT_EQ(a.desktop.Format, D3DFMT_X8R8G8B8);
    // The device core's caps, whatever the card.
    EXPECT_EQ(a.caps.MaxTextureWidth, 2048u);
    const D3D8AdapterDescription again = d3d8_adapters::Drm_Card_Description(card, {ids});
    // Two descriptions of the same card get the same DeviceIdentifier.
    EXPECT_TRUE(a.identifier.DeviceIdentifier == again.identifier.DeviceIdentifier);
}

TEST(DrmAdapterTest, NamesWithoutTheDatabaseOrUnknownDevices) {
    vn::test::TempDir dir;
    const std::string ids = dir.Write("pci.ids", PCI_IDS);
    DrmCard card;
    card.number = 3;
    card.vendor = 0x8086;
    card.device = 0x4680;
    card.driver = "i915";
    // With no readable database, the fallback name is "DRM card N (vendor:device, driver)", with
    // the ids in lower-case hex.
    EXPECT_STREQ(
        d3d8_adapters::Drm_Card_Description(card, {dir.File("none")}).identifier.Description,
        "DRM card 3 (8086:4680, i915)");
    // A known vendor with an unknown device gives "<vendor> device <device id>".
    EXPECT_STREQ(d3d8_adapters::Drm_Card_Description(card, {ids}).identifier.Description,
                 "Intel Corporation device 4680");
    card.vendor = 0xABCD; // UTF-8 name becomes Windows-1252
    EXPECT_STREQ(d3d8_adapters::Drm_Card_Description(card, {ids}).identifier.Description,
                 "M\xe9tal Graphics device 4680");
    card.vendor = 0x5555;
    card.driver.clear();
    const D3D8AdapterDescription a = d3d8_adapters::Drm_Card_Description(card, {ids});
    // With no driver name, the ", driver" part is left out of the fallback.
    EXPECT_STREQ(a.identifier.Description, "DRM card 3 (5555:4680)");
    // A card with no modes gives an empty mode list and a desktop format of D3DFMT_UNKNOWN.
    EXPECT_TRUE(a.modes.empty());
    EXPECT_EQ(a.desktop.Format, D3DFMT_UNKNOWN);
}

TEST(DrmAdapterTest, ModuleVersions) {
    struct Case {
        const char* text;
        bool ok;
        DWORD high;
        DWORD low;
    };
    // Up to four dot-separated decimal parts of at most 16 bits each: parts 1 and 2 go into
    // HighPart, 3 and 4 into LowPart, and missing parts are 0. So 535 becomes 0x0217 << 16, while
    // 70000 is too large and five parts, a suffix, empty text or an empty part are refused.
    const Case cases[] = {
        {"1.2.3.4", true, 0x00010002, 0x00030004},
        {"535", true, 0x02170000, 0},
        {"2.0", true, 0x00020000, 0},
        {"1.2.3.4.5", false, 0, 0},
        {"1.2-rc1", false, 0, 0},
        {"", false, 0, 0},
        {"1..2", false, 0, 0},
        {"70000.1", false, 0, 0},
        {"1.2.", false, 0, 0},
    };
    for (const Case& c : cases) {
        LARGE_INTEGER version{};
        EXPECT_EQ(d3d8_adapters::Parse_Module_Version(c.text, &version), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(static_cast<DWORD>(version.HighPart), c.high) << c.text;
            EXPECT_EQ(version.LowPart, c.low) << c.text;
        }
    }
}

} // namespace
