/*
 * Builds DrmCard records by walking sysfs. The class/drm listing names the cards and their
 * connectors. Each card's device directory gives the PCI ids and the driver, and the driver's
 * module directory gives a version. Each connected connector adds sizes from its modes file, with
 * refresh rates matched from its EDID. Every read goes through Read_Text_File with a size cap, and
 * a value that fails to parse is dropped or zeroed rather than stopping the walk.
 */
#include "d3d8/adapters/drm_cards.h"

#include "d3d8/adapters/description_values.h"
#include "d3d8/adapters/edid.h"
#include "d3d8/adapters/text_file.h"
#include "win32/debug/debug.h"

#include <algorithm>
#include <dirent.h>
#include <unistd.h>

namespace d3d8_adapters {

namespace {

// Cap for the one-line sysfs attributes (ids, status, version, uevent).
constexpr size_t ATTRIBUTE_LIMIT = 4096;
// Cap for a connector's modes file, which holds one size per line.
constexpr size_t MODES_LIMIT = 1u << 20;
// Largest width or height accepted from a modes line.
constexpr unsigned MAX_DIMENSION = 16384;
// More sizes than any monitor offers; a longer list is cut (enumeration compares every pair).
constexpr size_t MAX_SIZES_PER_CARD = 1024;

void Note(const std::string& text) {
    OutputDebugStringA(("d3d8 adapters: " + text + "\n").c_str());
}

// Names are sorted as text, not as numbers, so "card10" sorts before "card2"; Read_Drm_Cards
// restores numeric order at its end. A directory that cannot be opened gives an empty list.
std::vector<std::string> List_Directory(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// "cardN" -> N; -1 for anything else (connectors "cardN-...", render nodes, "version").
int Card_Number(const std::string& name) {
    // The length limit allows at most eight digits, so the number fits in an int. "card0" gives 0,
    // while "card1-HDMI-A-1" and "renderD128" give -1.
    if (name.size() < 5 || name.compare(0, 4, "card") != 0 || name.size() > 12) {
        return -1;
    }
    int number = 0;
    for (size_t i = 4; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return -1;
        }
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// A sysfs id such as "0x10de"; false for anything else.
bool Parse_Hex_Attribute(const std::string& text, unsigned limit, unsigned* value) {
    const std::string trimmed = Trim(text);
    size_t pos = 0;
    // The 0x prefix is optional and at most eight digits may follow it. "0x10de" gives 0x10de; a
    // value above limit fails, which for the revision means above 0xFF.
    if (trimmed.size() > 2 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X')) {
        pos = 2;
    }
    if (pos >= trimmed.size() || trimmed.size() - pos > 8) {
        return false;
    }
    unsigned long long result = 0;
    if (!Parse_Hex_Digits(trimmed, pos, trimmed.size() - pos, &result)) {
        return false;
    }
    if (result > limit) {
        return false;
    }
    *value = static_cast<unsigned>(result);
    return true;
}

// Missing means the file does not exist. Bad covers any other read failure and any text that does
// not parse, which lets the caller tell a non-PCI entry from a broken one.
enum class IdRead { Ok, Missing, Bad };

IdRead Read_Id(const std::string& path, unsigned limit, unsigned* value) {
    std::string text;
    const ReadResult read = Read_Text_File(path, ATTRIBUTE_LIMIT, &text);
    if (read == ReadResult::Missing) {
        return IdRead::Missing;
    }
    if (read != ReadResult::Ok || !Parse_Hex_Attribute(text, limit, value)) {
        return IdRead::Bad;
    }
    return IdRead::Ok;
}

// The driver's name: the last component of the device's "driver" link, else the DRIVER line of
// its uevent file.
std::string Read_Driver(const std::string& device_path) {
    char target[4096];
    // readlink adds no terminator, so the string is built from the returned length; one byte of
    // the buffer is kept spare.
    const ssize_t length = readlink((device_path + "/driver").c_str(), target, sizeof target - 1);
    if (length > 0) {
        std::string link(target, static_cast<size_t>(length));
        // Trailing slashes are dropped so that the last component is the driver's name rather than
        // an empty string.
        while (!link.empty() && link.back() == '/') {
            link.pop_back();
        }
        const size_t slash = link.rfind('/');
        return slash == std::string::npos ? link : link.substr(slash + 1);
    }
    std::string uevent;
    if (Read_Text_File(device_path + "/uevent", ATTRIBUTE_LIMIT, &uevent) != ReadResult::Ok) {
        return std::string();
    }
    size_t pos = 0;
    while (pos < uevent.size()) {
        size_t end = uevent.find('\n', pos);
        if (end == std::string::npos) {
            end = uevent.size();
        }
        const std::string line = uevent.substr(pos, end - pos);
        // Only a line starting with "DRIVER=" counts, and its value is trimmed. An unreadable
        // uevent, or one without such a line, gives an empty name.
        if (line.compare(0, 7, "DRIVER=") == 0) {
            return Trim(line.substr(7));
        }
        pos = end + 1;
    }
    return std::string();
}

// The name later becomes a path component under module/. It is limited to 64 letters, digits, '_'
// and '-', so a name containing a slash or a dot fails.
bool Is_Driver_Name(const std::string& name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// "1920x1080" with an optional suffix ("i" for interlaced and the like).
bool Parse_Mode_Line(const std::string& line, unsigned* width, unsigned* height) {
    // Worked: "1920x1080i" gives 1920 and 1080, with the "i" ignored. "0x480" and "20000x1080"
    // fail the range check, and "1920x" fails because it has no height.
    size_t pos = 0;
    unsigned values[2] = {0, 0};
    for (int part = 0; part < 2; ++part) {
        const size_t start = pos;
        unsigned value = 0;
        // Each number takes at most six digits. A seventh digit after the height is rejected by
        // the check after the loop rather than being split off.
        while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && pos - start < 6) {
            value = value * 10 + static_cast<unsigned>(line[pos] - '0');
            ++pos;
        }
        if (pos == start) {
            return false;
        }
        values[part] = value;
        if (part == 0) {
            if (pos >= line.size() || line[pos] != 'x') {
                return false;
            }
            ++pos;
        }
    }
    if (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        return false; // too many digits
    }
    if (values[0] == 0 || values[1] == 0 || values[0] > MAX_DIMENSION ||
        values[1] > MAX_DIMENSION) {
        return false;
    }
    *width = values[0];
    *height = values[1];
    return true;
}

// Adds the rate only if it is not already listed, and sorts after each insertion, so the list
// stays free of repeats and ascending.
void Add_Rate(std::vector<unsigned>* rates, unsigned rate) {
    if (std::find(rates->begin(), rates->end(), rate) == rates->end()) {
        rates->push_back(rate);
        std::sort(rates->begin(), rates->end());
    }
}

// A connector that is not connected, or whose modes file cannot be read, adds nothing. The EDID is
// optional: without it no timing matches, so sizes keep empty rate lists, which Read_Drm_Cards
// fills with 60.
void Read_Connector(const std::string& path, std::vector<DrmMode>* modes) {
    std::string status;
    if (Read_Text_File(path + "/status", ATTRIBUTE_LIMIT, &status) != ReadResult::Ok ||
        Trim(status) != "connected") {
        return;
    }
    std::string text;
    if (Read_Text_File(path + "/modes", MODES_LIMIT, &text) != ReadResult::Ok) {
        return;
    }
    std::string edid_bytes;
    std::vector<EdidTiming> timings;
    if (Read_Text_File(path + "/edid", 32768, &edid_bytes) == ReadResult::Ok) {
        timings = Read_Edid_Timings(reinterpret_cast<const uint8_t*>(edid_bytes.data()),
                                    edid_bytes.size());
    }
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Trimmed, so a CR or blanks around a line do not upset Parse_Mode_Line; blank and
        // unparseable lines are skipped.
        const std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        unsigned width = 0;
        unsigned height = 0;
        if (!Parse_Mode_Line(line, &width, &height)) {
            continue;
        }
        // modes is shared by all connectors of the card, so a size seen on an earlier connector
        // gains rates here instead of being added again.
        auto found = std::find_if(modes->begin(), modes->end(), [&](const DrmMode& mode) {
            return mode.width == width && mode.height == height;
        });
        if (found == modes->end()) {
            // Once the cap is reached, new sizes are dropped, but sizes already listed still gain
            // rates from later lines.
            if (modes->size() >= MAX_SIZES_PER_CARD) {
                continue;
            }
            modes->push_back(DrmMode{width, height, {}});
            found = modes->end() - 1;
        }
        // Every EDID timing with exactly this width and height adds its refresh rate; a size
        // absent from the EDID gains none.
        for (const EdidTiming& timing : timings) {
            if (timing.width == width && timing.height == height) {
                Add_Rate(&found->rates, timing.refresh);
            }
        }
    }
}

} // namespace

std::vector<DrmCard> Read_Drm_Cards(const std::string& sysfs_root) {
    std::vector<DrmCard> cards;
    const std::string drm = sysfs_root + "/class/drm";
    const std::vector<std::string> names = List_Directory(drm);
    for (const std::string& name : names) {
        // Connector entries, render nodes and other names are skipped here; connectors are found
        // again below by prefix.
        const int number = Card_Number(name);
        if (number < 0) {
            continue;
        }
        const std::string device = drm + "/" + name + "/device";
        DrmCard card;
        card.number = number;
        // The vendor file decides whether the entry is a PCI card. If it is absent, the entry is
        // skipped without a note; if it is present but unreadable or unparseable, the entry is
        // skipped with a note.
        const IdRead vendor = Read_Id(device + "/vendor", 0xFFFF, &card.vendor);
        if (vendor == IdRead::Missing) {
            continue; // not a PCI device
        }
        if (vendor == IdRead::Bad ||
            Read_Id(device + "/device", 0xFFFF, &card.device) != IdRead::Ok) {
            Note("ignoring " + name + ": unreadable PCI vendor or device id");
            continue;
        }
        // Optional ids: missing or garbage reads as 0.
        if (Read_Id(device + "/subsystem_vendor", 0xFFFF, &card.subsystem_vendor) != IdRead::Ok) {
            card.subsystem_vendor = 0;
        }
        if (Read_Id(device + "/subsystem_device", 0xFFFF, &card.subsystem_device) != IdRead::Ok) {
            card.subsystem_device = 0;
        }
        if (Read_Id(device + "/revision", 0xFF, &card.revision) != IdRead::Ok) {
            card.revision = 0;
        }
        card.driver = Read_Driver(device);
        // A name that fails Is_Driver_Name is cleared, so the module path below is built only from
        // a plain name.
        if (!Is_Driver_Name(card.driver)) {
            card.driver.clear();
        }
        if (!card.driver.empty()) {
            std::string version;
            // The version text is kept as read; Drm_Card_Description decides later whether it
            // parses.
            if (Read_Text_File(sysfs_root + "/module/" + card.driver + "/version", ATTRIBUTE_LIMIT,
                               &version) == ReadResult::Ok) {
                card.driver_version = Trim(version);
            }
        }
        // The dash in the prefix stops "card1-" from matching connectors of card10, such as
        // "card10-DP-1".
        const std::string prefix = name + "-";
        for (const std::string& connector : names) {
            if (connector.compare(0, prefix.size(), prefix) == 0) {
                Read_Connector(drm + "/" + connector, &card.modes);
            }
        }
        // Sizes that received no EDID rate get 60 Hz, so every mode has at least one rate.
        for (DrmMode& mode : card.modes) {
            if (mode.rates.empty()) {
                mode.rates.push_back(60);
            }
        }
        cards.push_back(std::move(card));
    }
    // Restores numeric order after the textual directory sort, putting card2 before card10.
    // Because the sort is stable, names that give the same number, such as "card01" and "card1",
    // keep their listing order.
    std::stable_sort(cards.begin(), cards.end(),
                     [](const DrmCard& a, const DrmCard& b) { return a.number < b.number; });
    return cards;
}

} // namespace d3d8_adapters
