/*
 * A fixed array of heap-copied strings plus a count. Every function checks bounds and capacity. A
 * failed allocation returns false and leaves the table as it was.
 */
#include "foundation/args/argument_table.h"

#include "foundation/args/argument_list.h"

#include <cstring>
#include <new>

namespace argument_table {
namespace {

// Slots below ArgumentCount own new[] strings. Remove and Clear null the slots they empty.
char* Arguments[ArgumentListClass::MAX_ARGUMENTS];
int ArgumentCount = 0;

char* Copy_Text(const char* text, size_t length) {
    // nothrow makes a failed allocation return null, which callers report as false instead of an
    // exception.
    char* copy = new (std::nothrow) char[length + 1];
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

} // namespace

int Count() {
    return ArgumentCount;
}

const char* At(int index) {
    if (index < 0 || index >= ArgumentCount) {
        return nullptr;
    }
    return Arguments[index];
}

int Room() {
    return ArgumentListClass::MAX_ARGUMENTS - ArgumentCount;
}

bool Append(const char* text, size_t length) {
    if (ArgumentCount >= ArgumentListClass::MAX_ARGUMENTS) {
        return false;
    }
    char* copy = Copy_Text(text, length);
    if (copy == nullptr) {
        return false;
    }
    Arguments[ArgumentCount++] = copy;
    return true;
}

bool Append(const char* text) {
    return Append(text, std::strlen(text));
}

bool Insert(int index, const char* text) {
    // An index equal to ArgumentCount is allowed, and then the call acts as an append.
    if (ArgumentCount >= ArgumentListClass::MAX_ARGUMENTS || index < 0 || index > ArgumentCount) {
        return false;
    }
    char* copy = Copy_Text(text, std::strlen(text));
    if (copy == nullptr) {
        return false;
    }
    // Shifting from the top down moves each pointer before its slot is overwritten.
    for (int i = ArgumentCount; i > index; --i) {
        Arguments[i] = Arguments[i - 1];
    }
    Arguments[index] = copy;
    ++ArgumentCount;
    return true;
}

bool Replace(int index, const char* text) {
    if (index < 0 || index >= ArgumentCount) {
        return false;
    }
    // The copy is made before the old string is freed, so a failed allocation keeps the old
    // argument.
    char* copy = Copy_Text(text, std::strlen(text));
    if (copy == nullptr) {
        return false;
    }
    delete[] Arguments[index];
    Arguments[index] = copy;
    return true;
}

void Remove(int index, int count) {
    if (index < 0 || count <= 0 || index >= ArgumentCount) {
        return;
    }
    // The count is clamped to what exists: count 5 at index 8 of 10 removes 2.
    if (count > ArgumentCount - index) {
        count = ArgumentCount - index;
    }
    for (int i = index; i < index + count; ++i) {
        delete[] Arguments[i];
    }
    for (int i = index + count; i < ArgumentCount; ++i) {
        Arguments[i - count] = Arguments[i];
    }
    ArgumentCount -= count;
    // The slots emptied at the top are nulled.
    for (int i = ArgumentCount; i < ArgumentCount + count; ++i) {
        Arguments[i] = nullptr;
    }
}

void Clear() {
    for (int i = 0; i < ArgumentCount; ++i) {
        delete[] Arguments[i];
        Arguments[i] = nullptr;
    }
    ArgumentCount = 0;
}

} // namespace argument_table
