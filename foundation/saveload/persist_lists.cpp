// Linking of factories and sections into the manager's lists.
#include "foundation/saveload/save_load_mgr.h"

PersistObjectFactoryClass::PersistObjectFactoryClass() {
    // New factories go to the head, so the list runs newest first. Find_Factory returns the first
    // match, so of two factories with one id, the one constructed later is found.
    Next = SaveLoadMgrClass::FactoryList;
    SaveLoadMgrClass::FactoryList = this;
}

PersistObjectFactoryClass::~PersistObjectFactoryClass() {
    // The loop walks pointers to links rather than to nodes, so unlinking the head needs no
    // special case: link starts at the list head itself.
    for (PersistObjectFactoryClass** link = &SaveLoadMgrClass::FactoryList; *link != nullptr;
         link = &(*link)->Next) {
        if (*link == this) {
            *link = Next;
            break;
        }
    }
    Next = nullptr;
}

SaveLoadSectionClass::SaveLoadSectionClass() {
    // Same head insertion as for factories, so Find_Section also finds the section constructed
    // last when ids repeat.
    Next = SaveLoadMgrClass::SectionList;
    SaveLoadMgrClass::SectionList = this;
}

SaveLoadSectionClass::~SaveLoadSectionClass() {
    for (SaveLoadSectionClass** link = &SaveLoadMgrClass::SectionList; *link != nullptr;
         link = &(*link)->Next) {
        if (*link == this) {
            *link = Next;
            break;
        }
    }
    Next = nullptr;
}

SaveLoadSectionClass* SaveLoadMgrClass::Find_Section(uint32_t chunk_id) {
    for (SaveLoadSectionClass* section = SectionList; section != nullptr; section = section->Next) {
        // A linear scan from the head; null when no section has the id.
        if (section->Get_Chunk_Id() == chunk_id) {
            return section;
        }
    }
    return nullptr;
}

PersistObjectFactoryClass* SaveLoadMgrClass::Find_Factory(uint32_t chunk_id) {
    for (PersistObjectFactoryClass* factory = FactoryList; factory != nullptr;
         factory = factory->Next) {
        if (factory->Get_Chunk_Id() == chunk_id) {
            return factory;
        }
    }
    return nullptr;
}
