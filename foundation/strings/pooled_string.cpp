/*
 * A string whose buffer is one of three kinds: the shared empty text, one of eight pool slots in a
 * static block for temporary strings, or a heap block. Every buffer except the shared empty text
 * has an 8-byte header just before the text: word 0 holds the capacity and word 1 the cached
 * length, where 0 means unknown and triggers a strlen. Pool_Mask has a bit per lent slot and
 * changes only under Pool_Lock. Release_Text tells from the address where a buffer goes back.
 * Growth always moves to the heap, and assignment and append accept a source inside the string's
 * own buffer.
 */
#include "foundation/strings/pooled_string.h"

#include "foundation/strings/spin_lock.h"
#include "win32/runtime/crt.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <new>

namespace {

// Two 32-bit words: capacity, then cached length.
constexpr int HEADER_SIZE = 8;

// Has no header, so every header access first checks for this pointer. Assign always replaces it
// rather than writing into it.
char Empty_Text[1] = {0};

// The eight slots, each an 8-byte header followed by 248 bytes of text. Zero at load, so every
// slot starts out holding an empty text.
alignas(2048) unsigned char Slot_Block[PooledStringClass::POOL_SLOT_COUNT *
                                       PooledStringClass::POOL_SLOT_SIZE];
std::atomic<uint32_t> Pool_Mask{0};
SpinLockClass Pool_Lock;

// One bit per slot; with eight slots this is 0xFF.
constexpr uint32_t ALL_SLOTS_LENT = (1u << PooledStringClass::POOL_SLOT_COUNT) - 1;

// memcpy reads a header word without any alignment requirement.
int32_t Read_Word(const char* text, int index) {
    int32_t value;
    std::memcpy(&value, text - HEADER_SIZE + index * 4, sizeof(value));
    return value;
}

void Write_Word(char* text, int index, int32_t value) {
    std::memcpy(text - HEADER_SIZE + index * 4, &value, sizeof(value));
}

char* New_Heap_Text(int capacity) {
    // The capacity counts text bytes including the terminator, so the block is capacity + 8 bytes.
    char* block = new (std::nothrow) char[static_cast<size_t>(capacity) + HEADER_SIZE];
    if (block == nullptr) {
        return nullptr;
    }
    char* text = block + HEADER_SIZE;
    Write_Word(text, 0, capacity);
    Write_Word(text, 1, 0);
    return text;
}

// Slot number of a text inside the slot block, or -1. The header address and the block agree on
// every address bit above the lowest 11.
int Slot_Of(const char* text) {
    uintptr_t header = reinterpret_cast<uintptr_t>(text) - HEADER_SIZE;
    uintptr_t block = reinterpret_cast<uintptr_t>(Slot_Block);
    // The 2048-byte alignment means masking an address inside the block gives the block base.
    // Worked case: a text at base + 0x308 has its header at base + 0x300, and 0x300 >> 8 & 7 gives
    // slot 3.
    if ((header & ~uintptr_t(2047)) != block) {
        return -1;
    }
    return static_cast<int>((header >> 8) & 7);
}

// Returns the text's buffer to where it came from; the shared empty text is left alone.
void Release_Text(char* text) {
    if (text == Empty_Text) {
        return;
    }
    int slot = Slot_Of(text);
    if (slot >= 0) {
        // Clearing the text makes a re-lent slot read as empty, since Acquire_Buffer sets its
        // length word to 0, meaning unknown.
        text[0] = '\0';
        Pool_Lock.Lock();
        // A plain load and store under the lock instead of an atomic AND: every store to Pool_Mask
        // in this file is made with Pool_Lock held.
        Pool_Mask.store(Pool_Mask.load(std::memory_order_relaxed) & ~(1u << slot),
                        std::memory_order_relaxed);
        Pool_Lock.Unlock();
        return;
    }
    delete[] (text - HEADER_SIZE);
}

} // namespace

char* PooledStringClass::Shared_Empty_Text() {
    return Empty_Text;
}

void PooledStringClass::Init_Pool_Lock() {
    Pool_Lock.Reset();
}

uint32_t PooledStringClass::Get_Pool_Mask() {
    return Pool_Mask.load(std::memory_order_relaxed);
}

int PooledStringClass::Get_Pool_Slot() const {
    return Text == Empty_Text ? -1 : Slot_Of(Text);
}

PooledStringClass::PooledStringClass(int reserve, bool temporary) : Text(Empty_Text) {
    Acquire_Buffer(reserve, temporary);
    if (Text != Empty_Text) {
        // The reserve constructor guarantees an empty text in whatever buffer it received.
        Text[0] = '\0';
    }
}

