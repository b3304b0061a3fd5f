#pragma once
// The 8-bit text string. One pointer wide; every buffer carries a hidden 8-byte header
// {capacity, cached length} in front of the text. Empty strings share one static terminator.
// Temporary strings whose buffer fits 248 bytes borrow one of eight 256-byte slots of a static
// pool while one is free; everything else lives on the heap. Copying copies the text.
// One thread uses a string at a time; the slot pool itself is shared and locked.

#include <cstdarg>
#include <cstdint>

class PooledStringClass {
public:
    static constexpr int POOL_SLOT_COUNT = 8;
    static constexpr int POOL_SLOT_SIZE = 256;
    static constexpr int POOL_SLOT_CAPACITY = 248;
    static constexpr int FORMAT_BUFFER_SIZE = 512;

    PooledStringClass() : Text(Shared_Empty_Text()) {}
    // A string with room for reserve bytes (terminator included), holding an empty text.
    explicit PooledStringClass(int reserve, bool temporary = false);
    // A null text gives an empty string.
    PooledStringClass(const char* text, bool temporary = false);
    PooledStringClass(const PooledStringClass& other, bool temporary = false);
    ~PooledStringClass() { Free_Text(); }

    PooledStringClass& operator=(const PooledStringClass& other);
    // A null text leaves the string unchanged.
    PooledStringClass& operator=(const char* text);

    void Append(const PooledStringClass& other);
    // A null text appends nothing.
    void Append_Text(const char* text);
    PooledStringClass& operator+=(const PooledStringClass& other) {
        Append(other);
        return *this;
    }
    PooledStringClass& operator+=(const char* text) {
        Append_Text(text);
        return *this;
    }

    // Byte-for-byte comparison.
    bool operator==(const PooledStringClass& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const PooledStringClass& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }

    operator const char*() const { return Text; }
    const char* Peek_Buffer() const { return Text; }
    // Writable text; after writing, call Set_Cached_Length with the new length (or 0).
    char* Peek_Buffer() { return Text; }
    bool Is_Empty() const { return Text[0] == '\0'; }

    // Bytes available for the text, terminator included; 0 for the shared empty text.
    int Get_Capacity() const;
    // The cached length; counts (and caches) the text when the cached length is 0.
    int Get_Text_Length() const;
    // Header writes; nothing for the shared empty text.
    void Set_Capacity(int value);
    void Set_Cached_Length(int value);

    // Makes room for n bytes keeping the text; nothing when the capacity is n or more.
    void Grow_Keep_Text(int n);
    // Makes room for n bytes without keeping the text; the cached length becomes 0.
    void Grow_Discard_Text(int n);
    // Gives the buffer back and points at the shared empty text.
    void Free_Text();

    // printf formatting, cut to 511 characters; returns the formatter's count, negative when cut.
    int Set_Formatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int Set_Formatted_Args(const char* format, va_list args);

    // Converts 16-bit text through the system code page. False for null text (string unchanged)
    // or when a character had no equivalent (stored as '?').
    bool Set_From_Wide(const char16_t* text);

    // Start-up only: clears the pool lock.
    static void Init_Pool_Lock();

    // Inspection.
    bool Is_Shared_Empty() const { return Text == Shared_Empty_Text(); }
    // Slot number 0..7 of a borrowed pool slot, else -1.
    int Get_Pool_Slot() const;
    // Bit i set while slot i is lent out.
    static uint32_t Get_Pool_Mask();

private:
    static char* Shared_Empty_Text();
    void Acquire_Buffer(int n, bool temporary);
    // Replaces the buffer by a heap block of capacity n; false when none could be had.
    bool Replace_Buffer(int n);
    void Assign(const char* source, int length);
    void Append_Characters(const char* source, int length);

    char* Text;
};
