/*
 * Parses the text of one assembler operand at a time, for the shader assembler.
 * Parse_Shader_Destination and Parse_Shader_Source each trim their text and walk it with a
 * ShaderCursor. They read a register name checked against the shader version, then an optional
 * constant index, write mask or swizzle and source modifiers, and finally require the cursor to
 * reach the end. Each failure goes through Fail, which keeps one message and returns false, so a
 * caller sees only the first problem found in an operand. Parse_Shader_Float turns a def value
 * into its float bits.
 */
#include "d3dx8/shader_assembler/shader_operands.h"

#include "d3d8/shaders/shader_rules.h"

#include "bytes/byte_order.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// Quote_Shader_Text keeps at most this many characters, so a 50-character operand is quoted as its
// first 40 followed by "...".
constexpr size_t QUOTE_LIMIT = 40;
// Digits of a constant index saturate at this value instead of growing without bound; the result
// is then compared with D3DSP_REGNUM_MASK by Parse_Shader_Source.
constexpr DWORD INDEX_LIMIT = 0xFFFF;

bool Is_Word_Char(char c, bool underscores) {
    // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
    return std::isalnum(static_cast<unsigned char>(c)) || (underscores && c == '_');
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Lets a reader store its message and return false in a single statement.
bool Fail(std::string& message, std::string text) {
    message = std::move(text);
    return false;
}

// The component index of a mask or swizzle letter and which letter set it belongs to
// (0: xyzw, 1: rgba), or false.
bool Component_Letter(char letter, DWORD& component, int& set) {
    // Letters are compared in lower case, so "X" and "R" count as x and r; the set index is what
    // later keeps one operand from mixing xyzw with rgba.
    static constexpr const char* SETS[] = {"xyzw", "rgba"};
    for (int s = 0; s < 2; ++s) {
        for (DWORD i = 0; i < 4; ++i) {
            if (Lower(letter) == SETS[s][i]) {
                component = i;
                set = s;
                return true;
            }
        }
    }
    return false;
}

// Up to four letters of one set; false for anything else.
bool Read_Components(std::string_view letters, DWORD (&components)[4], size_t& count) {
    // A bare "." (empty) or more than four letters such as "xyzwx" fails before any letter is
    // looked at.
    if (letters.empty() || letters.size() > 4) {
        return false;
    }
    int first_set = -1;
    for (size_t i = 0; i < letters.size(); ++i) {
        int set = 0;
        // Fails on a letter outside both sets or on a letter from a different set than the first,
        // so "xg" is rejected while "xy" and "rg" pass.
        if (!Component_Letter(letters[i], components[i], set) ||
            (first_set >= 0 && set != first_set)) {
            return false;
        }
        first_set = set;
    }
    count = letters.size();
    return true;
}

bool Parse_Mask(std::string_view letters, DWORD& mask, std::string& message) {
    DWORD components[4] = {};
    size_t count = 0;
    if (!Read_Components(letters, components, count)) {
        return Fail(message, "bad write mask " + Quote_Shader_Text(letters));
    }
    mask = 0;
    for (size_t i = 0; i < count; ++i) {
        // Mask letters must strictly ascend: "xz" gives bits 0 and 2 (mask 5), while "zx" or "xx"
        // fails because the later component is not greater than the one before.
        if (i > 0 && components[i] <= components[i - 1]) {
            return Fail(message, "bad write mask " + Quote_Shader_Text(letters) +
                                     ": components out of order");
        }
        mask |= 1u << components[i];
    }
    return true;
}

// A swizzle of fewer than four letters repeats its last letter.
bool Parse_Swizzle(std::string_view letters, BYTE& swizzle, std::string& message) {
    DWORD components[4] = {};
    size_t count = 0;
    if (!Read_Components(letters, components, count)) {
        return Fail(message, "bad swizzle " + Quote_Shader_Text(letters));
    }
    // Pads to four by repeating the last letter: "xy" becomes x,y,y,y and "w" becomes w,w,w,w.
    // count is at least 1 here because Read_Components rejects empty text.
    for (size_t i = count; i < 4; ++i) {
        components[i] = components[count - 1];
    }
    swizzle = Shader_Swizzle(components[0], components[1], components[2], components[3]);
    return true;
}

bool Read_Register(DWORD version, ShaderCursor& cursor, DWORD& type, DWORD& number,
                   bool& index_missing, std::string& message) {
    // Word characters without underscores, so the read stops at '_', '.' or '[' and leaves
    // suffixes, masks and indexes in the cursor.
    const std::string_view name = cursor.Take_Word(false);
    if (name.empty()) {
        return Fail(message, "missing register before " + Quote_Shader_Text(cursor.Rest()));
    }
    // index_missing reports a register name written without its number; each caller decides
    // whether that is allowed.
    if (Parse_Shader_Register_Name(version, name, type, number, index_missing) !=
        ShaderRegisterMatch::Found) {
        return Fail(message, "bad register " + Quote_Shader_Text(name) + " (not a " +
                                 Shader_Version_Name(version) + " register)");
    }
    if (number > D3DSP_REGNUM_MASK) {
        return Fail(message, Bad_Register_Message(version, type, name));
    }
    return true;
}

// "[a0.x + N]", "[N + a0.x]", "[a0.x]" or "[N]" after a c register.
bool Read_Index(ShaderCursor& cursor, DWORD& number, bool& relative, std::string& message) {
    number = 0;
    relative = false;
    bool any = false;
    do {
        cursor.Skip_Spaces();
        const std::string_view term = cursor.Take_Word(false);
        if (term.empty()) {
            return Fail(message, "bad register index");
        }
        // The "a0" term is matched with 'a' in either case and must be followed by ".x"; a second
        // a0 term fails through the relative flag.
        if (term.size() == 2 && Lower(term[0]) == 'a' && term[1] == '0') {
            if (relative || !cursor.Take('.') || Lower(cursor.Peek()) != 'x') {
                return Fail(message, "a register index takes a0.x once");
            }
            // Consumes the 'x' that Peek has just confirmed.
            cursor.Take(cursor.Peek());
            relative = true;
        } else {
            if (!std::all_of(term.begin(), term.end(),
                             [](char c) { return c >= '0' && c <= '9'; })) {
                return Fail(message, "bad register index " + Quote_Shader_Text(term));
            }
            for (char c : term) {
                // Accumulates decimal digits with saturation: "12" gives 1 then 12, and a very
                // long digit string stops at INDEX_LIMIT.
                number = std::min<DWORD>(number * 10 + DWORD(c - '0'), INDEX_LIMIT);
            }
        }
        any = true;
        cursor.Skip_Spaces();
    } while (cursor.Take('+'));
    // After the last term only ']' may follow, so "[a0.x 5]" or an unclosed "[a0.x" fails here.
    if (!any || !cursor.Take(']')) {
        return Fail(message, "a register index ends with ']'");
    }
    return true;
}

// Whole-word, case-insensitive match against lower-case names; "_db" and "_da" yield the same
// modifiers as "_dz" and "_dw".
bool Source_Suffix(std::string_view word, DWORD& modifier) {
    struct Suffix {
        const char* Name;
        DWORD Modifier;
    };
    static constexpr Suffix SUFFIXES[] = {
        {"bias", D3DSPSM_BIAS}, {"bx2", D3DSPSM_SIGN}, {"x2", D3DSPSM_X2}, {"dz", D3DSPSM_DZ},
        {"db", D3DSPSM_DZ},     {"dw", D3DSPSM_DW},    {"da", D3DSPSM_DW},
    };
    for (const Suffix& suffix : SUFFIXES) {
        const std::string_view name = suffix.Name;
        if (word.size() == name.size() &&
            std::equal(word.begin(), word.end(), name.begin(),
                       [](char a, char b) { return Lower(a) == b; })) {
            modifier = suffix.Modifier;
            return true;
        }
    }
    return false;
}

// "1-" excludes every suffix. "-" combines with no suffix, _bias, _bx2 or _x2 into their negated
// forms, so "-r0_bx2" gives D3DSPSM_SIGNNEG. "-" with _dz or _dw fails.
bool Combine_Source_Modifier(bool negate, bool complement, DWORD suffix, DWORD& modifier,
                             std::string& message) {
    if (complement) {
        if (suffix != D3DSPSM_NONE) {
            return Fail(message, "'1-' takes no other source modifier");
        }
        modifier = D3DSPSM_COMP;
        return true;
    }
    if (!negate) {
        modifier = suffix;
        return true;
    }
    switch (suffix) {
    case D3DSPSM_NONE:
        modifier = D3DSPSM_NEG;
        return true;
    case D3DSPSM_BIAS:
        modifier = D3DSPSM_BIASNEG;
        return true;
    case D3DSPSM_SIGN:
        modifier = D3DSPSM_SIGNNEG;
        return true;
    case D3DSPSM_X2:
        modifier = D3DSPSM_X2NEG;
        return true;
    default:
        return Fail(message, "'-' cannot be combined with _dz or _dw");
    }
}

bool Expect_End(const ShaderCursor& cursor, std::string& message) {
    if (!cursor.At_End()) {
        // The leftover text goes into the message, shortened by Quote_Shader_Text.
        return Fail(message, "unexpected " + Quote_Shader_Text(cursor.Rest()) + " in an operand");
    }
    return true;
}

} // namespace

