#pragma once
// A definition that stands for a random choice among other definitions.

#include "foundation/containers/array.h"
#include "foundation/definitions/definition.h"

#include <cstdint>

class TwiddlerClass : public DefinitionClass {
public:
    static constexpr uint32_t CLASS_ID = 0xE000;
    static constexpr uint32_t FACTORY_CHUNK_ID = 0x102;
    static constexpr uint32_t CHUNK_LIST = 0x100;
    static constexpr uint32_t CHUNK_BASE = 0x200;
    static constexpr uint8_t MICRO_LISTED_ID = 1;
    static constexpr uint8_t MICRO_INDIRECT_CLASS = 2;

    // Chooses an index in [0, count - 1] (count >= 1). The math library installs its seeded
    // generator here; without one the first listed definition is chosen.
    using PickFunction = uint32_t (*)(uint32_t count);
    static void Set_Pick_Function(PickFunction pick) { Picker = pick; }
    static PickFunction Get_Pick_Function() { return Picker; }

    TwiddlerClass();

    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;
    uint32_t Get_Class_Id() const override { return CLASS_ID; }
    PersistObjectClass* Create_Instance() override;

    // A definition from the list (twiddlers followed), or null.
    virtual DefinitionClass* Pick();
    virtual uint32_t Get_Indirect_Class_Id() const { return IndirectClassId; }
    virtual void Set_Indirect_Class_Id(uint32_t class_id) { IndirectClassId = class_id; }

    void Add_Id(uint32_t id) { Ids.Add(id); }
    GrowArrayClass<uint32_t>& Get_Id_List() { return Ids; }

    // Pick with the depth of twiddlers already followed.
    DefinitionClass* Pick_At_Depth(int depth);

private:
    uint32_t IndirectClassId = 0;
    GrowArrayClass<uint32_t> Ids;
    static constinit inline PickFunction Picker = nullptr;
};
