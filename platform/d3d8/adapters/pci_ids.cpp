/*
 * Looks up vendor and device names in a pci.ids text database. Find_Pci_Names reads the first
 * readable file from a path list and hands its text to Find_Pci_Names_In_Text. That function scans
 * line by line: vendor lines start in column 0, and device lines under a vendor start with one
 * tab. The scan ends once the vendor's block or the whole vendor list is over.
 */
#include "d3d8/adapters/pci_ids.h"

#include "d3d8/adapters/description_values.h"
#include "d3d8/adapters/text_file.h"

namespace d3d8_adapters {

namespace {

// "hhhh  name" starting at text[pos]; false unless four hex digits and a space follow.
bool Parse_Id_Line(const std::string& line, size_t pos, unsigned* id, std::string* name) {
    // Needs four hex digits and the separating space. The name is whatever follows after further
    // spaces are skipped, and it may be empty.
    if (line.size() < pos + 5) {
        return false;
    }
    unsigned long long value = 0;
    if (!Parse_Hex_Digits(line, pos, 4, &value) || line[pos + 4] != ' ') {
        return false;
    }
    size_t start = pos + 4;
    while (start < line.size() && line[start] == ' ') {
        ++start;
    }
    *id = static_cast<unsigned>(value);
    *name = line.substr(start);
    return true;
}

} // namespace

const std::vector<std::string>& Default_Pci_Ids_Paths() {
    static const std::vector<std::string> paths = {"/usr/share/misc/pci.ids",
                                                   "/usr/share/hwdata/pci.ids"};
    return paths;
}

void Find_Pci_Names_In_Text(const std::string& text, unsigned vendor, unsigned device,
                            PciNames* names) {
    // Cleared first, so a vendor found without its device leaves only the device name empty.
    names->vendor.clear();
    names->device.clear();
    bool in_vendor = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // A trailing CR is dropped, so CRLF files parse the same as LF files.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        unsigned id = 0;
        std::string name;
        if (line[0] != '\t') {
            if (in_vendor) {
                return; // the vendor's block ended without the device
            }
            if (line.size() > 1 && line[0] == 'C' && line[1] == ' ') {
                return; // device classes follow the vendors
            }
            if (Parse_Id_Line(line, 0, &id, &name) && id == vendor) {
                names->vendor = name;
                in_vendor = true;
            }
            continue;
        }
        // Lines starting with two tabs are subsystem entries and are skipped. Only single-tab
        // lines inside the matched vendor's block are compared with the device id.
        if (in_vendor && line.size() > 1 && line[1] != '\t' && Parse_Id_Line(line, 1, &id, &name) &&
            id == device) {
            names->device = name;
            return;
        }
    }
}

bool Find_Pci_Names(const std::vector<std::string>& paths, unsigned vendor, unsigned device,
                    PciNames* names) {
    names->vendor.clear();
    names->device.clear();
    for (const std::string& path : paths) {
        std::string text;
        // The first file that reads wins, even when it does not list the ids; a later path is
        // tried only when reading fails. The 64 MiB cap bounds the read.
        if (Read_Text_File(path, 64u << 20, &text) == ReadResult::Ok) {
            Find_Pci_Names_In_Text(text, vendor, device, names);
            return true;
        }
    }
    return false;
}

} // namespace d3d8_adapters
