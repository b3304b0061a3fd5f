/*
 * Reads INI text into sections kept in two places: Sections, a CRC index that finds a section by
 * the CRC of its name, and Section_List, which keeps file order for Save and Clear. Load parses
 * into a fresh object directly and reports repeated entry names. When sections already exist, it
 * instead merges each parsed entry through Put_String, which replaces or removes entries one at a
 * time. Lines are split in place inside a fixed line buffer, so names that must outlive the next
 * read are copied first.
 */
#include "foundation/ini/ini.h"

#include "foundation/streams/crc32.h"
#include "foundation/streams/pull_stream.h"
#include "foundation/streams/push_stream.h"
#include "foundation/streams/text_utils.h"
#include "win32/debug/debug.h"
#include "win32/debug/escape.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char UNKNOWN_FILE_NAME[] = "<unknown>";
constexpr int32_t LINE_SIZE = 4096;
constexpr int32_t READ_AHEAD_SIZE = 4096;

// Shared by every INIClass in the program: Set_Keep_Empty_Values on one object changes how all of
// them parse.
bool Keep_Empty_Values = false;

bool Is_Section_Line(const char* line) {
    return line[0] == '[' && std::strchr(line, ']') != nullptr;
}

// The trimmed text between "[" and the first "]", in place.
char* Section_Name(char* line) {
    *std::strchr(line, ']') = '\0';
    return Trim_Text(line + 1);
}

// Splits an entry line in place; false when the line holds no entry.
bool Parse_Entry_Line(char* line, char** name, char** value) {
    if (line[0] == '\0') {
        return false;
    }
    // The comment is cut before the '=' is sought, so "Speed = 5 ; fast" yields name "Speed" and
    // value "5". A line with no name holds no entry, and neither does one with an empty value
    // while empty values are dropped.
    INIClass::Strip_Comment(line);
    if (line[0] == ';' || line[0] == '=') {
        return false;
    }
    char* equals = std::strchr(line, '=');
    if (equals == nullptr) {
        return false;
    }
    *equals = '\0';
    *name = Trim_Text(line);
    if (**name == '\0') {
        return false;
    }
    *value = Trim_Text(equals + 1);
    if (**value == '\0') {
        if (!Keep_Empty_Values) {
            return false;
        }
        // A kept empty value becomes one shared single space, so Put_String stores it instead of
        // removing the entry.
        static char blank[] = " ";
        *value = blank;
    }
    return true;
}

} // namespace

INIClass::INIClass() {
    Set_File_Name(UNKNOWN_FILE_NAME);
}

INIClass::~INIClass() {
    Clear();
    delete[] File_Name;
}

// A failed copy keeps the old name, and a null name falls back to the unknown name.
void INIClass::Set_File_Name(const char* name) {
    char* copy = Duplicate_Text(name != nullptr ? name : UNKNOWN_FILE_NAME);
    if (copy != nullptr) {
        delete[] File_Name;
        File_Name = copy;
    }
}

int32_t INIClass::Name_CRC(const char* name) {
    return static_cast<int32_t>(Compute_String_CRC32(name, 0));
}

void INIClass::Set_Keep_Empty_Values(bool keep) {
    Keep_Empty_Values = keep;
}

void INIClass::Strip_Comment(char* text) {
    if (text == nullptr) {
        return;
    }
    char* semicolon = std::strchr(text, ';');
    if (semicolon != nullptr) {
        *semicolon = '\0';
        Trim_Text(text);
    }
}

// The text is cut to 512 bytes, sent to the debugger output, and shown in a message box that waits
// for the user.
void INIClass::Report_Duplicate(const char* label, const char* section, const char* entry) const {
    // Names come from outside: control bytes are shown escaped, never sent to the terminal.
    const std::string entry_text = win32::Escape_Bytes(entry != nullptr ? entry : "");
    const std::string section_text = win32::Escape_Bytes(section != nullptr ? section : "");
    const std::string file_text = win32::Escape_Bytes(File_Name);
    char text[512];
    std::snprintf(text, sizeof text, "%s - Duplicate Entry \"%s\" in section \"%s\" (%s)\n",
                  label != nullptr ? label : "", entry_text.c_str(), section_text.c_str(),
                  file_text.c_str());
    OutputDebugStringA(text);
    MessageBoxA(nullptr, text, "Duplicate CRC in INI file.", MB_OK | MB_ICONERROR);
}

