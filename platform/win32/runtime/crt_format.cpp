// The runtime's truncating formatters: 8-bit over the C library in the C locale, 16-bit with the
// Windows wide conventions.

#include "win32/runtime/crt.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace crt {

namespace {

// Stores length characters of text as _vsnprintf does: with a terminator when it fits, exactly
// count characters and -1 when it does not.
template <typename Char>
int Store_Result(Char* buffer, size_t count, const Char* text, size_t length) {
    // Example with count 4: length 3 copies "abc" plus a terminator and returns 3. Length 4 copies
    // four characters with no terminator and returns 4. Length 6 copies four and returns -1. With
    // count 0 nothing is written.
    if (length < count) {
        std::memcpy(buffer, text, length * sizeof(Char));
        buffer[length] = 0;
        return static_cast<int>(length);
    }
    if (count > 0) {
        std::memcpy(buffer, text, count * sizeof(Char));
    }
    return length == count ? static_cast<int>(length) : -1;
}

// One parsed conversion specification: flags, width, precision (-1 when none was given) and the
// length modifier that decides how the argument is read.
struct Conversion {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    enum Size {
        Default,
        Char8,
        Short,
        Long,
        Long_Long,
        Pointer_Sized,
        Long_Double,
        Wide
    } size = Default;
};

// The 8-bit printf conversion for a number: flags, width and precision as given.
std::string Number_Format(const Conversion& conv, const char* length, char conversion) {
    // Rebuilds the printf specification for the C library; left, width 8, precision 2 and 'f' give
    // "%-8.2f". Integers are passed with length "ll", because Format_Wide widens every integer to
    // long long first.
    std::string format = "%";
    if (conv.left) {
        format += '-';
    }
    if (conv.plus) {
        format += '+';
    }
    if (conv.space) {
        format += ' ';
    }
    if (conv.alternate) {
        format += '#';
    }
    if (conv.zero) {
        format += '0';
    }
    if (conv.width > 0) {
        format += std::to_string(conv.width);
    }
    if (conv.precision >= 0) {
        format += '.';
        format += std::to_string(conv.precision);
    }
    format += length;
    format += conversion;
    return format;
}

template <typename Value>
void Append_Number(std::u16string& out, const Conversion& conv, const char* length, char conversion,
                   Value value) {
    // The text is formatted into a stack buffer first. Only when snprintf reports a longer result,
    // such as "%f" of 1e300, is a heap buffer of exactly that size used for a second pass with the
    // same format.
    std::string format = Number_Format(conv, length, conversion);
    char small[128];
    int written = std::snprintf(small, sizeof(small), format.c_str(), value);
    if (written < 0) {
        return;
    }
    std::unique_ptr<char[]> large;
    const char* text = small;
    if (static_cast<size_t>(written) >= sizeof(small)) {
        large.reset(new char[static_cast<size_t>(written) + 1]);
        std::snprintf(large.get(), static_cast<size_t>(written) + 1, format.c_str(), value);
        text = large.get();
    }
    // Number output in the C locale is ASCII, so each byte widens directly to one 16-bit unit.
    for (int i = 0; i < written; ++i) {
        out.push_back(static_cast<unsigned char>(text[i]));
    }
}

void Append_Padded(std::u16string& out, const Conversion& conv, const std::u16string& text) {
    // Pads with spaces only, so the zero flag has no effect on text, characters or pointers. Width
    // 5 with "ab" gives "   ab", or "ab   " with '-'.
    size_t pad = conv.width > 0 && static_cast<size_t>(conv.width) > text.size()
                     ? static_cast<size_t>(conv.width) - text.size()
                     : 0;
    if (!conv.left) {
        out.append(pad, u' ');
    }
    out += text;
    if (conv.left) {
        out.append(pad, u' ');
    }
}

void Append_Wide_Text(std::u16string& out, const Conversion& conv, const char16_t* text) {
    if (text == nullptr) {
        text = u"(null)";
    }
    size_t length = 0;
    // Stops at the terminator or after precision units, so "%.3s" of "abcdef" appends "abc".
    while (text[length] != 0 && (conv.precision < 0 || length < size_t(conv.precision))) {
        ++length;
    }
    Append_Padded(out, conv, std::u16string(text, length));
}

void Append_Narrow_Text(std::u16string& out, const Conversion& conv, const char* text) {
    if (text == nullptr) {
        text = "(null)";
    }
    size_t length = 0;
    // The 8-bit text is measured the same way, then converted through the code page before
    // padding.
    while (text[length] != 0 && (conv.precision < 0 || length < size_t(conv.precision))) {
        ++length;
    }
    Append_Padded(out, conv, Ansi_To_Wide(text, length));
}

void Append_Pointer(std::u16string& out, const Conversion& conv, const void* pointer) {
    static const char digits[] = "0123456789ABCDEF";
    uintptr_t value = reinterpret_cast<uintptr_t>(pointer);
    // Always 2 * sizeof(void*) upper-case digits, filled from the right four bits at a time. With
    // 8-byte pointers, 0x1F prints as 000000000000001F. Precision, zero and sign flags are
    // ignored.
    std::u16string text(sizeof(void*) * 2, u'0');
    for (size_t i = text.size(); i-- > 0; value >>= 4) {
        text[i] = static_cast<char16_t>(digits[value & 0xF]);
    }
    Append_Padded(out, conv, text);
}

bool Is_Digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

void Format_Wide(std::u16string& out, const char16_t* format, va_list args) {
    const char16_t* p = format;
    while (*p != 0) {
        if (*p != u'%') {
            out.push_back(*p++);
            continue;
        }
        // start keeps the '%' so that a specification cut off by the terminator can be copied out
        // unchanged.
        const char16_t* start = p++;
        Conversion conv;
        for (;; ++p) {
            if (*p == u'-') {
                conv.left = true;
            } else if (*p == u'+') {
                conv.plus = true;
            } else if (*p == u' ') {
                conv.space = true;
            } else if (*p == u'#') {
                conv.alternate = true;
            } else if (*p == u'0') {
                conv.zero = true;
            } else {
                break;
            }
        }
        // A '*' width is read from the arguments. A negative one means left alignment with its
        // magnitude, and INT32_MIN, which has no positive counterpart, becomes 0.
        if (*p == u'*') {
            int width = va_arg(args, int);
            if (width < 0) {
                conv.left = true;
                width = width == INT32_MIN ? 0 : -width;
            }
            conv.width = width;
            ++p;
        } else {
            for (; Is_Digit(*p); ++p) {
                // Digits past the cap are still consumed, which keeps the parse in step while
                // stopping the width from overflowing an int.
                if (conv.width < 100000) {
                    conv.width = conv.width * 10 + (*p - u'0');
                }
            }
        }
        if (*p == u'.') {
            ++p;
            conv.precision = 0;
            if (*p == u'*') {
                int precision = va_arg(args, int);
                // A negative '*' precision counts as none given, as in printf.
                conv.precision = precision < 0 ? -1 : precision;
                ++p;
            } else {
                for (; Is_Digit(*p); ++p) {
                    if (conv.precision < 100000) {
                        conv.precision = conv.precision * 10 + (*p - u'0');
                    }
                }
            }
        }
        // Two- and three-character modifiers are tried before their one-character prefixes;
        // otherwise "ll" would be read as "l" followed by a conversion 'l'.
        if (p[0] == u'h' && p[1] == u'h') {
            conv.size = Conversion::Char8;
            p += 2;
        } else if (p[0] == u'l' && p[1] == u'l') {
            conv.size = Conversion::Long_Long;
            p += 2;
        } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
            conv.size = Conversion::Long_Long;
            p += 3;
        } else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') {
            conv.size = Conversion::Long;
            p += 3;
        } else if (*p == u'h') {
            conv.size = Conversion::Short;
            ++p;
        } else if (*p == u'l') {
            conv.size = Conversion::Long;
            ++p;
        } else if (*p == u'w') {
            conv.size = Conversion::Wide;
            ++p;
        } else if (*p == u'j') {
            conv.size = Conversion::Long_Long;
            ++p;
        } else if (*p == u'z' || *p == u't' || *p == u'I') {
            conv.size = Conversion::Pointer_Sized;
            ++p;
        } else if (*p == u'L') {
            conv.size = Conversion::Long_Double;
            ++p;
        }
        char16_t conversion = *p;
        if (conversion == 0) {
            // A lone '%' at the end is printed as written.
            out.append(start, p);
            break;
        }
        ++p;
        switch (conversion) {
        case u'%':
            out.push_back(u'%');
            break;
        case u'd':
        case u'i': {
            long long value;
            // Each size reads the argument as it was promoted when passed, then narrows it. With
            // %hhd, 300 is read as an int and becomes 44.
            switch (conv.size) {
            case Conversion::Char8:
                value = static_cast<signed char>(va_arg(args, int));
                break;
            case Conversion::Short:
                value = static_cast<short>(va_arg(args, int));
                break;
            case Conversion::Long_Long:
                value = va_arg(args, long long);
                break;
            case Conversion::Pointer_Sized:
                value = va_arg(args, ptrdiff_t);
                break;
            default:
                value = va_arg(args, int);
                break;
            }
            Append_Number(out, conv, "ll", 'd', value);
            break;
        }
        case u'u':
        case u'o':
        case u'x':
        case u'X': {
            unsigned long long value;
            switch (conv.size) {
            case Conversion::Char8:
                value = static_cast<unsigned char>(va_arg(args, unsigned int));
                break;
            case Conversion::Short:
                value = static_cast<unsigned short>(va_arg(args, unsigned int));
                break;
            case Conversion::Long_Long:
                value = va_arg(args, unsigned long long);
                break;
            case Conversion::Pointer_Sized:
                value = va_arg(args, size_t);
                break;
            default:
                value = va_arg(args, unsigned int);
                break;
            }
            Append_Number(out, conv, "ll", static_cast<char>(conversion), value);
            break;
        }
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            // Only 'L' reads a long double. Every other modifier, including l and ll, reads a
            // double, since variadic floats are promoted to double.
            if (conv.size == Conversion::Long_Double) {
                Append_Number(out, conv, "L", static_cast<char>(conversion),
                              va_arg(args, long double));
            } else {
                Append_Number(out, conv, "", static_cast<char>(conversion), va_arg(args, double));
            }
            break;
        case u'c':
        case u'C': {
            int value = va_arg(args, int);
            // The meanings of c and C are swapped as on Windows: %c is 8-bit only with h, and %C
            // is 8-bit unless l or w is given. The character is always read as an int.
            bool narrow = conversion == u'c'
                              ? conv.size == Conversion::Short
                              : conv.size != Conversion::Long && conv.size != Conversion::Wide;
            char16_t c =
                narrow ? Ansi_To_Wide_Char(static_cast<char>(value)) : static_cast<char16_t>(value);
            Append_Padded(out, conv, std::u16string(1, c));
            break;
        }
        case u's':
        case u'S': {
            // The same swap applies to text: %s is 16-bit unless h is given, and %S is 8-bit
            // unless l or w is given.
            bool narrow = conversion == u's'
                              ? conv.size == Conversion::Short
                              : conv.size != Conversion::Long && conv.size != Conversion::Wide;
            if (narrow) {
                Append_Narrow_Text(out, conv, va_arg(args, const char*));
            } else {
                Append_Wide_Text(out, conv, va_arg(args, const char16_t*));
            }
            break;
        }
        case u'p':
            Append_Pointer(out, conv, va_arg(args, const void*));
            break;
        // %n still takes its pointer off the argument list so that later arguments stay in step.
        case u'n':
            // Never writes through the argument.
            (void)va_arg(args, void*);
            break;
        default:
            // An unknown conversion prints its character.
            out.push_back(conversion);
            break;
        }
    }
}

} // namespace

