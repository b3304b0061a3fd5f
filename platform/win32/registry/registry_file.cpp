/*
 * Reads and writes the registry store's .reg text. Parse_Registry_File accepts UTF-16LE after an
 * FF FE mark, or UTF-8 with or without its mark, and fills a root Key with sub keys and values.
 * Format_Registry_File turns a root Key back into text. Parsing goes through a one-shot Parser
 * that first splits the text into lines, checking that each is UTF-8 with no stray carriage
 * return, then walks the lines after the header. Each key line picks the key that the value lines
 * after it fill, and a hex value can pull in the following lines through trailing backslashes.
 * Only keys under HKEY_LOCAL_MACHINE are taken, and removal lines are refused.
 */
#include "win32/registry/registry_file.h"

#include "bytes/byte_order.h"
#include "win32/registry/registry.h"
#include "win32/registry/registry_text.h"
#include "win32/runtime/crt.h"

#include <vector>

namespace win32::registry {

// Must be the first line; on reading, only trailing blanks may follow it.
const char* const FILE_HEADER = "Windows Registry Editor Version 5.00";

namespace {

constexpr std::string_view ROOT_NAME = "HKEY_LOCAL_MACHINE";
// Column bound for hex lines: Append_Value breaks a line before a byte whose digits and comma
// would pass column 76.
constexpr size_t HEX_LINE_WIDTH = 76;

bool Is_Space(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim_Left(std::string_view text) {
    while (!text.empty() && Is_Space(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view Trim_Right(std::string_view text) {
    while (!text.empty() && Is_Space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Folds only 'a'..'z', so other bytes, including non-ASCII UTF-8 bytes, must match exactly. Only
// prefix.size() characters are compared, so a caller wanting a whole-word match must also compare
// lengths.
bool Starts_With_Ascii_Nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        }
        char p = prefix[i];
        if (p >= 'a' && p <= 'z') {
            p = static_cast<char>(p - 32);
        }
        if (c != p) {
            return false;
        }
    }
    return true;
}

// Nothing but blanks or a comment may follow a value.
bool Only_Comment_Left(std::string_view rest) {
    rest = Trim_Left(rest);
    return rest.empty() || rest.front() == ';';
}

class Parser {
public:
    Parser(std::string_view text, Key& root) : text_(text), root_(root) {}

    // A Parser is used once. On failure, error gets the 1-based line and the reason set by the
    // last Fail.
    bool Run(ParseError* error) {
        const bool ok = Split_Lines() && Parse_Lines();
        if (!ok && error != nullptr) {
            error->line = error_line_;
            error->reason = reason_;
        }
        return ok;
    }

private:
    bool Fail(size_t line, std::string reason) {
        error_line_ = line;
        reason_ = std::move(reason);
        return false;
    }

    // Each line is a view into text_, so text_ must outlive the parser. A final '\n' adds no empty
    // line, because the loop stops when start reaches the end. One '\r' before each '\n' is
    // dropped; any other '\r' fails the line.
    bool Split_Lines() {
        size_t start = 0;
        std::u16string ignored;
        while (start < text_.size()) {
            size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) {
                end = text_.size();
            }
            std::string_view line = text_.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            lines_.push_back(line);
            if (!Utf8_To_Utf16(line, ignored)) {
                return Fail(lines_.size(), "not UTF-8 text");
            }
            if (line.find('\r') != std::string_view::npos) {
                return Fail(lines_.size(), "stray carriage return");
            }
            start = end + 1;
        }
        return true;
    }

    bool Parse_Lines() {
        if (lines_.empty() || Trim_Right(lines_[0]) != FILE_HEADER) {
            return Fail(1, "missing header");
        }
        // index_ is a member because Hex_Value advances it over continuation lines, so this loop
        // resumes after the last line a value used. Error lines are index_ + 1 because index_
        // counts from 0.
        for (index_ = 1; index_ < lines_.size(); ++index_) {
            const std::string_view line = Trim_Left(lines_[index_]);
            if (line.empty() || line.front() == ';') {
                continue;
            }
            bool ok = false;
            if (line.front() == '[') {
                ok = Section(line);
            } else if (line.front() == '"' || line.front() == '@') {
                ok = Value_Line(line);
            } else {
                ok = Fail(index_ + 1, "unexpected text");
            }
            if (!ok) {
                return false;
            }
        }
        return true;
    }

    bool Section(std::string_view line) {
        // Uses the last ']', so a key name may itself contain ']'. Only blanks may follow it: a
        // comment after a key line fails.
        const size_t close = line.rfind(']');
        if (close == std::string_view::npos || !Trim_Left(line.substr(close + 1)).empty()) {
            return Fail(index_ + 1, "bad key line");
        }
        const std::string_view inner = line.substr(1, close - 1);
        if (!inner.empty() && inner.front() == '-') {
            return Fail(index_ + 1, "key removal lines are not taken");
        }
        const size_t separator = inner.find('\\');
        const std::string_view root_name = inner.substr(0, separator);
        // The full length must match, so "hkey_local_machine" is taken but "HKEY_LOCAL_MACHINE2"
        // is not. With no backslash, substr takes the whole inner text.
        if (root_name.size() != ROOT_NAME.size() ||
            !Starts_With_Ascii_Nocase(root_name, ROOT_NAME)) {
            return Fail(index_ + 1, "key outside HKEY_LOCAL_MACHINE");
        }
        // Each key line starts again from the root and walks its components through Add_Sub_Key.
        current_ = &root_;
        if (separator == std::string_view::npos) {
            return true;
        }
        std::u16string path;
        KeyPath components;
        // "[HKEY_LOCAL_MACHINE\]" fails here on the empty path.
        if (!Utf8_To_Utf16(inner.substr(separator + 1), path) || path.empty() ||
            !Split_Key_Path(path, components)) {
            return Fail(index_ + 1, "bad key name");
        }
        for (const std::u16string& part : components) {
            current_ = &current_->Add_Sub_Key(part);
        }
        return true;
    }

    // Reads a quoted text starting at line[pos] == '"'; pos ends after the closing quote.
    bool Quoted(std::string_view line, size_t& pos, std::u16string& result) {
        std::string text;
        for (++pos; pos < line.size(); ++pos) {
            const char c = line[pos];
            if (c == '"') {
                ++pos;
                return Utf8_To_Utf16(text, result); // the line is known to be UTF-8
            }
            if (c == '\\') {
                if (pos + 1 >= line.size() || (line[pos + 1] != '\\' && line[pos + 1] != '"')) {
                    return Fail(index_ + 1, "bad escape in text");
                }
                ++pos;
            }
            text.push_back(line[pos]);
        }
        return Fail(index_ + 1, "unterminated text");
    }

    bool Value_Line(std::string_view line) {
        const size_t first_line = index_ + 1;
        size_t pos = 0;
        std::u16string name;
        // '@' names the default value, kept as an empty name.
        if (line.front() == '@') {
            pos = 1;
        } else if (!Quoted(line, pos, name)) {
            return false;
        }
        while (pos < line.size() && Is_Space(line[pos])) {
            ++pos;
        }
        if (pos >= line.size() || line[pos] != '=') {
            return Fail(first_line, "missing '=' after the value name");
        }
        std::string_view rest = Trim_Left(line.substr(pos + 1));
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        // The value is parsed before current_ is checked, so a value line ahead of any key line
        // reports its form error first.
        if (!rest.empty() && rest.front() == '"') {
            size_t text_pos = 0;
            std::u16string text;
            if (!Quoted(rest, text_pos, text)) {
                return false;
            }
            if (!Only_Comment_Left(rest.substr(text_pos))) {
                return Fail(first_line, "text after the value");
            }
            // Stored with one terminating NUL as UTF-16 bytes, so "ab" becomes 6 bytes of REG_SZ
            // data.
            text.push_back(u'\0');
            type = REG_SZ;
            data = Utf16_To_Bytes(text);
        } else if (Starts_With_Ascii_Nocase(rest, "dword:")) {
            // The digits must follow the colon directly: "dword: 1" finds no digit and fails.
            rest.remove_prefix(6);
            DWORD number = 0;
            size_t digits = 0;
            // At most 8 digits are taken, so nothing is shifted out. For example, "dword:0000002a"
            // gives 42, stored as 4 bytes by ByteOrder::Put_U32.
            while (digits < rest.size() && crt::Hex_Digit_Value(rest[digits]) >= 0) {
                number = (number << 4) | static_cast<DWORD>(crt::Hex_Digit_Value(rest[digits]));
                ++digits;
            }
            if (digits == 0 || digits > 8 || !Only_Comment_Left(rest.substr(digits))) {
                return Fail(first_line, "bad dword");
            }
            type = REG_DWORD;
            data.resize(4);
            ByteOrder::Put_U32(data.data(), number);
        } else if (Starts_With_Ascii_Nocase(rest, "hex")) {
            if (!Hex_Value(rest.substr(3), type, data)) {
                return false;
            }
        } else if (Trim_Right(rest) == "-") {
            return Fail(first_line, "value removal lines are not taken");
        } else {
            return Fail(first_line, "unknown value form");
        }
        // current_ stays null until the first key line.
        if (current_ == nullptr) {
            return Fail(first_line, "value outside a key");
        }
        if (!Is_Valid_Value_Name(name)) {
            return Fail(first_line, "bad value name");
        }
        current_->Set_Value(name, type, std::move(data));
        return true;
    }

    // "hex:" or "hex(N):" and the bytes, continued over lines ending in '\'.
    bool Hex_Value(std::string_view rest, DWORD& type, std::vector<BYTE>& data) {
        const size_t first_line = index_ + 1;
        type = REG_BINARY;
        // digits starts at 1 past '(' so the limit of 9 allows 1 to 8 hex digits; "hex(7):" gives
        // type 7 (REG_MULTI_SZ), while plain "hex:" stays REG_BINARY.
        if (!rest.empty() && rest.front() == '(') {
            size_t digits = 1;
            DWORD number = 0;
            while (digits < rest.size() && crt::Hex_Digit_Value(rest[digits]) >= 0) {
                number = (number << 4) | static_cast<DWORD>(crt::Hex_Digit_Value(rest[digits]));
                ++digits;
            }
            if (digits == 1 || digits > 9 || digits >= rest.size() || rest[digits] != ')') {
                return Fail(first_line, "bad value type");
            }
            type = number;
            rest.remove_prefix(digits + 1);
        }
        if (rest.empty() || rest.front() != ':') {
            return Fail(first_line, "missing ':' after hex");
        }
        rest.remove_prefix(1);
        std::string joined;
        // A line whose trimmed end is '\' adds its text without the backslash and pulls in the
        // next line with leading blanks trimmed. Errors in the bytes then report the last line
        // joined.
        while (true) {
            const std::string_view piece = Trim_Right(rest);
            if (piece.empty() || piece.back() != '\\') {
                joined.append(piece);
                break;
            }
            joined.append(piece.substr(0, piece.size() - 1));
            if (++index_ >= lines_.size()) {
                return Fail(first_line, "continuation at the end of the file");
            }
            rest = Trim_Left(lines_[index_]);
        }
        std::string_view bytes = joined;
        while (true) {
            bytes = Trim_Left(bytes);
            if (bytes.empty() || bytes.front() == ';') {
                return true; // a trailing comma is taken
            }
            int value = 0;
            size_t digits = 0;
            // Reading stops after three digits, so a run like "123" is refused as a bad byte
            // rather than split; "a" gives 0x0a.
            while (digits < bytes.size() && digits < 3 &&
                   crt::Hex_Digit_Value(bytes[digits]) >= 0) {
                value = value * 16 + crt::Hex_Digit_Value(bytes[digits]);
                ++digits;
            }
            if (digits == 0 || digits > 2) {
                return Fail(index_ + 1, "bad hex byte");
            }
            data.push_back(static_cast<BYTE>(value));
            bytes = Trim_Left(bytes.substr(digits));
            // The comma is optional only before the end or a comment, so "01,02," is taken but "01
            // 02" is not.
            if (!bytes.empty() && bytes.front() == ',') {
                bytes.remove_prefix(1);
            } else if (!Only_Comment_Left(bytes)) {
                return Fail(index_ + 1, "bad hex list");
            }
        }
    }

    // All of the parser's string views point into this text.
    std::string_view text_;
    Key& root_;
    std::vector<std::string_view> lines_;
    size_t index_ = 0;
    Key* current_ = nullptr;
    size_t error_line_ = 0;
    std::string reason_;
};

// Escapes exactly the two characters Quoted unescapes, so the written text reads back unchanged.
void Append_Quoted(std::u16string_view text, std::string& out) {
    out.push_back('"');
    for (char c : Utf16_To_Utf8(text)) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

// REG_SZ data that reads back exactly from the quoted form: one terminator at the end only.
bool Plain_Text(const std::vector<BYTE>& data, std::u16string& text) {
    // Only data ending in exactly one terminator can use the quoted form, since reading adds one.
    // Odd or short data, an inner NUL, CR or LF, or ill-formed UTF-16 falls back to hex(1),
    // because the line splitter would break at '\n' and refuse '\r'.
    if (data.size() < 2 || data.size() % 2 != 0) {
        return false;
    }
    text = Bytes_To_Utf16(data.data(), data.size());
    if (text.back() != 0) {
        return false;
    }
    text.pop_back();
    for (char16_t unit : text) {
        if (unit == 0 || unit == u'\r' || unit == u'\n') {
            return false;
        }
    }
    return Is_Well_Formed_Utf16(text);
}

// Writes the low digits*4 bits in lowercase, most significant first; (0x2a, 8) gives "0000002a".
void Append_Hex(unsigned value, int digits, std::string& out) {
    static const char HEX_DIGITS[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out.push_back(HEX_DIGITS[(value >> shift) & 0xF]);
    }
}

void Append_Value(const Value& value, std::string& out) {
    const size_t line_start = out.size();
    if (value.name.empty()) {
        out.push_back('@');
    } else {
        Append_Quoted(value.name, out);
    }
    out.push_back('=');
    std::u16string text;
    // REG_DWORD data of any size other than 4 is written as hex(4) instead.
    if (value.type == REG_DWORD && value.data.size() == 4) {
        out += "dword:";
        Append_Hex(ByteOrder::Get_U32(value.data.data()), 8, out);
    } else if (value.type == REG_SZ && Plain_Text(value.data, text)) {
        Append_Quoted(text, out);
    } else {
        if (value.type == REG_BINARY) {
            out += "hex:";
        } else {
            out += "hex(";
            // Uses the fewest digits, capped at 8 so the shift stays under 32 bits. Type 7 gives
            // "hex(7):" and 0x100 gives "hex(100):"; REG_NONE gives "hex(0):".
            int digits = 1;
            while (digits < 8 && (value.type >> (digits * 4)) != 0) {
                ++digits;
            }
            Append_Hex(value.type, digits, out);
            out += "):";
        }
        // column counts from the start of this value's line. After a comma at column 74, 74 + 3 >
        // 76, so the line breaks with a backslash and a two-space indent, and Hex_Value joins
        // these lines again. Empty data writes nothing after the colon and reads back empty.
        size_t column = out.size() - line_start;
        for (size_t i = 0; i < value.data.size(); ++i) {
            if (i != 0) {
                out.push_back(',');
                ++column;
                if (column + 3 > HEX_LINE_WIDTH) {
                    out += "\\\n  ";
                    column = 2;
                }
            }
            Append_Hex(value.data[i], 2, out);
            column += 2;
        }
    }
    out.push_back('\n');
}

// Every key gets a section even with no values, so empty keys survive a write and a read.
void Append_Key(const Key& key, const std::string& path, std::string& out) {
    out += '[';
    out += path;
    out += "]\n";
    for (const Value& value : key.Values()) {
        Append_Value(value, out);
    }
    out.push_back('\n');
}

// Depth first: each key is written before its own sub keys. The path uses Name() rather than the
// map's key.
void Append_Sub_Keys(const Key& key, const std::string& path, std::string& out) {
    for (const auto& [folded, sub_key] : key.Sub_Keys()) {
        const std::string sub_path = path + '\\' + Utf16_To_Utf8(sub_key->Name());
        Append_Key(*sub_key, sub_path, out);
        Append_Sub_Keys(*sub_key, sub_path, out);
    }
}

} // namespace

// A file with a byte-order mark of FF FE is decoded from UTF-16LE; with EF BB BF, the mark is
// skipped; anything else is read as UTF-8. converted stays alive until Run returns, as the
// parser's line views need.
bool Parse_Registry_File(std::string_view bytes, Key& root, ParseError* error) {
    std::string converted;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // UTF-16LE, as the Windows registry editor exports.
        const std::u16string wide =
            Bytes_To_Utf16(reinterpret_cast<const BYTE*>(bytes.data()) + 2, bytes.size() - 2);
        if (bytes.size() % 2 != 0 || !Is_Well_Formed_Utf16(wide)) {
            if (error != nullptr) {
                *error = ParseError{0, "bad UTF-16 text"};
            }
            return false;
        }
        converted = Utf16_To_Utf8(wide);
        bytes = converted;
    } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    return Parser(bytes, root).Run(error);
}

std::string Format_Registry_File(const Key& root) {
    std::string out = FILE_HEADER;
    out += "\n\n";
    const std::string root_path(ROOT_NAME);
    // An empty root writes no "[HKEY_LOCAL_MACHINE]" section; its sub keys are still written with
    // full paths.
    if (!root.Values().empty()) {
        Append_Key(root, root_path, out);
    }
    Append_Sub_Keys(root, root_path, out);
    return out;
}

// For {"Software", "App"} this gives "HKEY_LOCAL_MACHINE\Software\App", the form used in key
// lines.
std::string Key_Name(const KeyPath& path) {
    std::string name(ROOT_NAME);
    for (const std::u16string& part : path) {
        name += '\\' + Utf16_To_Utf8(part);
    }
    return name;
}

} // namespace win32::registry