// Lines are pulled through a 4096-byte read-ahead buffer. An object that already has sections
// merges the new text into them instead of building anew.
bool INIClass::Load(PullStreamClass& stream) {
    BufferedPullStreamClass lines(READ_AHEAD_SIZE);
    lines.Set_Source(&stream);
    return Sections.Get_Count() > 0 ? Load_Merging(lines) : Load_Fresh(lines);
}

// Lines before the first section line are skipped, and text with no section returns false. Any
// failed allocation or add clears the whole object and returns false.
bool INIClass::Load_Fresh(PullStreamClass& lines) {
    char line[LINE_SIZE];
    bool end = false;
    for (;;) {
        Read_Text_Line(&lines, line, LINE_SIZE, &end);
        if (end) {
            return false;
        }
        if (Is_Section_Line(line)) {
            break;
        }
    }
    bool have_section = true;
    while (have_section) {
        have_section = false;
        // The name is copied because the line buffer is reused for the next read.
        char* name_copy = Duplicate_Text(Section_Name(line));
        auto* section =
            name_copy != nullptr ? new (std::nothrow) INISectionClass(name_copy) : nullptr;
        if (section == nullptr) {
            delete[] name_copy;
            Clear();
            return false;
        }
        while (!end) {
            Read_Text_Line(&lines, line, LINE_SIZE, &end);
            if (Is_Section_Line(line)) {
                have_section = true;
                break;
            }
            char* name = nullptr;
            char* value = nullptr;
            if (!Parse_Entry_Line(line, &name, &value)) {
                continue;
            }
            INIEntryClass* entry = INIEntryClass::Create(name, value);
            if (entry == nullptr || !section->Add_Entry(entry)) {
                delete entry;
                delete section;
                Clear();
                return false;
            }
        }
        // Repeated names are found once per section, by one sort, and reported in file order.
        DoubleLinkListClass repeats;
        section->Move_Repeated_Entries(repeats);
        // Each delete takes the entry off the repeats list, since a node unlinks itself when
        // destroyed, so First moves on to the next repeat.
        while (auto* repeat = static_cast<INIEntryClass*>(repeats.First())) {
            Report_Duplicate("INIClass::Load", section->Get_Name(), repeat->Get_Name());
            delete repeat;
        }
        // A section left without entries is dropped rather than indexed.
        if (section->Entry_Count() == 0) {
            delete section;
        } else if (!Sections.Add(Name_CRC(section->Get_Name()), section)) {
            delete section;
            Clear();
            return false;
        } else {
            Section_List.Add_Tail(section);
        }
    }
    return true;
}

bool INIClass::Load_Merging(PullStreamClass& lines) {
    char line[LINE_SIZE];
    bool end = false;
    for (;;) {
        Read_Text_Line(&lines, line, LINE_SIZE, &end);
        if (end) {
            return false;
        }
        if (Is_Section_Line(line)) {
            break;
        }
    }
    bool have_section = true;
    while (have_section) {
        have_section = false;
        // Copied out of the line buffer, which the next read overwrites.
        const std::string section_name = Section_Name(line);
        while (!end) {
            Read_Text_Line(&lines, line, LINE_SIZE, &end);
            if (Is_Section_Line(line)) {
                have_section = true;
                break;
            }
            char* name = nullptr;
            char* value = nullptr;
            if (Parse_Entry_Line(line, &name, &value) &&
                !Put_String(section_name.c_str(), name, value)) {
                return false;
            }
        }
    }
    return true;
}

// Writes each section as "[name]" followed by "name=value" lines, each ended by CRLF, with a blank
// line after each section. Returns the bytes written plus what Finish returns.
int32_t INIClass::Save(PushStreamClass& stream) const {
    static const char CRLF[] = "\r\n";
    int32_t total = 0;
    const auto write = [&](const char* text) {
        total += stream.Write(text, static_cast<int32_t>(std::strlen(text)));
    };
    for (INISectionClass* section = First_Section(); section != nullptr;
         section = section->Next_Section()) {
        write("[");
        write(section->Get_Name());
        write("]");
        write(CRLF);
        for (INIEntryClass* entry = section->First_Entry(); entry != nullptr;
             entry = entry->Next_Entry()) {
            write(entry->Get_Name());
            write("=");
            write(entry->Get_Value());
            write(CRLF);
        }
        write(CRLF);
    }
    return total + stream.Finish();
}

// Sections are matched by the CRC of the name alone; the name text itself is not compared here.
INISectionClass* INIClass::Find_Section(const char* section) const {
    if (section == nullptr) {
        return nullptr;
    }
    auto* item = Sections.Find(Name_CRC(section));
    return item != nullptr ? item->Pointer : nullptr;
}

