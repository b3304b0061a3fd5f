/*
 * Turns one DrmCard read from sysfs into a D3D8AdapterDescription. It starts from the software
 * device's description, so caps and format tables come from there, and then overwrites the
 * identifier, the mode list and the desktop mode. Parse_Module_Version and Utf8_To_Ansi prepare
 * the driver version and the name for the identifier's fixed fields. The pci.ids lookup supplies
 * the name when the database lists the vendor.
 */
#include "d3d8/adapters/drm_adapters.h"

#include "d3d8/adapters/default_caps.h"
#include "d3d8/adapters/pci_ids.h"
#include "win32/runtime/crt.h"

#include <cstdio>
#include <cstring>

namespace d3d8_adapters {

namespace {

// Zero-fills the whole field first, then copies at most size-1 bytes, so longer text is cut and
// the field always ends in a NUL.
void Copy_Text(char (&out)[MAX_DEVICE_IDENTIFIER_STRING], const std::string& text) {
    std::memset(out, 0, sizeof out);
    std::memcpy(out, text.data(), std::min(text.size(), sizeof out - 1));
}

// Masks to 16 bits and prints four lowercase hex digits, so 0x10DE gives "10de" and larger values
// never widen the text.
std::string Hex4(unsigned value) {
    char text[16];
    crt::Snprintf(text, sizeof text, "%04x", value & 0xFFFF);
    return text;
}

} // namespace

bool Parse_Module_Version(const std::string& text, LARGE_INTEGER* version) {
    unsigned parts[4] = {0, 0, 0, 0};
    int count = 0;
    size_t pos = 0;
    while (true) {
        // Checked where each number must begin: a fifth number, an empty text, a trailing dot such
        // as "1." or any non-digit here ends with false.
        if (count == 4 || pos >= text.size() || text[pos] < '0' || text[pos] > '9') {
            return false;
        }
        unsigned value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + static_cast<unsigned>(text[pos] - '0');
            // Checked after every digit, so a long run of digits fails before the unsigned value
            // can overflow.
            if (value > 0xFFFF) {
                return false;
            }
            ++pos;
        }
        parts[count++] = value;
        if (pos == text.size()) {
            break;
        }
        if (text[pos] != '.') {
            return false;
        }
        ++pos;
    }
    version->HighPart = static_cast<LONG>((parts[0] << 16) | parts[1]);
    version->LowPart = (parts[2] << 16) | parts[3];
    return true;
}

std::string Utf8_To_Ansi(const std::string& text) {
    std::u16string wide;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Starts as U+FFFD; a lead byte that matches no pattern (a continuation byte 0x80..0xBF,
        // or 0xF8 and above) keeps it and advances by one byte.
        char32_t code = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        }
        // A multi-byte sequence must fit in the text and every following byte must have the form
        // 10xxxxxx; otherwise only the lead byte is consumed and the next byte is decoded afresh.
        // Worked: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        if (length > 1) {
            bool ok = i + length <= text.size();
            for (size_t k = 1; ok && k < length; ++k) {
                const unsigned char next = static_cast<unsigned char>(text[i + k]);
                ok = (next & 0xC0) == 0x80;
                code = (code << 6) | (next & 0x3F);
            }
            if (!ok) {
                code = 0xFFFD;
                length = 1;
            }
        }
        i += length;
        // Control characters and DEL become '?', so the description holds only printable text.
        if (code < 0x20 || code == 0x7F) {
            code = '?';
        }
        // Code points beyond 16 bits would need a surrogate pair; each becomes a single '?'
        // instead.
        if (code >= 0x10000) {
            wide.push_back(u'?');
        } else {
            wide.push_back(static_cast<char16_t>(code));
        }
    }
    return crt::Wide_To_Ansi(wide.data(), wide.size(), '?');
}

D3D8AdapterDescription Drm_Card_Description(const DrmCard& card,
                                            const std::vector<std::string>& pci_ids_paths) {
    D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
    D3DADAPTER_IDENTIFIER8& id = adapter.identifier;
    id.VendorId = card.vendor;
    id.DeviceId = card.device;
    // Subsystem device goes in the high word and subsystem vendor in the low word: vendor 0x1043
    // with device 0x8694 gives 0x86941043.
    id.SubSysId = (card.subsystem_device << 16) | card.subsystem_vendor;
    id.Revision = card.revision;
    Copy_Text(id.Driver, card.driver);
    // A version that is absent or does not parse is stored as 0 rather than keeping the value from
    // the software description.
    if (!Parse_Module_Version(card.driver_version, &id.DriverVersion)) {
        id.DriverVersion.QuadPart = 0;
    }
    // A stable identifier made of the ids: the same card gives the same value on every run.
    id.DeviceIdentifier.Data1 = (card.device << 16) | card.vendor;
    id.DeviceIdentifier.Data2 = static_cast<WORD>(card.subsystem_vendor);
    id.DeviceIdentifier.Data3 = static_cast<WORD>(card.subsystem_device);
    const BYTE tail[8] = {static_cast<BYTE>(card.revision), 'D', 'R', 'M', 'c', 'a', 'r', 'd'};
    std::memcpy(id.DeviceIdentifier.Data4, tail, sizeof tail);

    std::string name;
    PciNames names;
    // An empty list selects the default database locations.
    const std::vector<std::string>& paths =
        pci_ids_paths.empty() ? Default_Pci_Ids_Paths() : pci_ids_paths;
    // Find_Pci_Names can succeed with an empty vendor name when the file lacks the vendor, and
    // that case also takes the "DRM card" fallback. When only the device is unlisted, the name is
    // the vendor name plus "device" and the hex id.
    if (Find_Pci_Names(paths, card.vendor, card.device, &names) && !names.vendor.empty()) {
        name = names.vendor + " " +
               (names.device.empty() ? "device " + Hex4(card.device) : names.device);
    } else {
        name = "DRM card " + std::to_string(card.number) + " (" + Hex4(card.vendor) + ":" +
               Hex4(card.device) + (card.driver.empty() ? "" : ", " + card.driver) + ")";
    }
    Copy_Text(id.Description, Utf8_To_Ansi(name));

    // Format is the outer loop, so the list holds every size and rate in X8R8G8B8 first, then the
    // same sequence in R5G6B5.
    for (const D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
        for (const DrmMode& mode : card.modes) {
            for (const unsigned rate : mode.rates) {
                adapter.modes.push_back(D3DDISPLAYMODE{mode.width, mode.height, rate, format});
            }
        }
    }
    // The first mode is the preferred size, and its first rate is the lowest because rates are
    // kept ascending. With no modes, the desktop mode stays as the software description set it.
    if (!card.modes.empty()) {
        const DrmMode& preferred = card.modes.front();
        adapter.desktop = D3DDISPLAYMODE{preferred.width, preferred.height,
                                         preferred.rates.empty() ? 60u : preferred.rates.front(),
                                         D3DFMT_X8R8G8B8};
    }
    return adapter;
}

} // namespace d3d8_adapters
