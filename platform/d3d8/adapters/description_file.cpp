/*
 * Parses the text of an adapter description into adapters and line-numbered errors.
 * Parse_Adapter_Description checks the size and runs a Parser, which splits the text into lines.
 * Line drops blanks and comments, Header opens a Section and Entry fills it. Finish_Section runs
 * at each new header and at the end, and either appends the section's adapter to the result or
 * counts it as skipped. Caps overrides are collected during parsing and applied only when the
 * section finishes, after Caps=None and the ordinal. Load_Adapter_Description_File reads the file,
 * writes each error to the debug output and returns false only when the file itself is refused.
 */
#include "d3d8/adapters/description_file.h"

#include "d3d8/adapters/caps_fields.h"
#include "d3d8/adapters/default_caps.h"
#include "d3d8/adapters/description_values.h"
#include "d3d8/adapters/format_names.h"
#include "d3d8/adapters/text_file.h"
#include "win32/debug/debug.h"
#include "win32/debug/escape.h"
#include "win32/runtime/crt.h"

#include <algorithm>
#include <memory>
#include <set>

namespace d3d8_adapters {

namespace {

// One Caps.<field> entry; only the value matching the field's kind is used when it is applied.
struct CapsOverride {
    const CapsField* field;
    DWORD dword_value;
    float float_value;
};

// Everything gathered for one bracketed header until the next header. A section with any error is
// dropped whole.
struct Section {
    int header_line = 0;
    bool is_adapter = false; // false: an unknown or broken section whose entries are ignored
    bool has_error = false;
    // Starts from the device core's tables, so an entry replaces a table and any table left out
    // keeps the core's.
    D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
    // Lowercased names already given, used to find duplicates and to tell Finish_Section which
    // format tables were written.
    std::set<std::string> keys;
    bool zero_caps = false;
    std::vector<CapsOverride> caps;
    bool has_description = false;
    bool has_desktop = false;
    bool has_ordinal = false;
};

std::string Lower(std::string text) {
    for (char& c : text) {
        c = crt::To_Lower(c);
    }
    return text;
}

class Parser {
public:
    explicit Parser(DescriptionParse* result) : result_(result) {}

    // Lines are numbered from 1 for messages, and a final line without a newline is still read.
    // The Finish_Section call at the end closes the last section.
    void Parse(const std::string& text) {
        size_t pos = 0;
        int line_number = 0;
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            pos = 3; // UTF-8 byte-order mark
        }
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos) {
                end = text.size();
            }
            ++line_number;
            Line(line_number, text.substr(pos, end - pos));
            pos = end + 1;
        }
        Finish_Section();
    }