int32_t INIClass::Entry_Count(const char* section) const {
    INISectionClass* found = Find_Section(section);
    return found != nullptr ? found->Entry_Count() : 0;
}

INIEntryClass* INIClass::Find_Entry(const char* section, const char* entry) const {
    INISectionClass* found = Find_Section(section);
    return (found != nullptr && entry != nullptr) ? found->Find_Entry(entry) : nullptr;
}

const char* INIClass::Value_Of(const char* section, const char* entry) const {
    INIEntryClass* found = Find_Entry(section, entry);
    return found != nullptr ? found->Get_Value() : nullptr;
}

const char* INIClass::Get_Entry_Name(const char* section, int32_t index) const {
    INISectionClass* found = Find_Section(section);
    if (found == nullptr || index < 0 || index >= found->Entry_Count()) {
        return nullptr;
    }
    INIEntryClass* entry = found->First_Entry();
    for (int32_t i = 0; i < index && entry != nullptr; ++i) {
        entry = entry->Next_Entry();
    }
    return entry != nullptr ? entry->Get_Name() : nullptr;
}

// Counts entries named prefix plus first, prefix plus first+1 and so on, stopping at the first
// missing name or once the number reaches last. With prefix "Unit", first 1, last 4 and entries
// Unit1, Unit2 and Unit4, Unit3 is missing and the count is 2.
int32_t INIClass::Count_Numbered_Entries(const char* section, const char* prefix, uint32_t first,
                                         uint32_t last) const {
    INISectionClass* found = Find_Section(section);
    if (found == nullptr) {
        return 0;
    }
    const std::string base = prefix != nullptr ? prefix : "";
    int32_t count = 0;
    uint32_t number = first;
    for (;;) {
        const std::string name = base + std::to_string(static_cast<int32_t>(number));
        if (found->Find_Entry(name.c_str()) == nullptr) {
            break;
        }
        ++count;
        ++number;
        if (number >= last) {
            break;
        }
    }
    return count;
}

// A missing section is created and indexed. A null or empty value removes the entry. An entry
// found whose name text differs is reported before it is overwritten. When the new entry cannot be
// made, the old one is still removed and false comes back.
bool INIClass::Put_String(const char* section, const char* entry, const char* value) {
    if (section == nullptr || entry == nullptr) {
        return false;
    }
    INISectionClass* found = Find_Section(section);
    if (found == nullptr) {
        char* name = Duplicate_Text(section);
        found = name != nullptr ? new (std::nothrow) INISectionClass(name) : nullptr;
        if (found == nullptr) {
            delete[] name;
            return false;
        }
        if (!Sections.Add(Name_CRC(section), found)) {
            delete found;
            return false;
        }
        Section_List.Add_Tail(found);
    }
    INIEntryClass* old = found->Find_Entry(entry);
    if (old != nullptr && std::strcmp(old->Get_Name(), entry) != 0) {
        Report_Duplicate("INIClass::Put_String", section, entry);
    }
    if (value == nullptr || value[0] == '\0') {
        if (old != nullptr) {
            found->Remove_Entry(old);
        }
        return true;
    }
    INIEntryClass* created = INIEntryClass::Create(entry, value);
    if (created == nullptr) {
        if (old != nullptr) {
            found->Remove_Entry(old);
        }
        return false;
    }
    // A replacement takes the old entry's index place, so the index stays sorted.
    if (old != nullptr ? found->Replace_Entry(old, created) : found->Add_Entry(created)) {
        return true;
    }
    delete created;
    return false;
}

// The index item is removed by both key and pointer, so another section with the same CRC keeps
// its item. Deleting the section unlinks it from Section_List.
void INIClass::Remove_Section(INISectionClass* section) {
    Sections.Remove(Name_CRC(section->Get_Name()), section);
    delete section;
}

// Called with no arguments, deletes every section, empties the index and resets the file name. An
// entry given without a section does nothing. Every call returns true, also when nothing matched.
bool INIClass::Clear(const char* section, const char* entry) {
    if (section == nullptr) {
        if (entry == nullptr) {
            // The loop relies on each deleted section unlinking itself from Section_List.
            while (INISectionClass* first = First_Section()) {
                delete first;
            }
            Sections.Clear();
            Set_File_Name(UNKNOWN_FILE_NAME);
        }
        return true;
    }
    INISectionClass* found = Find_Section(section);
    if (found == nullptr) {
        return true;
    }
    if (entry == nullptr) {
        Remove_Section(found);
    } else if (INIEntryClass* old = found->Find_Entry(entry)) {
        found->Remove_Entry(old);
    }
    return true;
}
