#pragma once
// An INI text file held in memory: ordered sections of ordered "name=value" entries, found by the
// CRC-32 of their exact names. Getters never fail (they fall back to the caller's default);
// putters store through Put_String, where an empty value removes the entry.

#include "foundation/ini/ini_section.h"
#include "win32/files/size_bound.h"

#include <cstdint>

class FileClass;
class PullStreamClass;
class PushStreamClass;
class PooledStringClass;
class UnicodeStringClass;
class PublicKeyClass;

// An INI file is read whole. No INI file comes near this; a larger one is neither read nor
// written.
inline win32::SizeBound INI_File_Bound{64u << 20};

class INIClass {
public:
    struct RectType {
        int32_t X, Y, Width, Height;
    };
    struct PointType {
        int32_t X, Y;
    };
    struct TripleType {
        int32_t A, B, C;
    };

    INIClass();
    // Loads from the file object.
    explicit INIClass(FileClass* file);
    // Loads the named file through Current_File_Provider; a missing file leaves the INI empty.
    explicit INIClass(const char* file_name);
    INIClass(const INIClass&) = delete;
    INIClass& operator=(const INIClass&) = delete;
    virtual ~INIClass();

    // Loading and saving.
    bool Load(PullStreamClass& stream);
    bool Load(FileClass* file);
    bool Load(const char* file_name);
    // The bytes written to the stream.
    int32_t Save(PushStreamClass& stream) const;
    // The bytes written, or 0 when the file was not saved: one that would be larger than
    // INI_File_Bound is not written, and a failed or short write answers 0, never the bytes that
    // got out; either way one line on the debugger output names the file and why. A disk file is
    // replaced whole or not at all, so the old file stays as it was; any other file object is
    // written through as it is.
    int32_t Save(FileClass* file);
    int32_t Save(const char* file_name);
    // Save (file object) answering whether it saved, since an INI with nothing in it saves 0
    // bytes; bytes, when given, gets the count of a save that succeeded.
    bool Save_Whole(FileClass* file, int32_t* bytes = nullptr);
    const char* Get_File_Name() const { return File_Name; }

    // Lookup; null names find nothing.
    INISectionClass* Find_Section(const char* section) const;
    int32_t Section_Count() const { return Sections.Get_Count(); }
    bool Has_Sections() const { return !Section_List.Is_Empty(); }
    int32_t Entry_Count(const char* section) const;
    INIEntryClass* Find_Entry(const char* section, const char* entry) const;
    const char* Get_Entry_Name(const char* section, int32_t index) const;
    int32_t Count_Numbered_Entries(const char* section, const char* prefix, uint32_t first,
                                   uint32_t last) const;
    INISectionClass* First_Section() const {
        return static_cast<INISectionClass*>(Section_List.First());
    }

    // Changes.
    bool Put_String(const char* section, const char* entry, const char* value);
    bool Clear(const char* section = nullptr, const char* entry = nullptr);
    static void Set_Keep_Empty_Values(bool keep);

    // Utilities.
    static void Strip_Comment(char* text);
    static int32_t Name_CRC(const char* name);
    void Report_Duplicate(const char* label, const char* section, const char* entry) const;

    // Texts.
    int32_t Get_String(const char* section, const char* entry, const char* default_value,
                       char* buffer, int32_t size) const;
    PooledStringClass Get_String(const char* section, const char* entry,
                                 const char* default_value) const;
    char* Get_String_Copy(const char* section, const char* entry, const char* default_value) const;

    // Numbers.
    bool Put_Int(const char* section, const char* entry, int32_t value, int32_t style = 0);
    int32_t Get_Int(const char* section, const char* entry, int32_t default_value) const;
    bool Put_Hex(const char* section, const char* entry, int32_t value);
    int32_t Get_Hex(const char* section, const char* entry, int32_t default_value) const;
    bool Put_Bool(const char* section, const char* entry, bool value);
    bool Get_Bool(const char* section, const char* entry, bool default_value) const;
    bool Put_Float(const char* section, const char* entry, float value);
    float Get_Float(const char* section, const char* entry, float default_value) const;
    bool Put_Double(const char* section, const char* entry, double value);
    double Get_Double(const char* section, const char* entry, double default_value) const;

