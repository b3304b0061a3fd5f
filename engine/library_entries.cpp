/*
 * Keeps a process-wide list of libraries, each with the hook-table fields it installs, and checks
 * those fields against a device table and an engine table. An entry counts as installed when the
 * function pointer at its offset is non-null. Missing_Library_Entries checks the live tables and
 * also reports libraries with nothing installed. Partial_Library_Entries checks the tables it is
 * given and reports only libraries with some but not all entries installed.
 */
#include "engine/library_entries.h"

#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

struct LibraryStruct {
    std::string Name;
    std::string Install_Call;
    std::vector<LibraryEntryStruct> Entries;
};

std::vector<LibraryStruct>& Libraries() {
    // Built on first use, so Declare_Library_Entries works from any caller regardless of static
    // initialisation order.
    static std::vector<LibraryStruct> libraries;
    return libraries;
}

// The tables hold function pointers only.
using EntryType = void (*)();
// Each table must split into whole pointer slots, because Installed reads one pointer at an
// entry's offset.
static_assert(sizeof(DeviceResourceHooksStruct) % sizeof(EntryType) == 0);
static_assert(sizeof(EngineHooksStruct) % sizeof(EntryType) == 0);

bool Installed(const LibraryEntryStruct& entry, const DeviceResourceHooksStruct& device,
               const EngineHooksStruct& engine) {
    const void* table = entry.Table == LibraryEntryStruct::DEVICE
                            ? static_cast<const void*>(&device)
                            : static_cast<const void*>(&engine);
    EntryType installed = nullptr;
    // Copies the pointer out at the byte offset instead of casting the table to a pointer array.
    std::memcpy(&installed, static_cast<const char*>(table) + entry.Offset, sizeof installed);
    return installed != nullptr;
}

// How the lines begin, and whether a library without any entry has one.
struct ReportStruct {
    const char* Prefix;
    bool Name_Absent_Libraries;
};

// The line for one library and its entries.
std::string Check_Library(const ReportStruct& report, const LibraryStruct& library,
                          const DeviceResourceHooksStruct& device,
                          const EngineHooksStruct& engine) {
    std::string missing;
    size_t missing_count = 0;
    for (const LibraryEntryStruct& entry : library.Entries) {
        if (!Installed(entry, device, engine)) {
            // The list is comma-separated: entries A and C missing give "A, C".
            missing += missing.empty() ? "" : ", ";
            missing += entry.Name;
            ++missing_count;
        }
    }
    // Fully installed libraries, and any library stating no entries, produce no line.
    if (missing_count == 0) {
        return "";
    }
    if (missing_count == library.Entries.size()) {
        return report.Name_Absent_Libraries
                   ? std::string(report.Prefix) + "no entries from " + library.Name + ": call " +
                         library.Install_Call + "() before OV3D::Init\n"
                   : "";
    }
    return std::string(report.Prefix) + "entries missing from " + library.Name + ": " + missing +
           " (" + library.Install_Call + "() installs them)\n";
}

// One line per stated library whose entries in these tables are missing.
std::string Check_Libraries(const DeviceResourceHooksStruct& device,
                            const EngineHooksStruct& engine, const ReportStruct& report) {
    std::string lines;
    for (const LibraryStruct& library : Libraries()) {
        lines += Check_Library(report, library, device, engine);
    }
    return lines;
}

} // namespace

void Declare_Library_Entries(const char* library, const char* install_call,
                             std::initializer_list<LibraryEntryStruct> entries) {
    LibraryStruct stated{library, install_call, entries};
    for (LibraryStruct& known : Libraries()) {
        // A library stated again replaces its entries in place, keeping its first position in the
        // check order.
        if (known.Name == stated.Name) {
            known = std::move(stated);
            return;
        }
    }
    Libraries().push_back(std::move(stated));
}

std::string Missing_Library_Entries() {
    return Check_Libraries(DX8Wrapper::Get_Resource_Hooks(), OV3D::Get_Hooks(),
                           {"OV3D::Init: ", true});
}

std::string Partial_Library_Entries(const DeviceResourceHooksStruct& device,
                                    const EngineHooksStruct& engine) {
    return Check_Libraries(device, engine, {"OV3D::Set_Hooks: refused, ", false});
}