private:
    // Errors before the first header have no section to mark and are only recorded.
    void Error(int line, const std::string& message) {
        // Messages quote bytes of the file: control bytes are kept off the terminal.
        result_->errors.push_back(DescriptionError{line, win32::Escape_Bytes(message)});
        if (section_) {
            section_->has_error = true;
        }
    }

    void Line(int number, std::string line) {
        // Dropping a trailing carriage return lets files with CRLF line ends parse like LF ones.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            return;
        }
        if (line[0] == '[') {
            Header(number, line);
            return;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            Error(number, "expected name=value");
            return;
        }
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        if (!section_) {
            Error(number, "entry \"" + key + "\" outside an [Adapter] section");
            return;
        }
        if (!section_->is_adapter) {
            return; // reported with the section header
        }
        if (key.empty()) {
            Error(number, "entry without a name");
            return;
        }
        Entry(number, key, value);
    }

    // Closes the previous section first, then opens a new one even for a broken or unknown header.
    // Entries under such a header are then swallowed silently instead of landing in the previous
    // adapter.
    void Header(int number, const std::string& line) {
        Finish_Section();
        section_ = std::make_unique<Section>();
        section_->header_line = number;
        // line is never empty here, because Line returns early on empty text. A lone "[" fails
        // this check.
        if (line.back() != ']') {
            Error(number, "section header without a closing ']'");
            return;
        }
        const std::string name = Trim(line.substr(1, line.size() - 2));
        const std::vector<std::string> words = Split_Words(name);
        // Only the first word counts, so [Adapter 2] opens an adapter. [] gives no words and is
        // reported as unknown.
        if (words.empty() || crt::Stricmp(words[0].c_str(), "Adapter") != 0) {
            Error(number, "unknown section [" + name + "] (expected [Adapter])");
            return;
        }
        // The limit counts accepted headers, including adapters later skipped for errors.
        if (sections_ >= MAX_ADAPTERS) {
            Error(number, "more than " + std::to_string(MAX_ADAPTERS) + " adapters");
            return;
        }
        ++sections_;
        section_->is_adapter = true;
    }

    void Entry(int number, const std::string& key, const std::string& value) {
        const std::string lower = Lower(key);
        // Mode may repeat and adds modes each time; every other name may appear once, compared
        // without case. The name is recorded before its value is checked, so a bad value given
        // again is reported as given twice.
        if (lower != "mode" && !section_->keys.insert(lower).second) {
            Error(number, "\"" + key + "\" given twice in this adapter");
            return;
        }
        D3D8AdapterDescription& adapter = section_->adapter;
        D3DADAPTER_IDENTIFIER8& id = adapter.identifier;
        D3D8AdapterFailures& fail = adapter.failures;
        std::string error;
        bool ok = true;
        if (lower == "description") {
            ok = Parse_Identifier_Text(value, id.Description, &error);
            // Only a Description that parses satisfies the requirement Finish_Section checks.
            section_->has_description = ok;
        } else if (lower == "driver") {
            ok = Parse_Identifier_Text(value, id.Driver, &error);
        } else if (lower == "driverversion") {
            ok = Parse_Driver_Version(value, &id.DriverVersion, &error);
        } else if (lower == "vendorid") {
            ok = Parse_Dword(value, &id.VendorId, &error);
        } else if (lower == "deviceid") {
            ok = Parse_Dword(value, &id.DeviceId, &error);
        } else if (lower == "subsysid") {
            ok = Parse_Dword(value, &id.SubSysId, &error);
        } else if (lower == "revision") {
            ok = Parse_Dword(value, &id.Revision, &error);
        } else if (lower == "whqllevel") {
            ok = Parse_Dword(value, &id.WHQLLevel, &error);
        } else if (lower == "deviceidentifier") {
            ok = Parse_Guid(value, &id.DeviceIdentifier, &error);
        } else if (lower == "desktop") {
            std::vector<D3DDISPLAYMODE> modes;
            ok = Parse_Mode(value, &modes, &error);
            // Parse_Mode may append several modes for one value, but the desktop must come out as
            // exactly one.
            if (ok && modes.size() != 1) {
                ok = false;
                error = "the desktop has one refresh rate";
            }
            if (ok) {
                adapter.desktop = modes[0];
                section_->has_desktop = true;
            }
        } else if (lower == "mode") {
            // Modes accumulate across Mode lines. The limit is checked after appending, and the
            // error then drops the whole section.
            ok = Parse_Mode(value, &adapter.modes, &error);
            if (ok && adapter.modes.size() > MAX_MODES) {
                ok = false;
                error = "more than " + std::to_string(MAX_MODES) + " modes";
            }
        } else if (lower == "caps") {
            if (crt::Stricmp(value.c_str(), "Software") == 0) {
                // Software keeps the core caps. None zeroes them in Finish_Section before any
                // Caps.<field> override is applied, so the order of these lines does not matter.
                section_->zero_caps = false;
            } else if (crt::Stricmp(value.c_str(), "None") == 0) {
                section_->zero_caps = true;
            } else {
                ok = false;
                error = "expected Software or None, found \"" + value + "\"";
            }
        } else if (lower.compare(0, 5, "caps.") == 0) {
            // The original key keeps its case for messages, while the lookup ignores case.
            ok = Caps_Entry(key.substr(5), value, &error);
        } else if (lower == "displayformats") {
            ok = Parse_Format_List(value, &adapter.display_formats, &error);
        } else if (lower == "backbufferformats") {
            ok = Parse_Format_List(value, &adapter.back_buffer_formats, &error);
        } else if (lower == "textureformats") {
            ok = Parse_Format_List(value, &adapter.texture_formats, &error);
        } else if (lower == "rendertargetformats") {
            ok = Parse_Format_List(value, &adapter.render_target_formats, &error);
        } else if (lower == "depthformats") {
            ok = Parse_Format_List(value, &adapter.depth_formats, &error);
        } else if (lower == "depthtextureformats") {
            ok = Parse_Format_List(value, &adapter.depth_texture_formats, &error);
        } else if (lower == "depthstencilmismatches") {
            ok = Parse_Mismatch_List(value, &adapter.depth_stencil_mismatches, &error);
        } else if (lower == "videomemory") {
            ok = Parse_Memory_Size(value, &adapter.video_memory, &error);
        } else if (lower == "fail.identifier") {
            ok = Parse_Bool(value, &fail.identifier, &error);
        } else if (lower == "fail.caps") {
            ok = Parse_Bool(value, &fail.caps, &error);
        } else if (lower == "fail.displaymode") {
            ok = Parse_Bool(value, &fail.display_mode, &error);
        } else if (lower == "fail.modes") {
            ok = Mode_Indices(value, &fail.mode_indices, &error);
        } else if (lower == "fail.createdevice") {
            ok = Parse_Create_Failure(value, &fail.create_device_count, &fail.create_device_result,
                                      &error);
        } else if (lower == "fail.createdevicedepth") {
            ok = Parse_Format_List(value, &fail.create_device_depth_formats, &error);
        } else {
            ok = false;
            error = "unknown entry \"" + key + "\"";
        }
        if (!ok) {
            Error(number, key + ": " + error);
        }
    }

    // Only validates and records the override; Finish_Section applies it.
    bool Caps_Entry(const std::string& name, const std::string& value, std::string* error) {
        const CapsField* field = Find_Caps_Field(name);
        if (field == nullptr) {
            *error = "no caps field \"" + name + "\"";
            return false;
        }
        CapsOverride entry{field, 0, 0.0f};
        if (field->float_field != nullptr) {
            if (!Parse_Float_Value(value, &entry.float_value, error)) {
                return false;
            }
        } else if (field->dword_field == nullptr) {
            // DeviceType: a name or its number.
            const char* names[] = {"HAL", "REF", "SW"};
            bool named = false;
            // Names map to 1, 2 and 3 in the order HAL, REF, SW. Anything else must be a number,
            // and a failed number parse is reported with a message listing both options.
            for (DWORD i = 0; i < 3; ++i) {
                if (crt::Stricmp(value.c_str(), names[i]) == 0) {
                    entry.dword_value = i + 1;
                    named = true;
                }
            }
            if (!named && !Parse_Dword(value, &entry.dword_value, error)) {
                *error = "expected HAL, REF, SW or a number, found \"" + value + "\"";
                return false;
            }
        } else if (!Parse_Dword(value, &entry.dword_value, error)) {
            return false;
        }
        // Finish_Section sets the ordinal to the adapter's index before applying overrides, so an
        // explicit Caps.AdapterOrdinal replaces that index.
        if (field->dword_field == &D3DCAPS8::AdapterOrdinal) {
            section_->has_ordinal = true;
        }
        section_->caps.push_back(entry);
        return true;
    }

    // All or nothing: the list is replaced only when every word parses as a number bounded by
    // MAX_MODES. An empty value empties the list.
    static bool Mode_Indices(const std::string& value, std::vector<UINT>* indices,
                             std::string* error) {
        std::vector<UINT> parsed;
        for (const std::string& word : Split_Words(value)) {
            unsigned long long index = 0;
            if (!Parse_Number(word, MAX_MODES, &index, error)) {
                return false;
            }
            parsed.push_back(static_cast<UINT>(index));
        }
        *indices = parsed;
        return true;
    }

    void Finish_Section() {
        // Moving the section out leaves section_ null, so an Error before the next header marks no
        // section.
        std::unique_ptr<Section> section = std::move(section_);
        if (!section || !section->is_adapter) {
            return;
        }
        // A Description that failed to parse has already set has_error, so only a section that
        // never gave one gets this extra message.
        if (!section->has_error && !section->has_description) {
            result_->errors.push_back(
                DescriptionError{section->header_line, "adapter without a Description"});
            section->has_error = true;
        }
        if (section->has_error) {
            ++result_->skipped_adapters;
            return;
        }
        D3D8AdapterDescription& adapter = section->adapter;
        if (section->zero_caps) {
            adapter.caps = D3DCAPS8{};
        }
        // The ordinal counts accepted adapters only: if the second of three sections is skipped,
        // the other two get 0 and 1.
        adapter.caps.AdapterOrdinal = static_cast<UINT>(result_->adapters.size());
        for (const CapsOverride& entry : section->caps) {
            if (entry.field->float_field != nullptr) {
                adapter.caps.*(entry.field->float_field) = entry.float_value;
            } else if (entry.field->dword_field != nullptr) {
                adapter.caps.*(entry.field->dword_field) = entry.dword_value;
            } else {
                adapter.caps.DeviceType = static_cast<D3DDEVTYPE>(entry.dword_value);
            }
        }
        // Without a Desktop entry the first Mode becomes the desktop; with neither, the desktop
        // stays zeroed.
        if (!section->has_desktop && !adapter.modes.empty()) {
            adapter.desktop = adapter.modes.front();
        }
        // Left-out display and back-buffer tables also take the formats the card shows.
        for (const char* key : {"displayformats", "backbufferformats"}) {
            // An explicit DisplayFormats or BackBufferFormats list is kept exactly as written.
            if (section->keys.count(key) != 0) {
                continue;
            }
            std::vector<D3DFORMAT>& formats =
                key[0] == 'd' ? adapter.display_formats : adapter.back_buffer_formats;
            std::vector<D3DDISPLAYMODE> shown = adapter.modes;
            shown.push_back(adapter.desktop);
            for (const D3DDISPLAYMODE& mode : shown) {
                // Adds each format that a mode or the desktop uses, skipping D3DFMT_UNKNOWN and
                // formats already present. For example, a mode in A8R8G8B8 appends A8R8G8B8 to the
                // core's display formats X8R8G8B8 and R5G6B5.
                if (mode.Format != D3DFMT_UNKNOWN && !D3D8_Has_Format(formats, mode.Format)) {
                    formats.push_back(mode.Format);
                }
            }
        }
        result_->adapters.push_back(std::move(adapter));
    }

    DescriptionParse* result_;
    std::unique_ptr<Section> section_;
    size_t sections_ = 0;
};

} // namespace

