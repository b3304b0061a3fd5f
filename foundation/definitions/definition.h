#pragma once
// A definition: a named configuration record with a 32-bit ID and a class id, from which objects
// of the defined kind are made. Registered definitions belong to DefinitionMgrClass.

#include "foundation/saveload/persist_object.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>

// The second base of every definition.
class DefinitionAuxInterfaceClass {
public:
    virtual ~DefinitionAuxInterfaceClass() = default;
    virtual int Get_Aux_Count() { return 0; }
    virtual void* Get_Aux_Item(int) { return nullptr; }
    virtual void On_Aux_Notify(int32_t) {}
};

class DefinitionClass : public PersistObjectClass, public DefinitionAuxInterfaceClass {
public:
    // Chunk and micro chunks of the definition's own data.
    static constexpr uint32_t CHUNK_VARIABLES = 0x100;
    static constexpr uint8_t MICRO_ID = 1;
    static constexpr uint8_t MICRO_NAME = 3;

    DefinitionClass() = default;
    // Leaves the manager when still registered.
    ~DefinitionClass() override;
    DefinitionClass(const DefinitionClass&) = delete;
    DefinitionClass& operator=(const DefinitionClass&) = delete;

    void On_Post_Load() override {}
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;
    virtual uint32_t Get_Class_Id() const = 0;
    virtual uint32_t Get_Id() const { return Id; }
    // Stores the ID; a registered definition is registered again so that the order holds.
    virtual void Set_Id(uint32_t id);
    virtual PersistObjectClass* Create_Instance() = 0;
    virtual const char* Get_Name() const { return Name; }
    virtual void Set_Name(const char* name);
    virtual bool Is_Valid_Config(uint32_t) { return true; }

    // The two micro chunks (ID, name) without the enclosing chunk.
    bool Save_Variables(ChunkWriterClass& writer);
    bool Load_Variables(ChunkReaderClass& reader);

    int32_t Get_Manager_Index() const { return ManagerIndex; }
    bool Is_Save_Enabled() const { return SaveEnabled != 0; }
    void Enable_Save(bool enable) { SaveEnabled = enable ? 1 : 0; }

    // Super-class of a class id: the largest multiple of 0x1000 not above it.
    static uint32_t Super_Class_Of(uint32_t class_id);

private:
    friend class DefinitionMgrClass;
    int32_t ManagerIndex = -1;
    PooledStringClass Name;
    uint32_t Id = 0;
    uint8_t SaveEnabled = 1;
};
