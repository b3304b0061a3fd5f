/*
 * Keeps the memory and lookup of INI entries and sections. Each entry shares one heap block with
 * copies of its name and value. Each section holds its entries twice: in a list in file order, and
 * in an index keyed by Name_CRC. Add, Replace and Remove keep the list and the index in step.
 * Move_Repeated_Entries lets a loader split off later entries whose name CRC repeats.
 */
#include "foundation/ini/ini_section.h"

#include "foundation/ini/ini.h"

#include <cstring>
#include <new>

// Name and value must not be null (strlen). The block is laid out as [object][name\0][value\0]:
// "a" and "12" ask for sizeof(INIEntryClass) + 2 + 3 bytes, and placement new builds the object at
// the front.
INIEntryClass* INIEntryClass::Create(const char* name, const char* value) {
    const size_t name_size = std::strlen(name) + 1;
    const size_t value_size = std::strlen(value) + 1;
    void* block = ::operator new(sizeof(INIEntryClass) + name_size + value_size, std::nothrow);
    if (block == nullptr) {
        return nullptr;
    }
    char* texts = static_cast<char*>(block) + sizeof(INIEntryClass);
    std::memcpy(texts, name, name_size);
    std::memcpy(texts + name_size, value, value_size);
    return new (block) INIEntryClass(texts, texts + name_size);
}

// Releases the whole block with the global delete, matching ::operator new in Create, so the texts
// go with the object.
void INIEntryClass::operator delete(void* block) {
    ::operator delete(block);
}

INISectionClass::~INISectionClass() {
    // The loop ends only because each delete takes the entry off Entries, so First_Entry then
    // yields the next one.
    while (INIEntryClass* entry = First_Entry()) {
        delete entry;
    }
    Index.Clear();
    delete[] Name;
}

INIEntryClass* INISectionClass::Find_Entry(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    auto* item = Index.Find(INIClass::Name_CRC(name));
    return item != nullptr ? item->Pointer : nullptr;
}

bool INISectionClass::Add_Entry(INIEntryClass* entry) {
    if (!Index.Add(INIClass::Name_CRC(entry->Get_Name()), entry)) {
        return false;
    }
    Entries.Add_Tail(entry);
    return true;
}

void INISectionClass::Remove_Entry(INIEntryClass* entry) {
    // The index removes by key and pointer, so another entry with the same CRC stays indexed.
    Index.Remove(INIClass::Name_CRC(entry->Get_Name()), entry);
    delete entry;
}

bool INISectionClass::Replace_Entry(INIEntryClass* old_entry, INIEntryClass* replacement) {
    if (!Index.Replace(INIClass::Name_CRC(old_entry->Get_Name()), old_entry, replacement)) {
        return false;
    }
    Entries.Add_Tail(replacement);
    delete old_entry;
    return true;
}

void INISectionClass::Move_Repeated_Entries(DoubleLinkListClass& repeats) {
    if (Index.Drop_Repeated_Keys() == 0) {
        return;
    }
    for (INIEntryClass* entry = First_Entry(); entry != nullptr;) {
        INIEntryClass* next = entry->Next_Entry();
        // After the drop, a name that looks up to some other entry marks a dropped repeat; two
        // different names that share a CRC count as repeats too.
        if (Find_Entry(entry->Get_Name()) != entry) {
            repeats.Add_Tail(entry);
        }
        entry = next;
    }
}
