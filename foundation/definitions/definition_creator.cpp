/*
 * Keeps every live creator in one intrusive doubly linked list whose head is a static of
 * DefinitionCreatorListClass. Construction pushes the creator at the head and destruction unlinks
 * it, so a creator can be found only while it exists. The lookups walk from the head, newest
 * first, and return the first match: by class ID, by case-insensitive name, or by the super class
 * of each creator's class ID.
 */
#include "foundation/definitions/definition_creator.h"

#include "win32/runtime/crt.h"

DefinitionCreatorClass::DefinitionCreatorClass(bool displayed) : Displayed(displayed ? 1 : 0) {
    Next = DefinitionCreatorListClass::Head;
    if (Next != nullptr) {
        Next->Previous = this;
    }
    DefinitionCreatorListClass::Head = this;
}

DefinitionCreatorClass::~DefinitionCreatorClass() {
    if (Previous != nullptr) {
        Previous->Next = Next;
    } else if (DefinitionCreatorListClass::Head == this) {
        DefinitionCreatorListClass::Head = Next;
    }
    if (Next != nullptr) {
        Next->Previous = Previous;
    }
    Next = Previous = nullptr;
}

DefinitionCreatorClass* DefinitionCreatorListClass::Find_By_Class_Id(uint32_t class_id) {
    for (DefinitionCreatorClass* c = Head; c != nullptr; c = c->Next) {
        if (c->Get_Class_Id() == class_id) {
            return c;
        }
    }
    return nullptr;
}

DefinitionCreatorClass* DefinitionCreatorListClass::Find_By_Name(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (DefinitionCreatorClass* c = Head; c != nullptr; c = c->Next) {
        if (crt::Stricmp(c->Get_Name(), name) == 0) {
            return c;
        }
    }
    return nullptr;
}

DefinitionCreatorClass* DefinitionCreatorListClass::First_In_Super_Class(uint32_t super_class) {
    for (DefinitionCreatorClass* c = Head; c != nullptr; c = c->Next) {
        if (DefinitionClass::Super_Class_Of(c->Get_Class_Id()) == super_class) {
            return c;
        }
    }
    return nullptr;
}

DefinitionCreatorClass*
DefinitionCreatorListClass::Next_In_Super_Class(DefinitionCreatorClass* creator,
                                                uint32_t super_class) {
    // The search starts after creator; a null creator gives a null start, so the result is null.
    for (DefinitionCreatorClass* c = Next(creator); c != nullptr; c = c->Next) {
        if (DefinitionClass::Super_Class_Of(c->Get_Class_Id()) == super_class) {
            return c;
        }
    }
    return nullptr;
}
