#pragma once
// The stored description of how one shader mesh part is drawn: a shader class id (1 to 5), a
// name and a value, saved as chunk 0x16490430; each kind adds its own settings and chunk. A
// definition makes the run-time shader and owns its class's device objects (class init and
// shutdown around every device creation, reset and release).

#include "foundation/definitions/definition.h"
#include "foundation/refcount/ref_counted.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>

class ChunkReaderClass;
class ChunkWriterClass;
class ShdShaderClass;

class ShdDefinitionClass : public DefinitionAuxInterfaceClass, public RefCountedClass {
public:
    static constexpr uint32_t CHUNK_DEFINITION = 0x16490430;
    static constexpr uint8_t MICRO_NAME = 0;
    static constexpr uint8_t MICRO_VALUE = 1;
    // Longest name that is saved: with its terminator it fills one micro chunk.
    static constexpr int MAX_SAVED_NAME = 254;

    explicit ShdDefinitionClass(uint32_t class_id = 0) : ClassId(class_id), Name("UnNamed") {}
    ShdDefinitionClass(const ShdDefinitionClass& other)
        : DefinitionAuxInterfaceClass(other), RefCountedClass(other), ClassId(other.ClassId),
          Name(other.Name), Value(other.Value) {}
    ShdDefinitionClass& operator=(const ShdDefinitionClass&) = delete;

    // Deletes through the whole object, not the reference-counted base inside it.
    void Delete_This() override { delete this; }

    virtual ShdDefinitionClass* Clone() const { return nullptr; }
    virtual void Clear_Value() { Value = 0; }
    virtual void Class_Init() {}
    virtual void Class_Shutdown() {}
    // The kind's run-time shader, holding a reference to this definition; count 1.
    virtual ShdShaderClass* Create_Shader() { return nullptr; }
    // Queries without users in this system; they keep their answers.
    virtual bool Query_1(int) { return true; }
    virtual bool Query_2() { return false; }
    virtual bool Query_3(int argument) { return argument == 0; }
    virtual bool Query_4() { return false; }
    virtual bool Query_5() { return false; }
    virtual bool Query_6() { return false; }
    virtual bool Query_7() { return false; }
    virtual uint32_t Query_8() { return 0; }
    // Chunk 0x16490430 with the name (at most 254 characters) and the value.
    virtual bool Save(ChunkWriterClass& writer);
    // Reads the next chunk's micro chunks whatever its id; true when the id was 0x16490430.
    virtual bool Load(ChunkReaderClass& reader);

    uint32_t Get_Class_ID() const { return ClassId; }
    const char* Get_Name() const { return Name; }
    // A null name is ignored.
    void Set_Name(const char* name);
    uint32_t Get_Value() const { return Value; }
    void Set_Value(uint32_t value) { Value = value; }

protected:
    uint32_t ClassId;
    PooledStringClass Name;
    uint32_t Value = 0;
};
