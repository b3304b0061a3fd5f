/*
 * Implements the 16-bit string on buffers whose text starts 8 bytes after a header of two 32-bit
 * words, capacity and cached length, both counted in characters. A buffer is a heap block, one of
 * four static pool buffers lent to temporary strings, or the shared empty text, which this code
 * never writes or frees. Release_Text is the one path back for all three and tells them apart by
 * address. A cached length of 0 means not yet counted, so every writer that changes the text must
 * set or zero it. The pool tables and count change only under Pool_Lock.
 */
#include "foundation/strings/unicode_string.h"

#include "foundation/strings/spin_lock.h"
#include "win32/runtime/crt.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <new>

namespace {

// Two int32 header words fill four char16_t slots, so a heap block is capacity plus 4 characters.
constexpr int HEADER_CHARACTERS = 4; // 8 bytes

char16_t Empty_Text[1] = {0};

// Text sits 8 bytes after the start, as in a heap block, so Read_Word and Write_Word reach
// Capacity and Length at text-8 and text-4 for pool buffers too.
struct PoolBufferStruct {
    int32_t Capacity;
    int32_t Length;
    char16_t Text[UnicodeStringClass::POOL_BUFFER_CAPACITY];
};

PoolBufferStruct Pool[UnicodeStringClass::POOL_BUFFER_COUNT];
// Entry i holds buffer i while it is free (free table) or lent (in-use table), else null.
char16_t* Free_Table[UnicodeStringClass::POOL_BUFFER_COUNT] = {Pool[0].Text, Pool[1].Text,
                                                               Pool[2].Text, Pool[3].Text};
char16_t* In_Use_Table[UnicodeStringClass::POOL_BUFFER_COUNT] = {};
// Number of lent buffers; Allocate reads it without the lock as a quick full check, and it changes
// only under Pool_Lock.
std::atomic<int> In_Use_Count{0};
SpinLockClass Pool_Lock;

// Index 0 is the capacity word, 1 the cached length; memcpy reads the bytes without relying on the
// alignment of the header address.
int32_t Read_Word(const char16_t* text, int index) {
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const char*>(text) - 8 + index * 4, sizeof(value));
    return value;
}

void Write_Word(char16_t* text, int index, int32_t value) {
    std::memcpy(reinterpret_cast<char*>(text) - 8 + index * 4, &value, sizeof(value));
}

// Returns the text pointer, not the block start, with header capacity n and length 0 and the text
// itself unset. Example: capacity 10 allocates 14 characters, 28 bytes. Gives null on failure
// instead of throwing.
char16_t* New_Heap_Text(int capacity) {
    if (capacity < 1) {
        // Every buffer holds at least its terminator.
        capacity = 1;
    }
    char16_t* block =
        new (std::nothrow) char16_t[static_cast<size_t>(capacity) + HEADER_CHARACTERS];
    if (block == nullptr) {
        return nullptr;
    }
    char16_t* text = block + HEADER_CHARACTERS;
    Write_Word(text, 0, capacity);
    Write_Word(text, 1, 0);
    return text;
}

// Matches only a pointer equal to a pool buffer's start.
int Pool_Index_Of(const char16_t* text) {
    for (int i = 0; i < UnicodeStringClass::POOL_BUFFER_COUNT; ++i) {
        if (text == Pool[i].Text) {
            return i;
        }
    }
    return -1;
}

// A pool buffer gets a terminator so the slot holds empty text before it goes back to the free
// table; a heap block is deleted from its real start, 4 characters before the text.
void Release_Text(char16_t* text) {
    if (text == Empty_Text) {
        return;
    }
    int index = Pool_Index_Of(text);
    if (index >= 0) {
        Pool_Lock.Lock();
        text[0] = 0;
        Free_Table[index] = text;
        In_Use_Table[index] = nullptr;
        In_Use_Count.fetch_sub(1, std::memory_order_relaxed);
        Pool_Lock.Unlock();
        return;
    }
    delete[] (text - HEADER_CHARACTERS);
}

size_t Length_Of(const char16_t* text) {
    return crt::Wcslen(text);
}

} // namespace

char16_t* UnicodeStringClass::Shared_Empty_Text() {
    return Empty_Text;
}

void UnicodeStringClass::Init_Pool_Lock() {
    Pool_Lock.Reset();
}

int UnicodeStringClass::Get_Pool_In_Use_Count() {
    return In_Use_Count.load(std::memory_order_relaxed);
}

int UnicodeStringClass::Get_Pool_Buffer() const {
    return Pool_Index_Of(Text);
}

