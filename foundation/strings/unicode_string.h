#pragma once
// The 16-bit text string: the same hidden {capacity, cached length} header as the 8-bit string,
// counted in characters, its own shared empty text, and a pool of four spare 256-character
// buffers for temporary strings.

#include <cstdarg>
#include <cstdint>

class UnicodeStringClass {
public:
    static constexpr int POOL_BUFFER_COUNT = 4;
    static constexpr int POOL_BUFFER_CAPACITY = 256;
    static constexpr int FORMAT_BUFFER_SIZE = 512;

    UnicodeStringClass() : Text(Shared_Empty_Text()) {}
    // A string with room for reserve characters (terminator included), holding an empty text.
    explicit UnicodeStringClass(int reserve, bool temporary = false);
    // A null text gives an empty string.
    UnicodeStringClass(const char16_t* text, bool temporary = false);
    UnicodeStringClass(const UnicodeStringClass& other, bool temporary = false);
    ~UnicodeStringClass() { Free(); }

    UnicodeStringClass& operator=(const UnicodeStringClass& other);
    // A null text leaves the string unchanged.
    UnicodeStringClass& operator=(const char16_t* text);

    void Append(const UnicodeStringClass& other);
    void Append_Text(const char16_t* text);

    bool operator==(const UnicodeStringClass& other) const;
    bool operator==(const char16_t* text) const;
    bool operator!=(const UnicodeStringClass& other) const { return !(*this == other); }
    bool operator!=(const char16_t* text) const { return !(*this == text); }

    operator const char16_t*() const { return Text; }
    const char16_t* Peek_Buffer() const { return Text; }
    // Writable text; after writing, call Set_Cached_Length with the new length (or 0).
    char16_t* Peek_Buffer() { return Text; }
    bool Is_Empty() const { return Text[0] == 0; }

    int Get_Capacity() const;
    int Get_Text_Length() const;
    void Set_Cached_Length(int value);

    // Gives the string a buffer of n characters (terminator included); see the pool rules.
    void Allocate(int n, bool temporary);
    void Grow_Keep_Text(int n);
    // The cached length becomes 0.
    void Grow_Discard_Text(int n);
    // Gives the buffer back and points at the shared empty text.
    void Free();

    // 16-bit printf formatting (crt::Vsnwprintf conventions), cut to 511 characters. A null
    // format returns 0 and changes nothing.
    int Set_Formatted(const char16_t* format, ...);
    int Set_Formatted_Args(const char16_t* format, va_list args);

    // Converts 8-bit text through the system code page; false for null text.
    bool Assign_Multibyte(const char* text);
    // True when no character is above 255.
    bool Is_Narrow() const;

    // Start-up only: clears the pool lock.
    static void Init_Pool_Lock();

    // Inspection.
    bool Is_Shared_Empty() const { return Text == Shared_Empty_Text(); }
    // Pool buffer number 0..3, else -1.
    int Get_Pool_Buffer() const;
    static int Get_Pool_In_Use_Count();

private:
    static char16_t* Shared_Empty_Text();
    bool Replace_Buffer(int n);
    void Assign(const char16_t* source, int length);
    void Append_Characters(const char16_t* source, int length);

    char16_t* Text;
};
