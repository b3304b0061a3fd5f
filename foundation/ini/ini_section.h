#pragma once
// Sections and entries of an INIClass, each found by the CRC of its exact name.

#include "foundation/ini/crc_index.h"
#include "foundation/ini/double_link_list.h"

class INIEntryClass : public DoubleLinkNodeClass {
public:
    // Takes ownership of the two heap texts (new[]).
    INIEntryClass(char* name, char* value) : Name(name), Value(value) {}
    ~INIEntryClass() override;

    const char* Get_Name() const { return Name; }
    const char* Get_Value() const { return Value; }
    INIEntryClass* Next_Entry() const { return static_cast<INIEntryClass*>(Next_Member()); }

private:
    char* Name;
    char* Value;
};

class INISectionClass : public DoubleLinkNodeClass {
public:
    // Takes ownership of the heap name (new[]).
    explicit INISectionClass(char* name) : Name(name) {}
    // Deletes every entry, releases the name and the index, unlinks the section.
    ~INISectionClass() override;

    const char* Get_Name() const { return Name; }
    INIEntryClass* Find_Entry(const char* name);
    INIEntryClass* First_Entry() const { return static_cast<INIEntryClass*>(Entries.First()); }
    INISectionClass* Next_Section() const { return static_cast<INISectionClass*>(Next_Member()); }
    int32_t Entry_Count() const { return Index.Get_Count(); }

    // Appends and indexes the entry; false (entry not added) when the index cannot grow.
    bool Add_Entry(INIEntryClass* entry);
    // Removes the entry from the index and deletes it.
    void Remove_Entry(INIEntryClass* entry);

private:
    char* Name;
    DoubleLinkListClass Entries;
    CrcIndexClass<INIEntryClass> Index;
};
