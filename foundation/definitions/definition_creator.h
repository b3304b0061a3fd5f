/*
 * Declares the abstract creator of one definition class and the static list that finds creators by
 * class ID, name or super class; each concrete creator supplies Create, Get_Name and Get_Class_Id.
 */
#pragma once
// The registered maker of one definition class; one static creator per class, linked into the
// creator list (newest first) at construction.

#include "foundation/definitions/definition.h"

#include <cstdint>

class DefinitionCreatorClass {
public:
    explicit DefinitionCreatorClass(bool displayed = true);
    virtual ~DefinitionCreatorClass();
    DefinitionCreatorClass(const DefinitionCreatorClass&) = delete;
    DefinitionCreatorClass& operator=(const DefinitionCreatorClass&) = delete;

    virtual DefinitionClass* Create() = 0;
    virtual const char* Get_Name() const = 0;
    virtual uint32_t Get_Class_Id() const = 0;
    virtual bool Is_Displayed() const { return Displayed != 0; }

private:
    friend class DefinitionCreatorListClass;
    // The list's links, kept private and reachable through the friend list class.
    DefinitionCreatorClass* Next = nullptr;
    DefinitionCreatorClass* Previous = nullptr;
    // Holds 1 or 0 from the constructor's flag; Is_Displayed reads it as a bool.
    uint8_t Displayed;
};

class DefinitionCreatorListClass {
public:
    static DefinitionCreatorClass* Find_By_Class_Id(uint32_t class_id);
    // Case-insensitive.
    static DefinitionCreatorClass* Find_By_Name(const char* name);
    static DefinitionCreatorClass* First_In_Super_Class(uint32_t super_class);
    static DefinitionCreatorClass* Next_In_Super_Class(DefinitionCreatorClass* creator,
                                                       uint32_t super_class);
    static DefinitionCreatorClass* First() { return Head; }
    // Null in gives null out, so a loop can step past the last creator without a check.
    static DefinitionCreatorClass* Next(DefinitionCreatorClass* creator) {
        return creator != nullptr ? creator->Next : nullptr;
    }

private:
    friend class DefinitionCreatorClass;
    // The newest creator, or null when none exists; constinit makes it null before any creator's
    // constructor runs.
    static constinit inline DefinitionCreatorClass* Head = nullptr;
};
