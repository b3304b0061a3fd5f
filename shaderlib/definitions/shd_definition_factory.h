#pragma once
// The registry of shader definition factories: one static factory per shader class, linked at
// the head of one list as it is constructed. Lookup by class id or display name, creation by
// class id, and the definition's save and load inside a part chunk (0xB41 class id, 0xB42 the
// definition's own chunks).

#include <cstdint>

class ChunkReaderClass;
class ChunkWriterClass;
class ShdDefinitionClass;

class ShdDefinitionFactoryClass {
public:
    static constexpr uint32_t CHUNK_CLASS_ID = 0xB41;
    static constexpr uint32_t CHUNK_DEFINITION = 0xB42;

    ShdDefinitionFactoryClass() { Link(this); }
    virtual ~ShdDefinitionFactoryClass() { Unlink(this); }
    ShdDefinitionFactoryClass(const ShdDefinitionFactoryClass&) = delete;
    ShdDefinitionFactoryClass& operator=(const ShdDefinitionFactoryClass&) = delete;

    // A new definition of the factory's class, count 1.
    virtual ShdDefinitionClass* Create() { return nullptr; }
    virtual const char* Get_Name() { return nullptr; }
    virtual uint32_t Get_Class_ID() { return 0; }

    static ShdDefinitionFactoryClass* Find_Factory(uint32_t class_id);
    // The display name without regard to case.
    static ShdDefinitionFactoryClass* Find_Factory_By_Name(const char* name);
    static ShdDefinitionFactoryClass* Get_First_Factory() { return Head; }
    // A null factory gives the head.
    static ShdDefinitionFactoryClass* Get_Next_Factory(ShdDefinitionFactoryClass* factory) {
        return factory == nullptr ? Head : factory->Next;
    }
    // Null when no factory has the class id.
    static ShdDefinitionClass* Create_Definition(uint32_t class_id);
    static bool Save_Definition(ChunkWriterClass& writer, ShdDefinitionClass& definition);
    // The caller gets the definition with its one reference; null (the definition chunk
    // skipped) when no factory has the stored class id or the chunks are missing.
    static bool Load_Definition(ChunkReaderClass& reader, ShdDefinitionClass** definition);

    static void Link(ShdDefinitionFactoryClass* factory);
    static void Unlink(ShdDefinitionFactoryClass* factory);

private:
    ShdDefinitionFactoryClass* Next = nullptr;
    ShdDefinitionFactoryClass* Prev = nullptr;

    // Defined beside the kinds' factories, so that any use of the registry links them.
    static ShdDefinitionFactoryClass* Head;
};

// The factory of one kind: its class id, display name and the function that makes its
// definitions.
class ShdKindFactoryClass : public ShdDefinitionFactoryClass {
public:
    using CreateFunction = ShdDefinitionClass* (*)();

    ShdKindFactoryClass(uint32_t class_id, const char* name, CreateFunction create)
        : ClassId(class_id), Name(name), CreateFn(create) {}

    ShdDefinitionClass* Create() override { return CreateFn(); }
    const char* Get_Name() override { return Name; }
    uint32_t Get_Class_ID() override { return ClassId; }

private:
    uint32_t ClassId;
    const char* Name;
    CreateFunction CreateFn;
};
