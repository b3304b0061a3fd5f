/*
 * Turns adapter descriptions back into description-file text, one [Adapter] section per adapter
 * with blank lines between sections. Format_Adapter_Description loops over the adapters and
 * Write_Adapter emits each key as Key=value in a fixed order. Caps are written as Caps=None
 * followed by every field that Caps_Fields lists, and format tables, mismatches and failure lists
 * are written even when empty, so each value appears explicitly. Only Desktop and
 * Fail.CreateDevice are left out, when their values are unset.
 */
#include "d3d8/adapters/description_writer.h"

#include "d3d8/adapters/caps_fields.h"
#include "d3d8/adapters/format_names.h"
#include "win32/runtime/crt.h"

#include <cstring>

namespace d3d8_adapters {

namespace {

// Zero-pads to at least the given width: Hex(0x10DE, 4) gives "0x10DE", and wider values simply
// print more digits.
std::string Hex(DWORD value, int digits) {
    char text[24];
    crt::Snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Space-separated names; an empty vector gives an empty string.
std::string Formats(const std::vector<D3DFORMAT>& formats) {
    std::string text;
    for (const D3DFORMAT format : formats) {
        text += text.empty() ? "" : " ";
        text += Format_Name(format);
    }
    return text;
}

std::string Mode_Text(const D3DDISPLAYMODE& mode) {
    return std::to_string(mode.Width) + "x" + std::to_string(mode.Height) + " " +
           Format_Name(mode.Format);
}

void Write_Adapter(const D3D8AdapterDescription& adapter, std::string* out) {
    const D3DADAPTER_IDENTIFIER8& id = adapter.identifier;
    auto line = [out](const std::string& key, const std::string& value) {
        *out += key + "=" + value + "\n";
    };
    *out += "[Adapter]\n";
    // strnlen stops at the array size, so a field that fills its array without a terminator is
    // still read within bounds.
    line("Description",
         std::string(id.Description, strnlen(id.Description, sizeof id.Description)));
    line("Driver", std::string(id.Driver, strnlen(id.Driver, sizeof id.Driver)));
    // Unpacks the two 16-bit parts of each half: HighPart 0x0006000E gives "6.14".
    const DWORD high = static_cast<DWORD>(id.DriverVersion.HighPart);
    const DWORD low = id.DriverVersion.LowPart;
    line("DriverVersion", std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
                              std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF));
    line("VendorId", Hex(id.VendorId, 4));
    line("DeviceId", Hex(id.DeviceId, 4));
    line("SubSysId", Hex(id.SubSysId, 8));
    line("Revision", Hex(id.Revision, 2));
    line("WHQLLevel", std::to_string(id.WHQLLevel));
    const GUID& g = id.DeviceIdentifier;
    char guid[64];
    crt::Snprintf(guid, sizeof guid, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1,
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    line("DeviceIdentifier", guid);
    // Left out when the desktop has no size.
    if (adapter.desktop.Width != 0 && adapter.desktop.Height != 0) {
        line("Desktop",
             Mode_Text(adapter.desktop) + " " + std::to_string(adapter.desktop.RefreshRate));
    }
    // Consecutive modes of one size and format share a line (a few rates per line).
    for (size_t i = 0; i < adapter.modes.size();) {
        std::string text = Mode_Text(adapter.modes[i]);
        size_t j = i;
        // A line collects consecutive modes of one size and format, at most 16 rates; the same
        // size appearing again later starts a new line.
        while (j < adapter.modes.size() && j - i < 16 &&
               adapter.modes[j].Width == adapter.modes[i].Width &&
               adapter.modes[j].Height == adapter.modes[i].Height &&
               adapter.modes[j].Format == adapter.modes[i].Format) {
            text += " " + std::to_string(adapter.modes[j].RefreshRate);
            ++j;
        }
        line("Mode", text);
        i = j;
    }
    // Base caps None with every field below written explicitly, so the output does not rest on the
    // Software defaults.
    line("Caps", "None");
    size_t count = 0;
    const CapsField* fields = Caps_Fields(&count);
    for (size_t i = 0; i < count; ++i) {
        const CapsField& field = fields[i];
        std::string value;
        if (field.float_field != nullptr) {
            // Nine significant digits are enough to tell any two floats apart.
            value = crt::Format_Float(adapter.caps.*(field.float_field), "%.9g");
        } else if (field.dword_field != nullptr) {
            value = Hex(adapter.caps.*(field.dword_field), 8);
        } else {
            // Fields with neither pointer are written as DeviceType, by name when it is HAL, REF
            // or SW and in decimal otherwise.
            const DWORD type = static_cast<DWORD>(adapter.caps.DeviceType);
            value = type == D3DDEVTYPE_HAL   ? "HAL"
                    : type == D3DDEVTYPE_REF ? "REF"
                    : type == D3DDEVTYPE_SW  ? "SW"
                                             : std::to_string(type);
        }
        line(std::string("Caps.") + field.name, value);
    }
    line("DisplayFormats", Formats(adapter.display_formats));
    line("BackBufferFormats", Formats(adapter.back_buffer_formats));
    line("TextureFormats", Formats(adapter.texture_formats));
    line("RenderTargetFormats", Formats(adapter.render_target_formats));
    line("DepthFormats", Formats(adapter.depth_formats));
    line("DepthTextureFormats", Formats(adapter.depth_texture_formats));
    std::string pairs;
    for (const D3D8DepthStencilMismatch& pair : adapter.depth_stencil_mismatches) {
        pairs += pairs.empty() ? "" : " ";
        pairs += std::string(Format_Name(pair.render_target_format)) + ":" +
                 Format_Name(pair.depth_stencil_format);
    }
    line("DepthStencilMismatches", pairs);
    // Written in plain bytes without a suffix; 0 keeps its meaning of no limit.
    line("VideoMemory", std::to_string(adapter.video_memory));
    const D3D8AdapterFailures& fail = adapter.failures;
    line("Fail.Identifier", fail.identifier ? "yes" : "no");
    line("Fail.Caps", fail.caps ? "yes" : "no");
    line("Fail.DisplayMode", fail.display_mode ? "yes" : "no");
    std::string indices;
    for (const UINT index : fail.mode_indices) {
        indices += indices.empty() ? "" : " ";
        indices += std::to_string(index);
    }
    line("Fail.Modes", indices);
    // Written only when it would make CreateDevice fail; a negative count is written as always.
    if (fail.create_device_count != 0 && fail.create_device_result != D3D_OK) {
        line("Fail.CreateDevice",
             (fail.create_device_count < 0 ? std::string("always")
                                           : std::to_string(fail.create_device_count)) +
                 " " + Result_Name(fail.create_device_result));
    }
    line("Fail.CreateDeviceDepth", Formats(fail.create_device_depth_formats));
}

} // namespace

std::string Format_Adapter_Description(const std::vector<D3D8AdapterDescription>& adapters) {
    std::string out;
    for (size_t i = 0; i < adapters.size(); ++i) {
        // A blank line between sections, none after the last; no adapters give an empty string.
        out += i == 0 ? "" : "\n";
        Write_Adapter(adapters[i], &out);
    }
    return out;
}

} // namespace d3d8_adapters