// The 8-bit formatter runs in the C locale for this thread while scope lives, so "%f" always
// prints '.'. The arguments are copied for each pass, because a va_list cannot be reused after
// vsnprintf consumes it.
int Vsnprintf(char* buffer, size_t count, const char* format, va_list args) {
    C_Locale_Scope scope;
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (length < 0) {
        return -1;
    }
    // Short results come straight from the stack buffer. Longer ones are formatted again into a
    // buffer sized from the first pass's length.
    if (static_cast<size_t>(length) < sizeof(small)) {
        return Store_Result(buffer, count, small, static_cast<size_t>(length));
    }
    std::unique_ptr<char[]> large(new char[static_cast<size_t>(length) + 1]);
    va_copy(copy, args);
    std::vsnprintf(large.get(), static_cast<size_t>(length) + 1, format, copy);
    va_end(copy);
    return Store_Result(buffer, count, large.get(), static_cast<size_t>(length));
}

int Snprintf(char* buffer, size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = Vsnprintf(buffer, count, format, args);
    va_end(args);
    return result;
}

// Formats the whole text first, then truncates it with Store_Result, so the return value and
// truncation follow the 8-bit rule exactly. The scope keeps numeric conversions in the C locale.
int Vsnwprintf(char16_t* buffer, size_t count, const char16_t* format, va_list args) {
    C_Locale_Scope scope;
    std::u16string text;
    va_list copy;
    va_copy(copy, args);
    // Format_Wide reads from its own copy, leaving the caller's va_list unconsumed.
    Format_Wide(text, format, copy);
    va_end(copy);
    return Store_Result(buffer, count, text.data(), text.size());
}

int Snwprintf(char16_t* buffer, size_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = Vsnwprintf(buffer, count, format, args);
    va_end(args);
    return result;
}

} // namespace crt
