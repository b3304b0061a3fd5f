/*
 * A search cursor over the shared argument table. Find_Next moves CurrentIndex forward to the next
 * argument that matches the search text, either as a prefix or as the whole text, with or without
 * case as Flags say. Get_Value then reads the value of the argument at CurrentIndex. Find_Value,
 * Replace and Remove each reset the cursor, search once, and act on the table around the match.
 * Get_Value relies on a prior successful Find_Next.
 */
#include "foundation/args/argument_list.h"

#include "foundation/args/argument_table.h"
#include "win32/runtime/crt.h"

#include <cstring>

namespace {

// Printable and not a blank, in the C locale.
bool Is_Graphic(char c) {
    // The cast to unsigned makes bytes 128 to 255 compare as large rather than negative, so they
    // count as non-graphic.
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F;
}

// Returns the first graphic character, or the terminating null when there is none. It skips the
// blanks between an option and its value.
const char* Skip_Non_Graphic(const char* text) {
    while (*text != '\0' && !Is_Graphic(*text)) {
        ++text;
    }
    return text;
}

} // namespace

// An index of -1 makes the first Find_Next look at index 0. With case_sensitive true and
// whole_text false, Flags is 1; with the two reversed, it is 2.
ArgumentListClass::ArgumentListClass(bool case_sensitive, bool whole_text)
    : CurrentIndex(-1), SearchText(nullptr), Flags((static_cast<uint32_t>(whole_text) & 1u) << 1 |
                                                   (static_cast<uint32_t>(case_sensitive) & 1u)) {}

// Without the whole-text flag, an argument matches when it begins with SearchText, so "-w" matches
// "-w800". SearchText is non-null here because Find_Next checks it.
bool ArgumentListClass::Matches(const char* argument) const {
    const bool with_case = (Flags & FLAG_CASE_SENSITIVE) != 0;
    if ((Flags & FLAG_WHOLE_TEXT) != 0) {
        return with_case ? std::strcmp(argument, SearchText) == 0
                         : crt::Stricmp(argument, SearchText) == 0;
    }
    const size_t length = std::strlen(SearchText);
    return with_case ? std::strncmp(argument, SearchText, length) == 0
                     : crt::Strnicmp(argument, SearchText, length) == 0;
}

// The pointer given is stored, not copied, so it must stay valid for later calls that pass null.
// The search resumes just after CurrentIndex.
const char* ArgumentListClass::Find_Next(const char* text) {
    if (text != nullptr) {
        SearchText = text;
    }
    if (SearchText == nullptr) {
        return nullptr;
    }
    for (;;) {
        // CurrentIndex is incremented before the bound check, so past the end it keeps growing and
        // each call returns null until a reset to -1.
        ++CurrentIndex;
        if (CurrentIndex >= argument_table::Count()) {
            return nullptr;
        }
        const char* argument = argument_table::At(CurrentIndex);
        if (Matches(argument)) {
            return argument;
        }
    }
}

// Example: matched "-w800" with offset 2 gives "800". Matched "-w" with offset 2 finds nothing
// attached, so it moves to the next argument "800" and sets from_next. CurrentIndex of -1 makes At
// return null.
const char* ArgumentListClass::Get_Value(int offset, bool* from_next) {
    if (from_next != nullptr) {
        *from_next = false;
    }
    const char* matched = argument_table::At(CurrentIndex);
    if (matched == nullptr || offset < 0) {
        return nullptr;
    }
    // An offset longer than the argument would point past its terminator.
    if (std::strlen(matched) < static_cast<size_t>(offset)) {
        return nullptr;
    }
    const char* value = Skip_Non_Graphic(matched + offset);
    if (*value != '\0') {
        return value;
    }
    // The next argument is taken as the value even when it begins with '-'.
    const char* next = argument_table::At(CurrentIndex + 1);
    if (next == nullptr) {
        return nullptr;
    }
    value = Skip_Non_Graphic(next);
    if (*value == '\0') {
        return nullptr;
    }
    if (from_next != nullptr) {
        *from_next = true;
    }
    return value;
}

// The reset to -1 means this always finds the first matching argument.
const char* ArgumentListClass::Find_Value(const char* option) {
    if (option == nullptr || *option == '\0') {
        return nullptr;
    }
    CurrentIndex = -1;
    if (Find_Next(option) == nullptr) {
        return nullptr;
    }
    return Get_Value(static_cast<int>(std::strlen(option)));
}

// An option found but without any value counts as missing, so Add appends a second copy of it.
void ArgumentListClass::Replace(const char* option, const char* value) {
    if (option == nullptr) {
        return;
    }
    bool found = false;
    if (*option != '\0') {
        CurrentIndex = -1;
        found = Find_Next(option) != nullptr &&
                Get_Value(static_cast<int>(std::strlen(option))) != nullptr;
    }
    if (!found) {
        Add(option, value);
        return;
    }
    if (value == nullptr) {
        // Nothing to store in place of the old value.
        return;
    }
    // The argument after the option is overwritten when it does not begin with '-'. Otherwise the
    // new value is inserted just after the option.
    const char* next = argument_table::At(CurrentIndex + 1);
    if (next != nullptr && next[0] != '-') {
        argument_table::Replace(CurrentIndex + 1, value);
    } else {
        argument_table::Insert(CurrentIndex + 1, value);
    }
}

// Example: in ["-w","800","-h"], removing "-w" frees "-w" and "800", leaving ["-h"]. An argument
// beginning with '-' is never freed as a value.
bool ArgumentListClass::Remove(const char* option) {
    if (option == nullptr || *option == '\0') {
        return false;
    }
    CurrentIndex = -1;
    if (Find_Next(option) == nullptr ||
        Get_Value(static_cast<int>(std::strlen(option))) == nullptr) {
        return false;
    }
    const char* next = argument_table::At(CurrentIndex + 1);
    const int freed = (next != nullptr && next[0] != '-') ? 2 : 1;
    argument_table::Remove(CurrentIndex, freed);
    return true;
}

void ArgumentListClass::Add(const char* option, const char* value) {
    if (option == nullptr) {
        return;
    }
    // The option and its value go in together or not at all.
    if (argument_table::Room() < (value != nullptr ? 2 : 1)) {
        return;
    }
    argument_table::Append(option);
    if (value != nullptr) {
        argument_table::Append(value);
    }
}

void ArgumentListClass::Clear() {
    argument_table::Clear();
}

int ArgumentListClass::Get_Count() {
    return argument_table::Count();
}

const char* ArgumentListClass::Get_Argument(int index) {
    return argument_table::At(index);
}