DescriptionParse Parse_Adapter_Description(const std::string& text) {
    DescriptionParse result;
    if (text.size() > MAX_DESCRIPTION_BYTES) {
        result.errors.push_back(
            DescriptionError{0, "larger than " + std::to_string(MAX_DESCRIPTION_BYTES) + " bytes"});
        return result;
    }
    Parser parser(&result);
    parser.Parse(text);
    return result;
}

// Clears the result first, so a refused file leaves only the refusal error.
bool Load_Adapter_Description_File(const std::string& path, DescriptionParse* result) {
    *result = DescriptionParse();
    std::string text;
    const ReadResult read = Read_Text_File(path, MAX_DESCRIPTION_BYTES, &text);
    std::string refusal;
    switch (read) {
    case ReadResult::Ok:
        break;
    case ReadResult::Missing:
        refusal = "no such file";
        break;
    case ReadResult::Unreadable:
        refusal = "cannot be read";
        break;
    case ReadResult::TooLarge:
        refusal = "larger than " + std::to_string(MAX_DESCRIPTION_BYTES) + " bytes";
        break;
    case ReadResult::NotAFile:
        refusal = "not a regular file";
        break;
    }
    // The path is escaped before it goes into any message.
    const std::string shown_path = win32::Escape_Bytes(path);
    if (!refusal.empty()) {
        result->errors.push_back(DescriptionError{0, refusal});
        OutputDebugStringA(
            (shown_path + ": adapter description refused: " + refusal + "\n").c_str());
        return false;
    }
    *result = Parse_Adapter_Description(text);
    for (const DescriptionError& error : result->errors) {
        OutputDebugStringA(
            (shown_path + "(" + std::to_string(error.line) + "): " + error.message + "\n").c_str());
    }
    if (result->skipped_adapters > 0) {
        OutputDebugStringA((shown_path + ": " + std::to_string(result->skipped_adapters) +
                            " adapter(s) with errors left out\n")
                               .c_str());
    }
    // Parse errors and skipped adapters still count as success, so the caller keeps this list even
    // when it is empty.
    return true;
}

} // namespace d3d8_adapters
