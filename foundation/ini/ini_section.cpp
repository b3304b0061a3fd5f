#include "foundation/ini/ini_section.h"

#include "foundation/ini/ini.h"

INIEntryClass::~INIEntryClass() {
    delete[] Name;
    delete[] Value;
}

INISectionClass::~INISectionClass() {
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
    Index.Remove(INIClass::Name_CRC(entry->Get_Name()), entry);
    delete entry;
}