// Without temporary, a reserve of 1 or less keeps the shared empty text; so does a failed heap
// allocation.
UnicodeStringClass::UnicodeStringClass(int reserve, bool temporary) : Text(Empty_Text) {
    Allocate(reserve, temporary);
    if (Text != Empty_Text) {
        Text[0] = 0;
    }
}

// A length too large for int leaves an empty string. A temporary string gets its own buffer even
// for empty text, from the pool when one is free.
UnicodeStringClass::UnicodeStringClass(const char16_t* text, bool temporary) : Text(Empty_Text) {
    size_t length = text != nullptr ? Length_Of(text) : 0;
    if (length >= INT_MAX) {
        return;
    }
    if (temporary || length > 0) {
        Allocate(static_cast<int>(length) + 1, temporary);
        if (Text != Empty_Text) {
            Text[0] = 0;
        }
    }
    if (length > 0) {
        Assign(text, static_cast<int>(length));
    }
}

UnicodeStringClass::UnicodeStringClass(const UnicodeStringClass& other, bool temporary)
    : Text(Empty_Text) {
    int length = other.Get_Text_Length();
    if (temporary || length > 0) {
        Allocate(length + 1, temporary);
        if (Text != Empty_Text) {
            Text[0] = 0;
        }
    }
    if (length > 0) {
        Assign(other.Text, length);
    }
}

// Frees first so the old buffer goes back before a new one is taken. Only n below 256 uses the
// pool, so a request of exactly 256 goes to the heap. A failed heap allocation leaves the shared
// empty text.
void UnicodeStringClass::Allocate(int n, bool temporary) {
    Free();
    if (!temporary && n <= 1) {
        return;
    }
    // The unlocked count check skips locking when all four buffers are lent; the scan under the
    // lock decides, and a full table falls through to the heap.
    if (temporary && n < POOL_BUFFER_CAPACITY &&
        In_Use_Count.load(std::memory_order_relaxed) < POOL_BUFFER_COUNT) {
        Pool_Lock.Lock();
        for (int i = 0; i < POOL_BUFFER_COUNT; ++i) {
            if (Free_Table[i] != nullptr) {
                Text = Free_Table[i];
                In_Use_Table[i] = Text;
                Free_Table[i] = nullptr;
                // Header rewritten because the previous borrower's cached length is still in it.
                Write_Word(Text, 0, POOL_BUFFER_CAPACITY);
                Write_Word(Text, 1, 0);
                In_Use_Count.fetch_add(1, std::memory_order_relaxed);
                Pool_Lock.Unlock();
                return;
            }
        }
        Pool_Lock.Unlock();
    }
    char16_t* text = New_Heap_Text(n);
    if (text != nullptr) {
        Text = text;
    }
}

void UnicodeStringClass::Free() {
    Release_Text(Text);
    Text = Empty_Text;
}

int UnicodeStringClass::Get_Capacity() const {
    return Text == Empty_Text ? 0 : Read_Word(Text, 0);
}

// A stored 0 means uncounted, so the text is counted and cached; a truly empty text is recounted
// on each call.
int UnicodeStringClass::Get_Text_Length() const {
    if (Text == Empty_Text) {
        return 0;
    }
    int length = Read_Word(Text, 1);
    if (length == 0) {
        length = static_cast<int>(Length_Of(Text));
        Write_Word(Text, 1, length);
    }
    return length;
}

void UnicodeStringClass::Set_Cached_Length(int value) {
    if (Text != Empty_Text) {
        Write_Word(Text, 1, value);
    }
}

// The new block is obtained before the old one is released, so on failure the string is unchanged;
// the old text is not kept.
bool UnicodeStringClass::Replace_Buffer(int n) {
    char16_t* text = New_Heap_Text(n);
    if (text == nullptr) {
        return false;
    }
    Release_Text(Text);
    Text = text;
    Text[0] = 0;
    return true;
}

// Copies up to the terminator, not the cached length; the new header's length is 0, so the next
// Get_Text_Length recounts.
void UnicodeStringClass::Grow_Keep_Text(int n) {
    if (Get_Capacity() >= n) {
        return;
    }
    char16_t* text = New_Heap_Text(n);
    if (text == nullptr) {
        return;
    }
    std::memcpy(text, Text, (Length_Of(Text) + 1) * sizeof(char16_t));
    Release_Text(Text);
    Text = text;
}

// A buffer that is big enough keeps its old text; the zeroed length forces a recount of whatever
// the caller writes.
void UnicodeStringClass::Grow_Discard_Text(int n) {
    if (Get_Capacity() < n) {
        Replace_Buffer(n);
    }
    Set_Cached_Length(0);
}