PooledStringClass::PooledStringClass(const char* text, bool temporary) : Text(Empty_Text) {
    size_t length = text != nullptr ? std::strlen(text) : 0;
    // A text too long for int leaves the string on the shared empty text.
    if (length >= INT_MAX) {
        return;
    }
    // A non-temporary empty text allocates nothing; a temporary one always takes a buffer, a slot
    // when one is free.
    if (temporary || length > 0) {
        Acquire_Buffer(static_cast<int>(length) + 1, temporary);
    }
    // An empty text stays on the buffer just acquired (or the shared empty text).
    if (length > 0) {
        Assign(text, static_cast<int>(length));
    }
}

PooledStringClass::PooledStringClass(const PooledStringClass& other, bool temporary)
    : Text(Empty_Text) {
    int length = other.Get_Text_Length();
    if (temporary || length > 0) {
        Acquire_Buffer(length + 1, temporary);
    }
    if (length > 0) {
        Assign(other.Text, length);
    }
}

void PooledStringClass::Acquire_Buffer(int n, bool temporary) {
    Free_Text();
    // The current buffer is released first, so any text it held is lost.
    if (!temporary && n == 0) {
        return;
    }
    // The unlocked check skips locking when every slot is lent; the mask is read again under the
    // lock because it may have changed.
    if (temporary && n <= POOL_SLOT_CAPACITY &&
        Pool_Mask.load(std::memory_order_relaxed) != ALL_SLOTS_LENT) {
        Pool_Lock.Lock();
        uint32_t mask = Pool_Mask.load(std::memory_order_relaxed);
        for (int slot = 0; slot < POOL_SLOT_COUNT; ++slot) {
            if ((mask & (1u << slot)) == 0) {
                Pool_Mask.store(mask | (1u << slot), std::memory_order_relaxed);
                Text = reinterpret_cast<char*>(Slot_Block + slot * POOL_SLOT_SIZE + HEADER_SIZE);
                // The header records the full slot capacity, whatever n asked for.
                Write_Word(Text, 0, POOL_SLOT_CAPACITY);
                Write_Word(Text, 1, 0);
                Pool_Lock.Unlock();
                return;
            }
        }
        Pool_Lock.Unlock();
    }
    // A temporary request of 0 with no free slot stays on the shared empty text.
    if (n <= 0) {
        return;
    }
    // On allocation failure the string stays on the shared empty text.
    char* text = New_Heap_Text(n);
    if (text != nullptr) {
        Text = text;
    }
}

int PooledStringClass::Get_Capacity() const {
    return Text == Empty_Text ? 0 : Read_Word(Text, 0);
}

int PooledStringClass::Get_Text_Length() const {
    if (Text == Empty_Text) {
        return 0;
    }
    int length = Read_Word(Text, 1);
    // An empty text has no length cached, so it is recounted each time. The write goes through the
    // Text pointer, which a const method allows.
    if (length == 0) {
        length = static_cast<int>(std::strlen(Text));
        Write_Word(Text, 1, length);
    }
    return length;
}

void PooledStringClass::Set_Capacity(int value) {
    if (Text != Empty_Text) {
        Write_Word(Text, 0, value);
    }
}

void PooledStringClass::Set_Cached_Length(int value) {
    if (Text != Empty_Text) {
        Write_Word(Text, 1, value);
    }
}

// Heap-allocates a fresh buffer and discards the old text. On failure the old buffer and text are
// kept and false is returned.
bool PooledStringClass::Replace_Buffer(int n) {
    char* text = New_Heap_Text(n);
    if (text == nullptr) {
        return false;
    }
    Release_Text(Text);
    Text = text;
    Text[0] = '\0';
    return true;
}

void PooledStringClass::Grow_Keep_Text(int n) {
    if (Get_Capacity() >= n) {
        return;
    }
    char* text = New_Heap_Text(n);
    if (text == nullptr) {
        return;
    }
    // Copies the text with its terminator; the new block's length word is 0, so the next length
    // query recounts.
    std::memcpy(text, Text, std::strlen(Text) + 1);
    Release_Text(Text);
    Text = text;
}

// A buffer that is already large enough is kept as is; only the length cache is reset, so the next
// query measures whatever the caller wrote.
void PooledStringClass::Grow_Discard_Text(int n) {
    if (Get_Capacity() < n) {
        Replace_Buffer(n);
    }
    Set_Cached_Length(0);
}