    // Shapes.
    bool Put_Rect(const char* section, const char* entry, const RectType& value);
    RectType Get_Rect(const char* section, const char* entry, const RectType& default_value) const;
    bool Put_Point(const char* section, const char* entry, const PointType& value);
    PointType Get_Point(const char* section, const char* entry,
                        const PointType& default_value) const;
    bool Put_Int_Triple(const char* section, const char* entry, const TripleType& value);
    TripleType Get_Int_Triple(const char* section, const char* entry,
                              const TripleType& default_value) const;
    // Vectors: any type with float members x, y (and z) built from its components, so that the
    // vector types of the layers above serve as they are.
    template <typename Vector3>
    bool Put_Vector3(const char* section, const char* entry, const Vector3& value) {
        const float values[3] = {value.x, value.y, value.z};
        return Put_Floats(section, entry, values, 3);
    }
    template <typename Vector3>
    Vector3 Get_Vector3(const char* section, const char* entry,
                        const Vector3& default_value) const {
        float values[3] = {default_value.x, default_value.y, default_value.z};
        return Get_Floats(section, entry, values, 3) ? Vector3(values[0], values[1], values[2])
                                                     : default_value;
    }
    template <typename Vector2>
    Vector2 Get_Vector2(const char* section, const char* entry,
                        const Vector2& default_value) const {
        float values[2] = {default_value.x, default_value.y};
        return Get_Floats(section, entry, values, 2) ? Vector2(values[0], values[1])
                                                     : default_value;
    }

    // Choices.
    int32_t Get_Name_Index(const char* section, const char* entry, int32_t default_value,
                           const char* const* names) const;
    int32_t Get_Flags(const char* section, const char* entry, int32_t default_value,
                      const char* const* names) const;
    // A new[] array of the numbers followed by the terminator; the caller releases it.
    int32_t* Get_Int_List(const char* section, const char* entry, int32_t terminator) const;

    // Long texts over numbered entries.
    bool Put_Text_Lines(const char* section, const char* text);
    int32_t Get_Text_Lines(const char* section, char* buffer, int32_t size) const;

    // Byte data in Base64.
    bool Put_Encoded_Block(const char* section, const void* data, int32_t size);
    int32_t Get_Encoded_Block(const char* section, void* buffer, int32_t size) const;
    bool Put_Encoded_Value(const char* section, const char* entry, const void* data, int32_t size);
    int32_t Get_Encoded_Value(const char* section, const char* entry, void* buffer,
                              int32_t size) const;

    // 16-bit texts.
    bool Put_Wide_String(const char* section, const char* entry, const char16_t* text);
    UnicodeStringClass& Get_Wide_String(UnicodeStringClass& result, const char* section,
                                        const char* entry, const char16_t* default_value) const;

    // Keys: the modulus in "PublicKey", the exponent in "PrivateKey" (stored in the clear).
    bool Put_Key(const PublicKeyClass& key);
    PublicKeyClass Get_Key(bool public_exponent) const;

private:
    bool Load_Fresh(PullStreamClass& lines);
    bool Load_Merging(PullStreamClass& lines);
    void Remove_Section(INISectionClass* section);
    void Set_File_Name(const char* name);
    const char* Value_Of(const char* section, const char* entry) const;
    // "%f,%f,..." of count values.
    bool Put_Floats(const char* section, const char* entry, const float* values, int count);
    // Reads "%f,%f,..." from the value (cut to 63 characters and trimmed) over the first values;
    // false when the section or entry name is null.
    bool Get_Floats(const char* section, const char* entry, float* values, int count) const;

    DoubleLinkListClass Section_List;
    mutable CrcIndexClass<INISectionClass> Sections;
    char* File_Name = nullptr;
};