void ShaderCursor::Skip_Spaces() {
    // Only spaces and tabs are skipped; other whitespace stays in the text.
    while (!At_End() && (Text[Pos] == ' ' || Text[Pos] == '\t')) {
        ++Pos;
    }
}

bool ShaderCursor::Take(char c) {
    if (!At_End() && Text[Pos] == c) {
        ++Pos;
        return true;
    }
    return false;
}

std::string_view ShaderCursor::Take_Word(bool underscores) {
    // Returns an empty view, without moving, when the next character is not a word character.
    const size_t start = Pos;
    while (!At_End() && Is_Word_Char(Text[Pos], underscores)) {
        ++Pos;
    }
    return Text.substr(start, Pos - start);
}

std::string_view Trim_Shader_Text(std::string_view text) {
    const auto space = [](char c) {
        // Newline is not in this set.
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Quote_Shader_Text(std::string_view text) {
    if (text.size() > QUOTE_LIMIT) {
        return "'" + std::string(text.substr(0, QUOTE_LIMIT)) + "...'";
    }
    return "'" + std::string(text) + "'";
}

bool Parse_Shader_Destination(DWORD version, std::string_view text, ShaderDestinationStruct& dst,
                              bool& mask_given, std::string& message) {
    // The write mask defaults to all components, so an operand without ".mask" writes the whole
    // register.
    ShaderCursor cursor(Trim_Shader_Text(text));
    bool index_missing = false;
    if (!Read_Register(version, cursor, dst.Type, dst.Number, index_missing, message)) {
        return false;
    }
    if (index_missing) {
        // Only constant source operands may be written as "c[...]", so a destination always needs
        // its number in its name.
        return Fail(message, "a destination register needs its number");
    }
    dst.WriteMask = SHADER_MASK_ALL;
    mask_given = cursor.Take('.');
    // A '.' followed by no letters gives an empty word, which Parse_Mask rejects.
    if (mask_given && !Parse_Mask(cursor.Take_Word(false), dst.WriteMask, message)) {
        return false;
    }
    return Expect_End(cursor, message);
}

bool Parse_Shader_Source(DWORD version, std::string_view text, ShaderSourceStruct& src,
                         std::string& message) {
    ShaderCursor cursor(Trim_Shader_Text(text));
    const bool negate = cursor.Take('-');
    bool complement = false;
    // Looks ahead with a copy, so "1-r0" and "1 - r0" become a complement while a "1" not followed
    // by '-' leaves the cursor untouched for the register read to report. With a leading "-" no
    // complement is tried.
    if (!negate && cursor.Peek() == '1') {
        ShaderCursor ahead = cursor;
        ahead.Take('1');
        ahead.Skip_Spaces();
        if (ahead.Take('-')) {
            complement = true;
            cursor = ahead;
        }
    }
    cursor.Skip_Spaces();
    bool index_missing = false;
    if (!Read_Register(version, cursor, src.Type, src.Number, index_missing, message)) {
        return false;
    }
    src.Relative = false;
    if (index_missing) {
        // Only constant registers take a bracketed index; any other register without its number
        // fails.
        if (src.Type != D3DSPR_CONST || !cursor.Take('[')) {
            return Fail(message, "register needs its number");
        }
        if (!Read_Index(cursor, src.Number, src.Relative, message)) {
            return false;
        }
        // Checked again after the index, because Read_Index can produce a number up to
        // INDEX_LIMIT.
        if (src.Number > D3DSP_REGNUM_MASK) {
            return Fail(message, Bad_Register_Message(version, src.Type, Trim_Shader_Text(text)));
        }
    }
    DWORD suffix = D3DSPSM_NONE;
    bool has_suffix = false;
    bool has_swizzle = false;
    src.Swizzle = SHADER_SWIZZLE_IDENTITY;
    // A suffix and a swizzle may come in either order, each at most once: "r0_bx2.x" and
    // "r0.x_bx2" both parse, while a second suffix falls to Expect_End and fails.
    while (!cursor.At_End()) {
        if (!has_suffix && cursor.Take('_')) {
            const std::string_view word = cursor.Take_Word(false);
            if (!Source_Suffix(word, suffix)) {
                return Fail(message, "unknown source modifier " + Quote_Shader_Text(word));
            }
            has_suffix = true;
        } else if (!has_swizzle && cursor.Take('.')) {
            if (!Parse_Swizzle(cursor.Take_Word(false), src.Swizzle, message)) {
                return false;
            }
            has_swizzle = true;
        } else {
            return Expect_End(cursor, message);
        }
    }
    // Modifiers are combined only after every piece has been read, since the suffix may follow the
    // swizzle.
    return Combine_Source_Modifier(negate, complement, suffix, src.Modifier, message);
}

bool Parse_Shader_Float(std::string_view text, DWORD& value, std::string& message) {
    text = Trim_Shader_Text(text);
    std::string_view digits = text;
    // std::from_chars accepts neither a leading '+' nor a trailing 'f', so both are dropped before
    // conversion; "+0.5f" parses as 0.5.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    if (!digits.empty() && (digits.back() == 'f' || digits.back() == 'F')) {
        digits.remove_suffix(1);
    }
    float number = 0.0f;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole remaining text must be consumed, and out-of-range values as well as infinity or
    // NaN are rejected.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        !std::isfinite(number)) {
        return Fail(message, "bad number " + Quote_Shader_Text(text));
    }
    value = ByteOrder::Bits_From_Float(number);
    return true;
}