void UnicodeStringClass::Assign(const char16_t* source, int length) {
    // Capacity must hold length plus terminator: "abc" into capacity 3 calls Replace_Buffer(4).
    // memmove allows a source inside this buffer when no replacement happens.
    if (Get_Capacity() < length + 1 && !Replace_Buffer(length + 1)) {
        return;
    }
    std::memmove(Text, source, static_cast<size_t>(length) * sizeof(char16_t));
    Text[length] = 0;
    Set_Cached_Length(length);
}

UnicodeStringClass& UnicodeStringClass::operator=(const UnicodeStringClass& other) {
    if (this != &other) {
        Assign(other.Text, other.Get_Text_Length());
    }
    return *this;
}

UnicodeStringClass& UnicodeStringClass::operator=(const char16_t* text) {
    if (text != nullptr) {
        size_t length = Length_Of(text);
        if (length < INT_MAX) {
            Assign(text, static_cast<int>(length));
        }
    }
    return *this;
}

// source may lie inside this string's own buffer.
void UnicodeStringClass::Append_Characters(const char16_t* source, int length) {
    if (length <= 0) {
        return;
    }
    int used = Get_Text_Length();
    // Keeps used + length + 1 from overflowing int.
    if (length > INT_MAX - 1 - used) {
        return;
    }
    int needed = used + length + 1;
    if (Get_Capacity() >= needed) {
        std::memmove(Text + used, source, static_cast<size_t>(length) * sizeof(char16_t));
    } else {
        // Both copies finish before Release_Text, so a source inside the old buffer is still
        // readable. Example: used 3, length 2, capacity 4 gives needed 6 and a new heap block of
        // 6, terminator at 5.
        char16_t* text = New_Heap_Text(needed);
        if (text == nullptr) {
            return;
        }
        std::memcpy(text, Text, static_cast<size_t>(used) * sizeof(char16_t));
        std::memcpy(text + used, source, static_cast<size_t>(length) * sizeof(char16_t));
        Release_Text(Text);
        Text = text;
    }
    Text[used + length] = 0;
    Set_Cached_Length(used + length);
}

void UnicodeStringClass::Append(const UnicodeStringClass& other) {
    Append_Characters(other.Text, other.Get_Text_Length());
}

void UnicodeStringClass::Append_Text(const char16_t* text) {
    if (text != nullptr) {
        size_t length = Length_Of(text);
        if (length < INT_MAX) {
            Append_Characters(text, static_cast<int>(length));
        }
    }
}

bool UnicodeStringClass::operator==(const UnicodeStringClass& other) const {
    return *this == other.Text;
}

// Walks while characters match and this text has not ended; the final compare is true only when
// both end together. Two empty texts are equal.
bool UnicodeStringClass::operator==(const char16_t* text) const {
    if (text == nullptr) {
        return false;
    }
    size_t i = 0;
    for (; Text[i] != 0 && Text[i] == text[i]; ++i) {
    }
    return Text[i] == text[i];
}

int UnicodeStringClass::Set_Formatted(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = Set_Formatted_Args(format, args);
    va_end(args);
    return result;
}

int UnicodeStringClass::Set_Formatted_Args(const char16_t* format, va_list args) {
    if (format == nullptr) {
        return 0;
    }
    // The zeroed buffer and the 511 limit leave the last character 0, so the text is terminated
    // even when the output is cut; the formatter's result is returned as is.
    char16_t buffer[FORMAT_BUFFER_SIZE] = {};
    int result = crt::Vsnwprintf(buffer, FORMAT_BUFFER_SIZE - 1, format, args);
    Assign(buffer, static_cast<int>(Length_Of(buffer)));
    return result;
}

// Each byte becomes one 16-bit character through crt::Ansi_To_Wide_Char, so the length equals the
// byte count; a buffer that could not be had returns false with the string unchanged.
bool UnicodeStringClass::Assign_Multibyte(const char* text) {
    if (text == nullptr) {
        return false;
    }
    size_t length = std::strlen(text);
    if (length >= INT_MAX) {
        return false;
    }
    int n = static_cast<int>(length) + 1;
    if (Get_Capacity() < n && !Replace_Buffer(n)) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        Text[i] = crt::Ansi_To_Wide_Char(text[i]);
    }
    Text[length] = 0;
    Set_Cached_Length(n - 1);
    return true;
}

// Stops at the terminator, so an empty text counts as narrow.
bool UnicodeStringClass::Is_Narrow() const {
    for (const char16_t* p = Text; *p != 0; ++p) {
        if (*p > 255) {
            return false;
        }
    }
    return true;
}
