#pragma once
// Sections and entries of an INIClass, each found by the CRC of its exact name.

#include "foundation/ini/crc_index.h"
#include "foundation/ini/double_link_list.h"

class INIEntryClass : public DoubleLinkNodeClass {
public:
    // A new entry holding copies of the name and the value in one heap block with itself; null
    // when memory cannot be had. Released with delete.
    static INIEntryClass* Create(const char* name, const char* value);
    static void operator delete(void* block);

    const char* Get_Name() const { return Name; }
    const char* Get_Value() const { return Value; }
    INIEntryClass* Next_Entry() const { return static_cast<INIEntryClass*>(Next_Member()); }

private:
    INIEntryClass(const char* name, const char* value) : Name(name), Value(value) {}

    const char* Name;
    const char* Value;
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
    // Puts the replacement (of the same name CRC) in the old entry's index place and at the end
    // of the list, and deletes the old entry; false (nothing changed) when old is not indexed.
    bool Replace_Entry(INIEntryClass* old_entry, INIEntryClass* replacement);
    // Keeps the first entry of each name CRC and moves the later ones, in list order and out of
    // the index, to the end of repeats. Sorts the index.
    void Move_Repeated_Entries(DoubleLinkListClass& repeats);

private:
    char* Name;
    DoubleLinkListClass Entries;
    CrcIndexClass<INIEntryClass> Index;
};