void PooledStringClass::Free_Text() {
    Release_Text(Text);
    Text = Empty_Text;
}

// source may lie inside this string's own buffer.
void PooledStringClass::Assign(const char* source, int length) {
    if (Get_Capacity() < length + 1) {
        // The old buffer cannot hold the source here: its text is shorter than length.
        if (!Replace_Buffer(length + 1)) {
            return;
        }
    }
    // memmove tolerates overlap. Worked case: "hello" assigned from its own third byte with length
    // 3 becomes "llo".
    std::memmove(Text, source, static_cast<size_t>(length));
    Text[length] = '\0';
    Set_Cached_Length(length);
}

PooledStringClass& PooledStringClass::operator=(const PooledStringClass& other) {
    if (this != &other) {
        // The guard skips the work of copying a string onto itself.
        Assign(other.Text, other.Get_Text_Length());
    }
    return *this;
}

PooledStringClass& PooledStringClass::operator=(const char* text) {
    if (text != nullptr) {
        size_t length = std::strlen(text);
        if (length < INT_MAX) {
            Assign(text, static_cast<int>(length));
        }
    }
    return *this;
}

// source may lie inside this string's own buffer (self-append): when the buffer has to move, the
// new one is filled before the old one is given back.
void PooledStringClass::Append_Characters(const char* source, int length) {
    if (length <= 0) {
        return;
    }
    int used = Get_Text_Length();
    // used + length + 1 must fit in int. Worked case: used INT_MAX - 1 and length 1 is refused.
    if (length > INT_MAX - 1 - used) {
        return;
    }
    int needed = used + length + 1;
    if (Get_Capacity() >= needed) {
        // Worked case: "ab" with capacity 8 appended to itself moves "ab" to offset 2, giving
        // "abab".
        std::memmove(Text + used, source, static_cast<size_t>(length));
    } else {
        char* text = New_Heap_Text(needed);
        if (text == nullptr) {
            return;
        }
        // Both copies finish before Release_Text, so a source inside the old buffer is still
        // valid. A grown buffer is always on the heap, even when the old one was a pool slot.
        std::memcpy(text, Text, static_cast<size_t>(used));
        std::memcpy(text + used, source, static_cast<size_t>(length));
        Release_Text(Text);
        Text = text;
    }
    Text[used + length] = '\0';
    Set_Cached_Length(used + length);
}

void PooledStringClass::Append(const PooledStringClass& other) {
    Append_Characters(other.Text, other.Get_Text_Length());
}

void PooledStringClass::Append_Text(const char* text) {
    if (text != nullptr) {
        size_t length = std::strlen(text);
        if (length < INT_MAX) {
            Append_Characters(text, static_cast<int>(length));
        }
    }
}

bool PooledStringClass::operator==(const PooledStringClass& other) const {
    // The shared empty text is a real "", so comparisons involving empty strings need no special
    // case.
    return std::strcmp(Text, other.Text) == 0;
}

bool PooledStringClass::operator==(const char* text) const {
    // Null never compares equal.
    return text != nullptr && std::strcmp(Text, text) == 0;
}

int PooledStringClass::Set_Formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = Set_Formatted_Args(format, args);
    va_end(args);
    return result;
}

int PooledStringClass::Set_Formatted_Args(const char* format, va_list args) {
    if (format == nullptr) {
        return 0;
    }
    char buffer[FORMAT_BUFFER_SIZE] = {};
    // One byte less than the buffer is passed, so the zeroed last byte can stay as a terminator.
    // The formatter's result is returned, which can differ from the stored length.
    int result = crt::Vsnprintf(buffer, FORMAT_BUFFER_SIZE - 1, format, args);
    Assign(buffer, static_cast<int>(std::strlen(buffer)));
    return result;
}

bool PooledStringClass::Set_From_Wide(const char16_t* text) {
    if (text == nullptr) {
        return false;
    }
    bool used_default = false;
    // Characters with no narrow form become '?'. The function returns false when the converter
    // reports that it used this default character.
    std::string converted = crt::Wide_To_Ansi(text, crt::Wcslen(text), '?', &used_default);
    if (converted.size() >= INT_MAX) {
        return false;
    }
    int n = static_cast<int>(converted.size()) + 1;
    // The buffer is reused when big enough. The copy of n bytes includes the terminator from
    // c_str.
    if (Get_Capacity() < n && !Replace_Buffer(n)) {
        return false;
    }
    std::memcpy(Text, converted.c_str(), static_cast<size_t>(n));
    Set_Cached_Length(n - 1);
    return !used_default;
}
